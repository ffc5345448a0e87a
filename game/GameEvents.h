#pragma once
// The game's event handlers for the event bus. They live in the game library, so a bus does not register
// them at start-up; GameEventClasses lists them with their event types for whoever wants them.
#include "foundation/EventManager.h"

class StartGameSoloEvent : public AEvent<> {
public:
    void Run() override {}
};

class StartGameVersusEvent : public AEvent<> {
public:
    void Run() override {}
};

class GotoShopEvent : public AEvent<> {
public:
    void Run() override {}
};

// Opens the store's page of this app so the player can rate it.
class RateEvent : public AEvent<> {
public:
    void Run() override;
    // The store's app-details page of the given application identifier.
    static std::string StoreURL(std::string_view identifier);
};

class ShowRankEvent : public AEvent<> {
public:
    void Run() override {}
};

// The marked handler classes of the game library, each with its event type.
const GEventClassList& GameEventClasses();
