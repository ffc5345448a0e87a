/*
 * Supplies the store link behind the rating event and the table that ties each handler class to
 * its event type.
 */
#include "game/GameEvents.h"

#include "engine/core/Application.h"

// The identifier is encoded so that reserved characters in it can't alter the query.
std::string RateEvent::StoreURL(std::string_view identifier) {
    return "market://details?id=" + engine::Application::PercentEncode(identifier);
}

void RateEvent::Run() {
    engine::Application::OpenURL(StoreURL(engine::Application::Identifier()));
}

// Built on the first call; the reference stays valid afterwards.
const GEventClassList& GameEventClasses() {
    static const GEventClassList classes = {
        EventClass<StartGameSoloEvent>("StartGameSoloEvent", {EventName::StartGameSolo}),
        EventClass<StartGameVersusEvent>("StartGameVersusEvent", {EventName::StartGameVersus}),
        EventClass<GotoShopEvent>("GotoShopEvent", {EventName::GotoShop}),
        EventClass<RateEvent>("RateEvent", {EventName::Rate}),
        EventClass<ShowRankEvent>("ShowRankEvent", {EventName::ShowRank}),
    };
    return classes;
}
