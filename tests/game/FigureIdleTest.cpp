// The figure while it waits for the first press, and behind the home screen: it moves (two frames
// 0.7 s apart differ), and the press that starts the run leaves it standing exactly as the pose puts
// it, before the walls come.
#include "game/FigureIdle.h"

#include <gtest/gtest.h>

#include "tests/game/GameFixture.h"

namespace {

class FigureIdleTest : public testing_support::GameFixture {
protected:
    engine::Transform* root() { return figure()->root->transform; }
    // The body's lean and height as drawn now.
    std::pair<engine::Quaternion, engine::Vector3> Stance() {
        return {root()->localRotation(), root()->localScale()};
    }
};

TEST_F(FigureIdleTest, TheWaitingFigureMovesAndTheFirstPressLeavesItStanding) {
    StartMain();
    ASSERT_NE(figure()->GetComponent<FigureIdle>(), nullptr);
    struct Wait {
        const char* what;
        std::function<void()> enter;
    };
    const Wait waits[] = {{"the first press", [] {}}, {"the home screen", [&] { gp()->EnterHallState(); }}};
    for (const Wait& w : waits) {
        SCOPED_TRACE(w.what);
        w.enter();
        Step(2);
        const auto before = Stance();
        StepSeconds(0.7);
        const auto after = Stance();
        EXPECT_FALSE(before.first == after.first && before.second == after.second) << "a still picture";
        EXPECT_TRUE(figure()->GetComponent<FigureIdle>()->Swaying());
    }

    // Out of the home screen into a new run, and its first press: upright at the press's frame end.
    gp()->Restart();
    StepSeconds(1.0);
    pointer.Press(kPressPoint);
    Step(1);
    ASSERT_TRUE(gp()->gamestart);
    EXPECT_EQ(root()->localRotation(), engine::Quaternion::identity());
    EXPECT_EQ(root()->localScale(), engine::Vector3::one());
    StepSeconds(0.7);
    EXPECT_EQ(root()->localRotation(), engine::Quaternion::identity()) << "still in play";
    EXPECT_FALSE(figure()->GetComponent<FigureIdle>()->Swaying());
    pointer.Release();
}

}  // namespace
