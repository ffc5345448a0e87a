/*
 * Checks a listener list through its calls alone: listeners append to a captured string or
 * counter, and each Invoke is judged by what they left there. Most of the cases concern changes
 * made while Invoke is still running, where removing, adding or throwing must not upset the list
 * for later rounds.
 */
#include "foundation/Multicast.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

TEST(Multicast, RunsInOrderTwiceForTwoRegistrationsAndRemovesOne) {
    Multicast<int> m;
    std::string calls;
    auto a = [&](int v) { calls += "a" + std::to_string(v); };
    ListenerId first = m.Add(a);
    m.Add([&](int v) { calls += "b" + std::to_string(v); });
    ListenerId again = m.Add(a);
    m.Invoke(1);
    EXPECT_EQ(calls, "a1b1a1");

    calls.clear();
    // Ids belong to registrations, not callables: dropping the first leaves b and the later a,
    // hence "b2a2".
    EXPECT_TRUE(m.Remove(first));
    EXPECT_FALSE(m.Remove(first));
    m.Invoke(2);
    EXPECT_EQ(calls, "b2a2");
    EXPECT_NE(first, again);
    EXPECT_EQ(m.Count(), 2u);
}

TEST(Multicast, NothingRegisteredDoesNothingAndEmptyCallableIsRefused) {
    Multicast<int> m;
    m.Invoke(3);
    EXPECT_EQ(m.Add(nullptr), 0u);
    EXPECT_TRUE(m.Empty());
}

TEST(Multicast, ChangesDuringANotificationApplyFromTheNextOne) {
    Multicast<> m;
    std::string calls;
    // Declared ahead of the first listener, which captures it by reference and reads the id
    // assigned further down.
    ListenerId second = 0;
    m.Add([&] {
        calls += "a";
        m.Remove(second);              // not called in this round any more
        m.Add([&] { calls += "n"; });  // runs from the next round
    });
    second = m.Add([&] { calls += "b"; });
    m.Invoke();
    EXPECT_EQ(calls, "a");
    calls.clear();
    m.Invoke();
    EXPECT_EQ(calls, "an");
}

TEST(Multicast, ListenerRemovingItselfKeepsRunningSafely) {
    Multicast<int> m;
    int seen = 0;
    ListenerId self = 0;
    self = m.Add([&, tag = std::string(64, 'x')](int v) {
        m.Remove(self);
        seen = v + static_cast<int>(tag.size());  // captures must still be alive after the removal
    });
    m.Invoke(1);
    // 1 from the argument plus the 64 characters of tag.
    EXPECT_EQ(seen, 65);
    EXPECT_TRUE(m.Empty());
}

TEST(Multicast, ExceptionFromListenerPropagatesAndLeavesListUsable) {
    Multicast<> m;
    int later = 0;
    ListenerId thrower = m.Add([] { throw std::runtime_error("boom"); });
    m.Add([&] { ++later; });
    EXPECT_THROW(m.Invoke(), std::runtime_error);
    EXPECT_EQ(later, 0);
    m.Remove(thrower);
    m.Add([&] { later += 10; });  // would be deferred forever if the dispatch depth had leaked
    m.Invoke();
    // 1 from the counting listener plus 10 from the new one.
    EXPECT_EQ(later, 11);
}
