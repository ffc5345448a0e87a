/*
 * Checks an event bus that sends a named event to two kinds of receivers: handler objects kept by
 * each bus, and methods of registered objects kept in a listener table shared by all buses. A send
 * runs the handlers first and then the listeners, and a failure in one is logged while the rest
 * still run. Receivers append to one global trace, so a test can compare the exact order of calls,
 * and a log capture counts the errors. Because the listener table is static, each test has to
 * leave it empty.
 */
#include "foundation/EventManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

// Shared by all receivers below and cleared in SetUp; tests that loop over cases also clear it for
// each row.
std::vector<std::string> g_trace;

class TraceHandler : public AEvent<> {
public:
    void Run() override { g_trace.push_back("handler"); }
};

// The pointer is null when the event is sent without a payload, so Run has to check it before
// reading the identifier.
class RechargeHandler : public AEvent<RechargeEventData> {
public:
    void Run(const RechargeEventData* a) override {
        g_trace.push_back(a ? "data:" + a->identifier : "data:none");
    }
};

// Takes any event data object, whatever class derived from EventData it is.
class AnyDataHandler : public AEvent<EventData> {
public:
    void Run(const EventData* a) override {
        // A null input also casts to null, which is why the next line tests the pointer itself
        // first to tell "none" from "other".
        const auto* recharge = dynamic_cast<const RechargeEventData*>(a);
        g_trace.push_back(!a ? "base:none" : recharge ? "base:" + recharge->identifier : "base:other");
    }
};

// A data class of the game's own, two levels below EventData.
class GiftEventData : public RechargeEventData {
public:
    int count = 0;
};

// Throws from both overloads, so it fails whether or not the send carries data.
class FailingHandler : public IEvent {
public:
    void Handle() override { throw std::runtime_error("handler broke"); }
    void Handle(const std::any&) override { throw std::runtime_error("handler broke"); }
};

// Deliberately not derived from IEvent, to give Init a class it must refuse.
class NotAnEvent {};

class Panel {
public:
    explicit Panel(std::string name) : m_name(std::move(name)) {}
    virtual ~Panel() = default;

    // Lists which methods listen to which event names. One method may serve several events, and
    // one event may reach several methods of the same object.
    static std::vector<GEventMethod<Panel>> EventMethods() {
        return {
            EventMethod(&Panel::OnShop, {"GotoShop", "Rate"}),
            EventMethod(&Panel::OnData, {"Recharge", "GotoShop"}),
            EventMethod(&Panel::OnPair, {"Pair"}),
        };
    }

private:
    // Listener methods need not be public.
    void OnShop() { g_trace.push_back(m_name + ":shop"); }
    void OnData(const std::any& a) {
        // The pointer form of any_cast returns null on a mismatch instead of throwing, and it
        // matches the exact type only. An empty any and a foreign type are then told apart with
        // has_value.
        const auto* d = std::any_cast<RechargeEventData>(&a);
        g_trace.push_back(m_name + ":" + (d ? d->identifier : std::string(a.has_value() ? "other" : "none")));
    }
    // Two parameters fit neither kind of send, so registration skips this method and ":pair" must
    // not show up in the trace.
    void OnPair(const std::any&, int) { g_trace.push_back(m_name + ":pair"); }

    std::string m_name;
};

// An owner whose Panel part does not start at the object's address.
struct Padding {
    // Polymorphic and with a data member, so that the Panel base, which follows it in Widget, sits
    // at a different address from the whole object.
    virtual ~Padding() = default;
    long long filler = 0;
};
struct Widget : Padding, Panel {
    Widget() : Panel("widget") {}
};

// Unregisters the panel it points at from inside a send.
class Closer {
public:
    static std::vector<GEventMethod<Closer>> EventMethods() {
        return {EventMethod(&Closer::OnShop, {"GotoShop"})};
    }
    EventManager* bus = nullptr;
    Panel* target = nullptr;

private:
    void OnShop() {
        g_trace.push_back("closer");
        // Runs while the bus is still walking the listeners of this very event, so the target's
        // entries vanish in the middle of a send.
        bus->Unregister(*target);
    }
};

class EventManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_trace.clear();
        engine::Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        engine::Log::SetEchoToStderr(true);
        // Entries hold raw owner pointers to panels that were locals of the test, so they must not
        // outlive it in the static table.
        EventManager::listeners.clear();
    }
    size_t ListenerCount(const std::string& type) {
        // Uses find because operator[] would insert an empty entry and change the table being
        // checked.
        auto it = EventManager::listeners.find(type);
        return it == EventManager::listeners.end() ? 0 : it->second.size();
    }
    engine::LogCapture log;
};

}  // namespace

