#pragma once
// Data objects sent through the event bus, and the names of the event types.
#include <string>
#include <string_view>

class EventData {
public:
    virtual ~EventData() = default;
};

class RechargeEventData : public EventData {
public:
    std::string identifier;
};

// The event-type names the game's handler classes are registered under.
class EventName {
public:
    static constexpr std::string_view StartGameSolo = "StartGameSolo";
    static constexpr std::string_view StartGameVersus = "StartGameVersus";
    static constexpr std::string_view GotoShop = "GotoShop";
    static constexpr std::string_view Rate = "Rate";
    static constexpr std::string_view ShowRank = "ShowRank";
};
