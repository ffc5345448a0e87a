/*
 * Plays pointer gestures on a TouchControl and checks which of its listener lists are called, in
 * what order and with what data. The listeners added by MakeControl write each event into the
 * shared heard list, which the tests read after running the frames that carry the gesture.
 */
#include "game/TouchControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Vector2;

class TouchControlTest : public testing_support::UiFixture {
protected:
    // A 400 x 400 control in the middle of the screen whose lists record what they hear.
    TouchControl* MakeControl() {
        engine::GameObject* go = MakeImage("Touch", {0, 0}, {400, 400});
        auto* tc = go->AddComponent<TouchControl>();
        auto record = [this](const char* what) {
            return [this, what](engine::PointerEventData& e) {
                // The event comes by reference, so its values are copied here to be compared after
                // the gesture is over.
                heard.push_back({what, e.position, e.delta});
            };
        };
        tc->onPointerDown.AddListener(record("down"));
        tc->onPointerUp.AddListener(record("up"));
        tc->onDrag.AddListener(record("drag"));
        return tc;
    }

    struct Heard {
        std::string what;
        Vector2 position;
        Vector2 delta;
    };
    std::vector<Heard> heard;
};

TEST_F(TouchControlTest, DownDragAndUpReachTheirListsWithThePointerData) {
    MakeControl();
    pointer.Press(Screen({0, 0}));
    pointer.MoveTo(Screen({4, 0}));  // inside the drag threshold: no drag yet
    pointer.MoveTo(Screen({100, 0}));
    pointer.MoveTo(Screen({150, 20}));
    pointer.Release();
    RunFrames(6);
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].what, "down");
    EXPECT_EQ(heard[0].position, Screen({0, 0}));
    EXPECT_EQ(heard[1].what, "drag");
    EXPECT_EQ(heard[1].position, Screen({100, 0}));
    // The delta counts from the last pointer position, not from the press: 100 - 4 = 96, so the 4
    // units moved inside the threshold are not made up for. The next one is 150 - 100 = 50 across
    // and 20 up.
    EXPECT_EQ(heard[1].delta, (Vector2{96, 0}));
    EXPECT_EQ(heard[2].what, "drag");
    EXPECT_EQ(heard[2].delta, (Vector2{50, 20}));
    EXPECT_EQ(heard[3].what, "up");
    EXPECT_EQ(heard[3].position, Screen({150, 20}));

    // Outside the control nothing is heard.
    heard.clear();
    // The control reaches 200 units from the middle, so a press at 700 misses it, and the move and
    // release that follow belong to no control.
    pointer.Press(Screen({0, 700}));
    pointer.MoveTo(Screen({100, 700}));
    pointer.Release();
    RunFrames(4);
    EXPECT_TRUE(heard.empty());
}

TEST_F(TouchControlTest, AListenerMayDestroyTheControlItListensTo) {
    TouchControl* tc = MakeControl();
    // This joins the recording listener on the same list, so the control is destroyed by its own
    // event. The drag and the release then have nobody to reach, and "down" stays the one entry.
    tc->onPointerDown.AddListener([tc](engine::PointerEventData&) { engine::Destroy(tc->gameObject); });
    pointer.Press(Screen({0, 0}));
    pointer.MoveTo(Screen({100, 0}));
    pointer.Release();
    RunFrames(4);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].what, "down");
}

}  // namespace
