/*
 * Checks that listeners added or removed while an EventList is notifying take effect only from the
 * next Invoke, and what refused calls return.
 */
#include "engine/core/EventList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EventListTest, ChangesDuringANotificationApplyFromTheNextOne) {
    engine::EventList<int> list;
    std::string log;
    engine::EventList<int>::Id self = 0, later = 0;
    // A one-shot listener that removes itself, and one that adds another while running.
    self = list.AddListener([&](int v) {
        log += "a" + std::to_string(v);
        list.RemoveListener(self);
    });
    list.AddListener([&](int v) {
        log += "b" + std::to_string(v);
        // Zero means not added yet, so c is added once: Invoke(1) reaches a and b, Invoke(2)
        // reaches b and c.
        if (!later) later = list.AddListener([&](int w) { log += "c" + std::to_string(w); });
    });
    list.Invoke(1);
    list.Invoke(2);
    EXPECT_EQ(log, "a1b1b2c2");
    EXPECT_EQ(list.listenerCount(), 2u);
    EXPECT_FALSE(list.RemoveListener(self));
    EXPECT_EQ(list.AddListener(nullptr), 0u);
    list.RemoveAllListeners();
    list.Invoke(3);
    EXPECT_EQ(log, "a1b1b2c2");
}

}  // namespace