TEST_F(EventManagerTest, StartUpRegistersNoGameHandlersAndANewBusDropsSharedListeners) {
    EventManager first;
    EXPECT_TRUE(first.allEvents.empty());
    Panel panel("p");
    first.Register(panel);
    EXPECT_EQ(ListenerCount("GotoShop"), 2u);

    // Constructing a bus empties the shared listener table, so the panel registered through the
    // first bus is lost to both.
    EventManager second;
    EXPECT_TRUE(EventManager::listeners.empty());
    first.Send("GotoShop");
    EXPECT_TRUE(g_trace.empty());
}

// Init drops earlier registrations and creates a separate handler for each event name. Event "A"
// ends up with two because the class that is no handler is logged and skipped.
TEST_F(EventManagerTest, InitRegistersOneInstancePerMarkAndLogsClassesThatAreNoHandlers) {
    const GEventClassList classes = {
        EventClass<TraceHandler>("TraceHandler", {"A", "B"}),
        EventClass<NotAnEvent>("NotAnEvent", {"A"}),
        EventClass<RechargeHandler>("RechargeHandler", {"A"}),
    };
    EventManager bus;
    bus.RegisterEvent("Old", std::make_shared<TraceHandler>());
    bus.Init(classes);

    EXPECT_FALSE(bus.allEvents.contains("Old"));
    ASSERT_EQ(bus.allEvents["A"].size(), 2u);
    ASSERT_EQ(bus.allEvents["B"].size(), 1u);
    // Both come from the same class but are different instances, so state kept in one is not seen
    // under the other name.
    EXPECT_NE(bus.allEvents["A"][0], bus.allEvents["B"][0]);
    EXPECT_TRUE(log.Contains("NotAnEvent 没有继承IEvent", engine::LogLevel::Error));
    EXPECT_EQ(log.Count("没有继承IEvent"), 1u);
}

// Duplicates are recognised by identity, not by class: the same pointer counts once, while a
// second TraceHandler gets its own entry. Registering panel a twice likewise adds nothing.
TEST_F(EventManagerTest, RegisteringTheSameHandlerOrObjectTwiceKeepsOneEntry) {
    EventManager bus;
    auto handler = std::make_shared<TraceHandler>();
    bus.RegisterEvent("GotoShop", handler);
    bus.RegisterEvent("GotoShop", handler);
    bus.RegisterEvent("GotoShop", std::make_shared<TraceHandler>());
    EXPECT_EQ(bus.allEvents["GotoShop"].size(), 2u);

    Panel a("a"), b("b");
    bus.Register(a);
    bus.Register(a);
    bus.Register(b);
    // Per panel: OnShop and OnData under "GotoShop", OnShop under "Rate", OnData under "Recharge".
    EXPECT_EQ(ListenerCount("GotoShop"), 4u);
    EXPECT_EQ(ListenerCount("Rate"), 2u);
    EXPECT_EQ(ListenerCount("Recharge"), 2u);
    EXPECT_EQ(ListenerCount("Pair"), 0u);  // two parameters: skipped
}

