#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Gestures.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::Input;
using engine::PointerInput;
using engine::Vector2;

// What game code sees in Update, one letter per frame: D down, H held, U up, - nothing.
class EdgeRecorder : public engine::Behaviour {
public:
    std::string frames;
    std::vector<Vector2> positions;

protected:
    void Update() override {
        char c = '-';
        if (Input::GetMouseButtonDown(0))
            c = Input::GetMouseButton(0) ? 'D' : '?';
        else if (Input::GetMouseButtonUp(0))
            c = Input::GetMouseButton(0) ? '?' : 'U';
        else if (Input::GetMouseButton(0))
            c = 'H';
        frames += c;
        positions.push_back(Input::mousePosition());
    }
};

class InputTest : public testing_support::WorldFixture {
protected:
    InputTest() { rec = engine::GameObject::Create("rec")->AddComponent<EdgeRecorder>(); }
    EdgeRecorder* rec;
};

TEST_F(InputTest, ScriptedEdgesLastExactlyOneFrame) {
    engine::ScriptedPointer p;
    RunFrames(1);
    p.Press(10, 20);
    p.Wait(1);
    p.MoveTo(30, 40);
    p.Release();
    RunFrames(6);
    EXPECT_EQ(rec->frames, "-DHHU--");
    EXPECT_EQ(rec->positions[1], (Vector2{10, 20}));
    EXPECT_EQ(rec->positions[3], (Vector2{30, 40}));
}

TEST_F(InputTest, DeviceEventsBetweenTwoFramesKeepEveryEdge) {
    // A quick tap the backend reports between two frames: down, move and up all at once.
    engine::PointerDevice::Push({PointerInput::Kind::Down, -1, 0, {5, 5}});
    engine::PointerDevice::Push({PointerInput::Kind::Move, -1, 0, {7, 5}});
    engine::PointerDevice::Push({PointerInput::Kind::Up, -1, 0, {9, 5}});
    engine::PointerDevice::Push({PointerInput::Kind::Down, -1, 0, {100, 5}});
    RunFrames(4);
    EXPECT_EQ(rec->frames, "DUDH");
    EXPECT_EQ(rec->positions[0], (Vector2{7, 5}));
    EXPECT_EQ(rec->positions[1], (Vector2{9, 5}));
    EXPECT_EQ(world().GetSystem<engine::InputSystem>()->pendingCount(), 0u);
}

TEST_F(InputTest, FirstTouchDrivesThePrimaryButton) {
    engine::ScriptedPointer finger(0);
    engine::ScriptedPointer second(1);
    finger.Press(50, 60);
    second.Press(500, 600);  // a second finger does not move the pointer
    finger.MoveTo(70, 60);
    finger.Release();
    second.Release();
    RunFrames(6);
    EXPECT_EQ(rec->frames, "DHHU--");
    EXPECT_EQ(rec->positions[2], (Vector2{70, 60}));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, DragHelperMovesInEqualSteps) {
    engine::ScriptedPointer p;
    p.Drag({0, 0}, {90, 30}, 3);
    RunFrames(5);
    EXPECT_EQ(rec->frames, "DHHHU");
    EXPECT_EQ(rec->positions[1], (Vector2{30, 10}));
    EXPECT_EQ(rec->positions[3], (Vector2{90, 30}));
}

TEST_F(InputTest, FingerUpFiresOnceWithStartAndEndPositions) {
    std::vector<engine::Finger> ups, downs;
    auto upId = engine::Gestures::OnFingerUp.AddListener([&](const engine::Finger& f) { ups.push_back(f); });
    auto downId =
        engine::Gestures::OnFingerDown.AddListener([&](const engine::Finger& f) { downs.push_back(f); });
    engine::ScriptedPointer p;
    p.Drag({100, 200}, {400, 260}, 4);
    RunFrames(10);
    engine::Gestures::OnFingerUp.RemoveListener(upId);
    engine::Gestures::OnFingerDown.RemoveListener(downId);

    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    const engine::Finger& f = ups[0];
    EXPECT_EQ(f.Index, -1);
    EXPECT_TRUE(f.Up);
    EXPECT_FALSE(f.Set);
    EXPECT_EQ(f.StartScreenPosition, (Vector2{100, 200}));
    EXPECT_EQ(f.ScreenPosition, (Vector2{400, 260}));
    EXPECT_EQ(f.GetSwipeScreenDelta(), (Vector2{300, 60}));
    // Five frames from press to release at 60 fps.
    EXPECT_NEAR(f.Age, 5.f / 60.f, 1e-4f);
    EXPECT_TRUE(engine::Gestures::Fingers().empty());
}

