/*
 * Checks the event bus and the rate event, which turns the application's identifier into a store
 * address and opens it. The identifier, the list of opened addresses, the log echo and the bus's
 * listeners are shared by the whole process, so the fixture puts them back after each test.
 */
#include "game/GameEvents.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace {

class GameEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        engine::Application::ClearOpenedURLs();
        m_identifier = engine::Application::Identifier();
    }
    void TearDown() override {
        engine::Application::SetIdentifier(m_identifier);
        engine::Application::ClearOpenedURLs();
        engine::Log::SetEchoToStderr(true);
        // The listeners are static and outlive each test's own bus, so handlers left here would
        // still be registered in the next test.
        EventManager::listeners.clear();
    }
    std::string m_identifier;
};

}  // namespace

TEST_F(GameEventsTest, RateOpensTheStorePageOfTheApplication) {
    engine::LogCapture log;
    engine::Application::SetIdentifier("com.example.pose");
    RateEvent rate;
    rate.Handle();
    ASSERT_EQ(engine::Application::OpenedURLs().size(), 1u);
    EXPECT_EQ(engine::Application::OpenedURLs()[0], "market://details?id=com.example.pose");
    EXPECT_TRUE(log.Contains("OpenURL: market://details?id=com.example.pose", engine::LogLevel::Info));
}

TEST_F(GameEventsTest, IdentifierCannotAddQueryParts) {
    // Space, &, = and # become %20, %26, %3D and %23, so the whole identifier stays the value of
    // id.
    EXPECT_EQ(RateEvent::StoreURL("a b&x=1#f"), "market://details?id=a%20b%26x%3D1%23f");
}

TEST_F(GameEventsTest, GameHandlersAreRegisteredOnlyWhenTheirListIsWalked) {
    EventManager bus;
    // Sent before Init has walked the class list, so no handler exists yet and nothing opens. The
    // same call after Init opens one page.
    bus.Send("Rate");
    EXPECT_TRUE(engine::Application::OpenedURLs().empty());

    bus.Init(GameEventClasses());
    for (std::string_view type : {EventName::StartGameSolo, EventName::StartGameVersus, EventName::GotoShop,
                                  EventName::Rate, EventName::ShowRank})
        EXPECT_EQ(bus.allEvents[std::string(type)].size(), 1u) << type;
    bus.Send("Rate");
    EXPECT_EQ(engine::Application::OpenedURLs().size(), 1u);
}