TEST_F(EventManagerTest, SendWithoutDataRunsHandlersThenListenersAndSurvivesFailures) {
    EventManager bus;
    bus.RegisterEvent("GotoShop", std::make_shared<TraceHandler>());
    bus.RegisterEvent("GotoShop", std::make_shared<FailingHandler>());
    // A null handler is accepted and skipped without a log line, which the count of three errors
    // below confirms.
    bus.RegisterEvent("GotoShop", nullptr);
    bus.RegisterEvent("GotoShop", std::make_shared<RechargeHandler>());  // takes data: not implemented
    bus.RegisterEvent("GotoShop", std::make_shared<TraceHandler>());
    Panel panel("p");
    bus.Register(panel);

    bus.Send("GotoShop");
    // OnData has one parameter: its missing no-parameter callback is an error, and OnShop still runs.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"handler", "handler", "p:shop"}));
    EXPECT_TRUE(log.Contains("handler broke", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("not implemented", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("no callback", engine::LogLevel::Error));
    // One error each from the throwing handler, the handler that needs data and the one-parameter
    // listener.
    EXPECT_EQ(log.Lines().size(), 3u);
}

// Payloads convert for typed handlers, and an empty any becomes a null pointer. With 42 the typed
// handler's cast fails and is logged, but the listener takes the raw any and still runs.
TEST_F(EventManagerTest, SendWithDataConvertsForTypedHandlersAndReachesOneParameterListeners) {
    EventManager bus;
    bus.RegisterEvent("Recharge", std::make_shared<RechargeHandler>());
    bus.RegisterEvent("Recharge", std::make_shared<TraceHandler>());
    Panel panel("p");
    bus.Register(panel);

    RechargeEventData data;
    data.identifier = "gems_100";
    struct Case {
        const char* name;
        std::any a;
        std::vector<std::string> trace;
        const char* error;
    };
    const Case cases[] = {
        {"matching data", data, {"data:gems_100", "p:gems_100"}, nullptr},
        {"no data", std::any{}, {"data:none", "p:none"}, nullptr},
        {"other type", std::any{42}, {"p:other"}, "cast is not valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_trace.clear();
        log.Clear();
        bus.Send("Recharge", c.a);
        EXPECT_EQ(g_trace, c.trace);
        // The handler without data always reports that it takes none.
        EXPECT_TRUE(log.Contains("not implemented", engine::LogLevel::Error));
        if (c.error) {
            EXPECT_TRUE(log.Contains(c.error, engine::LogLevel::Error));
        }
        // The handler without data accounts for one line in each row; a failed cast adds the
        // second.
        EXPECT_EQ(log.Lines().size(), c.error ? 2u : 1u);
    }
}

TEST_F(EventManagerTest, DataOfADerivedClassReachesAHandlerOfItsBaseClass) {
    EventManager bus;
    bus.RegisterEvent("Gift", std::make_shared<AnyDataHandler>());
    bus.RegisterEvent("Gift", std::make_shared<RechargeHandler>());
    RechargeEventData recharge;
    recharge.identifier = "gems_100";
    GiftEventData gift;
    gift.identifier = "gift_5";
    gift.count = 5;
    struct Case {
        const char* name;
        // A callable, because a typed send depends on the static type of its argument, which a
        // std::any column would hide.
        std::function<void()> send;
        std::vector<std::string> trace;
        size_t errors;
    };
    // Row order matters: the second row sends GiftEventData typed, and the third relies on that
    // having happened. A plain EventData fails only the recharge handler, giving one error, while
    // a string fails both.
    const Case cases[] = {
        {"derived sent typed", [&] { bus.Send("Gift", recharge); }, {"base:gems_100", "data:gems_100"}, 0},
        {"two levels down sent typed", [&] { bus.Send("Gift", gift); }, {"base:gift_5", "data:gift_5"}, 0},
        // Once sent typed, the class converts from a std::any too; the foundation's own always do.
        {"two levels down as any",
         [&] { bus.Send("Gift", std::any(gift)); },
         {"base:gift_5", "data:gift_5"},
         0},
        {"foundation class as any",
         [&] { bus.Send("Gift", std::any(recharge)); },
         {"base:gems_100", "data:gems_100"},
         0},
        {"the base itself", [&] { bus.Send("Gift", EventData{}); }, {"base:other"}, 1},
        {"unrelated class", [&] { bus.Send("Gift", std::string("gems")); }, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_trace.clear();
        log.Clear();
        c.send();
        EXPECT_EQ(g_trace, c.trace);
        EXPECT_EQ(log.Count("cast is not valid"), c.errors);
    }
}

TEST_F(EventManagerTest, SendOfAnUnknownTypeDoesNothing) {
    EventManager bus;
    bus.Send("Nobody");
    bus.Send("Nobody", std::any{1});
    EXPECT_TRUE(log.Lines().empty());
    // Sending looks the name up without creating an empty entry for it.
    EXPECT_TRUE(bus.allEvents.empty());
}

TEST_F(EventManagerTest, UnregisterRemovesTheOwnersAndOwnerlessListenersKeepingOrder) {
    EventManager bus;
    Panel a("a"), b("b"), c("c");
    bus.Register(a);
    bus.Register(b);
    bus.Register(c);
    // An entry with no owner and no callbacks, which the next Unregister is expected to sweep out
    // although it does not belong to b.
    EventManager::listeners["GotoShop"].push_back(EventListener{nullptr, "GotoShop", {}, {}});
    bus.Unregister(b);
    // Three panels with two entries each plus the ownerless one make 7; removing b's two and the
    // ownerless one leaves 4.
    EXPECT_EQ(ListenerCount("GotoShop"), 4u);
    bus.Send("GotoShop");
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a:shop", "c:shop"}));
    EXPECT_EQ(log.Lines().size(), 2u);  // the one-parameter listeners of a and c
}

// Registration goes through one base and removal through the other, whose addresses differ. They
// match only because the owner is stored as the address of the complete object.
TEST_F(EventManagerTest, OwnerIsTheWholeObjectWhateverBaseItIsNamedThrough) {
    EventManager bus;
    Widget w;
    bus.Register(static_cast<Panel&>(w));
    EXPECT_EQ(EventManager::listeners["Rate"].front().obj, static_cast<const void*>(&w));
    bus.Unregister(static_cast<const Padding&>(w));
    EXPECT_EQ(ListenerCount("Rate"), 0u);
}

TEST_F(EventManagerTest, ListenerTakenOutDuringASendIsNotCalled) {
    EventManager bus;
    Panel victim("victim");
    Closer closer;
    closer.bus = &bus;
    closer.target = &victim;
    // Must come before the victim, since listeners run in registration order and the closer has to
    // act first.
    bus.Register(closer);
    bus.Register(victim);
    bus.Send("GotoShop");
    EXPECT_EQ(g_trace, std::vector<std::string>{"closer"});
    // The victim's one-parameter listener would log an error if it were still visited, so an empty
    // log shows that both of its entries were skipped.
    EXPECT_TRUE(log.Lines().empty());
}
