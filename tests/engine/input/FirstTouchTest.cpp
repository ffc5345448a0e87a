#include "engine/input/FirstTouch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FirstTouchTest, OnlyTheFirstFingerDownIsFollowedUntilItLifts) {
    enum Op { Down, Move, Up };
    struct Step {
        Op op;
        int id;
        bool followed;
    };
    // Browsers number touches from 0; a second finger's whole life is ignored, even after the first
    // lifts, and the next finger down is followed again.
    const std::vector<Step> steps = {
        {Down, 0, true},  {Down, 1, false}, {Move, 1, false}, {Move, 0, true}, {Up, 1, false},
        {Down, 2, false}, {Up, 0, true},    {Move, 2, false}, {Up, 2, false},  {Move, 0, false},
        {Down, 7, true},  {Up, 0, false},   {Move, 7, true},  {Up, 7, true},
    };
    engine::FirstTouch touch;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const bool got = s.op == Down ? touch.Down(s.id) : s.op == Move ? touch.Moved(s.id) : touch.Up(s.id);
        EXPECT_EQ(got, s.followed) << "step " << i;
    }
}

}  // namespace