TEST_F(InputTest, EachTouchIsItsOwnFinger) {
    std::vector<int> upIndices;
    auto id = engine::Gestures::OnFingerUp.AddListener(
        [&](const engine::Finger& f) { upIndices.push_back(f.Index); });
    engine::ScriptedPointer a(0), b(3);
    a.Press(1, 1);
    b.Press(2, 2);
    b.Release();
    a.Release();
    RunFrames(3);
    // Finger 3 was lifted this frame and is still listed with finger 0.
    EXPECT_EQ(engine::Gestures::Fingers().size(), 2u);
    RunFrames(2);
    engine::Gestures::OnFingerUp.RemoveListener(id);
    EXPECT_EQ(upIndices, (std::vector<int>{3, 0}));
}

}  // namespace

namespace {

// What Update sees of a key, one letter per frame as for the pointer.
class KeyRecorder : public engine::Behaviour {
public:
    engine::KeyCode key = engine::KeyCode::Escape;
    std::string frames;

protected:
    void Update() override {
        char c = '-';
        if (Input::GetKeyDown(key))
            c = Input::GetKey(key) ? 'D' : '?';
        else if (Input::GetKeyUp(key))
            c = Input::GetKey(key) ? '?' : 'U';
        else if (Input::GetKey(key))
            c = 'H';
        frames += c;
    }
};

TEST_F(InputTest, KeyPressedAndReleasedBetweenFramesGivesADownFrameThenAnUpFrame) {
    auto* esc = engine::GameObject::Create("esc")->AddComponent<KeyRecorder>();
    auto* f3 = engine::GameObject::Create("f3")->AddComponent<KeyRecorder>();
    f3->key = engine::KeyCode::F3;
    RunFrames(1);
    // A quick press of Esc, a repeat while held (ignored) and F3 going down, all before one frame.
    engine::PointerDevice::PushKey(engine::KeyCode::Escape, true);
    engine::PointerDevice::PushKey(engine::KeyCode::Escape, true);
    engine::PointerDevice::PushKey(engine::KeyCode::F3, true);
    engine::PointerDevice::PushKey(engine::KeyCode::Escape, false);
    engine::PointerDevice::PushKey(engine::KeyCode::F3, false);
    RunFrames(4);
    EXPECT_EQ(esc->frames, "-DU--");
    EXPECT_EQ(f3->frames, "-DU--");
    // Keys do not move or press the pointer.
    EXPECT_EQ(rec->frames, "-----");
}

TEST_F(InputTest, KeyHeldAcrossFramesAndUnknownKeysIgnored) {
    auto* esc = engine::GameObject::Create("esc")->AddComponent<KeyRecorder>();
    engine::PointerDevice::PushKey(engine::KeyCode::None, true);
    engine::PointerDevice::PushKey(engine::KeyCode::Escape, true);
    RunFrames(3);
    engine::PointerDevice::PushKey(engine::KeyCode::Escape, false);
    RunFrames(2);
    EXPECT_EQ(esc->frames, "DHHU-");
}

// A tap that records each frame's applied events, then plays them back as the only input.
class FrameTape : public engine::InputTap {
public:
    std::vector<std::vector<PointerInput>> frames;
    bool replaying = false;
    size_t at = 0;
    void Applied(const PointerInput& e) override {
        if (!replaying) frames.back().push_back(e);
    }
    bool Replaying() const override { return replaying; }
    void Supply(std::vector<PointerInput>& out) override {
        if (at < frames.size()) out.insert(out.end(), frames[at].begin(), frames[at].end());
        ++at;
    }
};

TEST_F(InputTest, ATapSeesEveryAppliedEventInItsFrameAndReplaysThemInPlaceOfTheSources) {
    FrameTape tape;
    auto& input = world().GetOrAddSystem<engine::InputSystem>();
    input.SetTap(&tape);
    engine::ScriptedPointer p;
    // Device events of one moment: the second edge waits a frame, and the tape sees it there.
    engine::PointerDevice::Push({PointerInput::Kind::Down, -1, 0, {5, 6}});
    engine::PointerDevice::Push({PointerInput::Kind::Up, -1, 0, {5, 6}});
    p.Wait(2);
    p.Drag({10, 10}, {40, 10}, 3);
    engine::PointerDevice::PushKey(engine::KeyCode::Escape, true);
    for (int f = 0; f < 9; ++f) {
        tape.frames.emplace_back();
        RunFrames(1);
    }
    const std::string live = rec->frames;
    ASSERT_EQ(live, "DU-DHHHU-");
    EXPECT_EQ(tape.frames[0].size(), 1u);
    EXPECT_EQ(tape.frames[1].size(), 1u);

    // Replaying: what the sources queue is dropped, and the frames repeat as recorded.
    rec->frames.clear();
    rec->positions.clear();
    tape.replaying = true;
    engine::ScriptedPointer(-1, 0).Press(300, 300);
    engine::PointerDevice::Push({PointerInput::Kind::Down, -1, 0, {1, 1}});
    RunFrames(9);
    EXPECT_EQ(rec->frames, live);
    EXPECT_EQ(rec->positions[5], (Vector2{30, 10}));
    EXPECT_EQ(input.pendingCount(), 0u);
    input.SetTap(nullptr);
}

}  // namespace
