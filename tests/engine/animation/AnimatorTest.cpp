/*
 * Drives an Animator with small generated clips and checks the events it fires, the state it
 * reports and the pose it writes. Most tests build a controller, hand it to Make, then move time
 * on either by calling Update with a chosen step or by running frames of the fixture's world.
 * Handlers and the state-end listener append to one list, heard, so the order of callbacks can be
 * compared as a whole. Because the clips move x from 0 to 10, x divided by 10 gives the sampled
 * position within the clip. Later tests cover transitions, triggers, layers, disabling, time
 * scale, cross-fades and receivers found on the object itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

// A clip that moves the object along x from 0 to 10 over its length, with events by name.
std::shared_ptr<AnimationClip> MoveClip(std::string name, float length, WrapMode wrap,
                                        std::vector<std::pair<float, std::string>> events = {}) {
    auto clip = std::make_shared<AnimationClip>(std::move(name), length, 30.f);
    clip->wrapMode = wrap;
    // Both calls must reach the same track, so the two keys form one ramp: x at time t is 10 * t /
    // length.
    clip->PositionTrack("").AddKey(0.f, {0.f, 0.f, 0.f});
    clip->PositionTrack("").AddKey(length, {10.f, 0.f, 0.f});
    // The fields are time, function name, int, float and string parameter. Events go in as the
    // caller lists them, not sorted by time; one test relies on that.
    for (auto& [t, fn] : events) clip->AddEvent({t, fn, 0, 0.f, {}});
    return clip;
}

class AnimatorTest : public testing_support::WorldFixture {
protected:
    // Every event and state end, in the order heard: "fn" or "end:State".
    std::vector<std::string> heard;

    // Builds an object with an Animator, and subscribes one handler per name plus a state-end
    // listener. An event whose name is not passed in eventNames gets no handler, so it does not
    // show up in heard.
    Animator* Make(std::shared_ptr<AnimatorController> controller, std::vector<std::string> eventNames = {}) {
        GameObject* go = GameObject::Create("Figure");
        auto* anim = go->AddComponent<Animator>();
        anim->SetController(std::move(controller));
        for (auto& n : eventNames)
            anim->AddEventHandler(
                n, [this](const AnimationEventInfo& e) { heard.emplace_back(e.functionName); });
        // The layer index is ignored here, so ends of equally named states on different layers
        // would look the same in heard.
        anim->AddStateEndListener(
            [this](int, std::string_view state) { heard.push_back("end:" + std::string(state)); });
        return anim;
    }
    // One layer, one state: the state plays from the start without any call to Play, which is why
    // many tests go straight to Update.
    static std::shared_ptr<AnimatorController> OneState(ClipPtr clip, std::string state, float speed = 1.f) {
        auto c = std::make_shared<AnimatorController>("c");
        c->AddLayer("Base Layer");
        c->AddState(0, std::move(state), std::move(clip), speed);
        return c;
    }
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(heard.begin(), heard.end(), what));
    }
};

// One way of stepping through a clip. In each row dt * steps goes well past length, for example
// 120 / 60 = 2 s for a clip of 0.5 s, so a repeated end would have time to show up.
struct EndCase {
    const char* name;
    float length;
    float dt;
    int steps;
};

// The clip's last event sits exactly at its length, where an end check and an event check can
// easily both miss it or both repeat it. The three step sizes come to the end from short of it,
// exactly on it, and far past it.
TEST_F(AnimatorTest, EndEventAndStateEndFireOncePerPlayback) {
    const EndCase cases[] = {
        {"frames past the end", 0.5f, 1.f / 60.f, 120},
        {"a step landing exactly on the end", 0.5f, 0.25f, 6},
        {"one step far beyond the end", 0.5f, 5.f, 3},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all rows, so the list must be emptied. Animators of earlier
        // rows still exist, but this test calls Update on the current one alone.
        heard.clear();
        Animator* a =
            Make(OneState(MoveClip("close", c.length, WrapMode::Once, {{c.length, "OnAnimClose"}}), "Close"),
                 {"OnAnimClose"});
        for (int i = 0; i < c.steps; ++i) a->Update(c.dt);
        EXPECT_EQ(heard, (std::vector<std::string>{"OnAnimClose", "end:Close"}));
        // A Once clip holds at its end: normalizedTime stops at 1 and the pose stays on the last
        // key, however far the steps overshoot.
        EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.f);
        EXPECT_FLOAT_EQ(a->transform->localPosition().x, 10.f);
        // A new playback ends again, once.
        a->Play("Close", 0, 0.f);
        // heard is not cleared before the second playback, so the totals must be exactly 2: one
        // from each playback.
        for (int i = 0; i < c.steps; ++i) a->Update(c.dt);
        EXPECT_EQ(Count("OnAnimClose"), 2);
        EXPECT_EQ(Count("end:Close"), 2);
    }
}

TEST_F(AnimatorTest, EndFiresThroughTheWorldFrame) {
    Make(OneState(MoveClip("close", 0.3f, WrapMode::Once, {{0.3f, "OnAnimClose"}}), "Close"),
         {"OnAnimClose"});
    RunSeconds(0.25);
    EXPECT_EQ(Count("OnAnimClose"), 0);
    RunSeconds(1.0);
    EXPECT_EQ(heard, (std::vector<std::string>{"OnAnimClose", "end:Close"}));
}

// Events are given out of time order and one step of 10 s crosses them all. They must be heard by
// time, with the event at the clip's length before the state end.
TEST_F(AnimatorTest, LargeStepFiresEveryCrossedEventInOrder) {
    Animator* a = Make(
        OneState(MoveClip("c", 1.f, WrapMode::Once, {{0.9f, "C"}, {0.1f, "A"}, {0.5f, "B"}, {1.f, "End"}}),
                 "S"),
        {"A", "B", "C", "End"});
    a->Update(10.f);
    EXPECT_EQ(heard, (std::vector<std::string>{"A", "B", "C", "End", "end:S"}));
}

// A step of 2.6 s covers two full cycles and 0.6 of a third. Start is due at 0, 1 and 2, Mid at
// 0.5, 1.5 and 2.5, and the end at 1 and 2; each cycle's end is reported before the Start of the
// next.
TEST_F(AnimatorTest, LoopingStateFiresEachCycleAndEndsOncePerCycle) {
    Animator* a = Make(OneState(MoveClip("c", 1.f, WrapMode::Loop, {{0.f, "Start"}, {0.5f, "Mid"}}), "Idle"),
                       {"Start", "Mid"});
    a->Update(2.6f);
    EXPECT_EQ(heard, (std::vector<std::string>{"Start", "Mid", "end:Idle", "Start", "Mid", "end:Idle",
                                               "Start", "Mid"}));
    // normalizedTime keeps counting whole cycles, while the pose uses the fraction alone: 0.6 of
    // the way gives x = 6.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.6f, 1e-5f);
    EXPECT_NEAR(a->transform->localPosition().x, 6.f, 1e-4f);
}

// An event at time 0 is not crossed by moving forward, so it needs its own handling. A first step
// of zero length followed by real steps must still give one call in total.
TEST_F(AnimatorTest, EventAtTheStartFiresOnTheFirstUpdateOnly) {
    Animator* a = Make(OneState(MoveClip("c", 1.f, WrapMode::Once, {{0.f, "Begin"}}), "S"), {"Begin"});
    a->Update(0.f);
    a->Update(0.1f);
    a->Update(0.1f);
    EXPECT_EQ(Count("Begin"), 1);
}

// Two ways to stop time: the speed of the state and the speed of the whole Animator. Each row sets
// one of them to 0 and leaves the other at 1.
struct HoldCase {
    const char* name;
    float stateSpeed;
    float animatorSpeed;
};

// With either speed at 0, Play still sets the position and the next update samples it. Callers can
// therefore use Play as a slider over the clip: 0.3 gives x = 3 and 0.75 gives x = 7.5.
TEST_F(AnimatorTest, SpeedZeroHoldsThePoseWherePlayPutIt) {
    const HoldCase cases[] = {{"state speed 0", 0.f, 1.f}, {"animator speed 0", 1.f, 0.f}};
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Animator* a = Make(OneState(MoveClip("pose", 4.f, WrapMode::Once), "SportGril", c.stateSpeed));
        a->speed = c.animatorSpeed;
        a->Play("SportGril", 0, 0.3f);
        a->Update(0.f);  // the drag scrub: the pose at once, no time passes
        EXPECT_NEAR(a->transform->localPosition().x, 3.f, 1e-5f);
        // Half a second of frames must neither move the pose nor let normalizedTime drift.
        RunFrames(30);
        EXPECT_NEAR(a->transform->localPosition().x, 3.f, 1e-5f);
        EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f);
        a->Play("SportGril", 0, 0.75f);
        RunFrames(1);
        EXPECT_NEAR(a->transform->localPosition().x, 7.5f, 1e-5f);
        // A state answers to its short name and to the name with its layer in front. The last
        // check shows that a mere prefix of the name is not a match.
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("SportGril"));
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.SportGril"));
        EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Sport"));
    }
}

// The clip has no tracks at all, yet its length and frame rate can be read straight after Play,
// with no update in between.
TEST_F(AnimatorTest, ClipInfoGivesLengthAndFrameRateForFrameCounts) {
    auto clip = std::make_shared<AnimationClip>("pose", 4.f, 30.f);  // 120 frames
    Animator* a = Make(OneState(clip, "SportGril", 0.f));
    a->Play("SportGril", 0, 0.1f);
    AnimatorClipInfo info = a->GetCurrentAnimatorClipInfo(0);
    ASSERT_NE(info.clip, nullptr);
    // Length divided by the time of one frame: 4 / (1 / 30) = 120.
    float frames = info.clip->length() / (1.f / info.clip->frameRate);
    EXPECT_NEAR(frames, 120.f, 1e-3f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 4.f);
}

// Walks one controller through a trigger, an exit time and an any-state transition. Frames are
// 1/60 s, so each wait is chosen to fall clearly before or after the moment a transition is due.
TEST_F(AnimatorTest, TriggersBoolsAndExitTimesMoveBetweenStates) {
    auto c = std::make_shared<AnimatorController>("chest");
    c->AddParameter("Open", AnimatorParameterType::Trigger);
    c->AddParameter("page_controls", AnimatorParameterType::Bool);
    c->AddLayer("Base Layer");
    c->AddState(0, "Closed", MoveClip("closed", 1.f, WrapMode::Loop));
    c->AddState(0, "Opening", MoveClip("opening", 0.5f, WrapMode::Once));
    c->AddState(0, "Opened", MoveClip("opened", 1.f, WrapMode::Loop));
    c->AddState(0, "Controls", MoveClip("controls", 1.f, WrapMode::Loop));
    c->AddTransition(0, "Closed", "Opening").conditions.push_back({"Open", ConditionMode::If, 0.f});
    AnimatorTransition& done = c->AddTransition(0, "Opening", "Opened");
    // The exit time is in normalized time, so 1 means the end of the clip, 0.5 s after Opening
    // starts. This transition has no conditions; the clock alone moves it on.
    done.hasExitTime = true;
    done.exitTime = 1.f;
    // This can leave from whichever state is current, so its condition stays true even when
    // Controls is already playing.
    c->AddAnyStateTransition(0, "Controls").conditions.push_back({"page_controls", ConditionMode::If, 0.f});

    Animator* a = Make(c);
    RunFrames(5);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Closed"));
    a->SetTrigger("Open");
    RunFrames(1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Opening"));
    // 0.4 s is short of the 0.5 s clip, so the state must not have moved on; the next 0.2 s carry
    // it past the exit time.
    RunSeconds(0.4);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Opening"));
    RunSeconds(0.2);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Opened"));
    // The trigger was used up: going back to Closed does not reopen by itself.
    a->Play("Closed", 0, 0.f);
    RunFrames(3);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Closed"));
    a->SetBool("page_controls", true);
    RunFrames(1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Controls"));
    RunFrames(3);  // no restart of itself
    // If the any-state transition entered Controls anew on each frame, the time would stay at
    // about one frame, 0.017. Three further frames without a restart give at least 0.05.
    EXPECT_GT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.04f);
}

// The reset comes before any frame has run, so the transition never sees the trigger.
TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
    auto c = std::make_shared<AnimatorController>("enemy");
    c->AddParameter("Fire", AnimatorParameterType::Trigger);
    // No AddLayer call comes before this one, so adding a state to layer 0 must be enough for a
    // usable layer.
    c->AddState(0, "Idle", MoveClip("idle", 1.f, WrapMode::Loop));
    c->AddState(0, "Fire", MoveClip("fire", 1.f, WrapMode::Once));
    c->AddTransition(0, "Idle", "Fire").conditions.push_back({"Fire", ConditionMode::If, 0.f});
    Animator* a = Make(c);
    a->SetTrigger("Fire");
    a->ResetTrigger("Fire");
    RunFrames(2);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // Setting a parameter the controller does not have is reported in the log and does not stop
    // the program.
    a->SetTrigger("Nope");
    EXPECT_TRUE(log().Contains("parameter \"Nope\" does not exist"));
}

// Layer -1 plays the state on the layers that hold it, here both, and the new state can be read at
// once without an update.
TEST_F(AnimatorTest, PlayOnEveryLayerAndUnknownStateIsLogged) {
    auto c = std::make_shared<AnimatorController>("number");
    c->AddLayer("Base Layer");
    c->AddLayer("Glow");
    c->AddState(0, "Idle", MoveClip("i", 1.f, WrapMode::Loop));
    c->AddState(1, "Idle", MoveClip("i2", 1.f, WrapMode::Loop));
    c->AddState(0, "NumbShack_6", MoveClip("n", 1.f, WrapMode::Once));
    c->AddState(1, "NumbShack_6", MoveClip("n2", 1.f, WrapMode::Once));
    Animator* a = Make(c);
    a->Play("NumbShack_6", -1, 0.f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("NumbShack_6"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("NumbShack_6"));
    // An unknown name is logged and the running state is kept, so a misspelt name does not leave
    // the layer without a state.
    a->Play("Missing");
    EXPECT_TRUE(log().Contains("state \"Missing\" not found"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("NumbShack_6"));
}

// A handler may call Play in the middle of an update. The 5 s step would cross Switch at 0.2, Late
// at 0.6 and the end at 1, but once Sub takes over, the rest of Add is dropped. Sub does not
// inherit the remaining time either, or end:Sub would be heard too.
TEST_F(AnimatorTest, HandlerPlayingAnotherStateDropsTheRestOfTheOldPlayback) {
    auto c = std::make_shared<AnimatorController>("tip");
    c->AddState(0, "Add", MoveClip("add", 1.f, WrapMode::Once, {{0.2f, "Switch"}, {0.6f, "Late"}}));
    c->AddState(0, "Sub", MoveClip("sub", 1.f, WrapMode::Once));
    Animator* a = Make(c, {"Late"});
    a->AddEventHandler("Switch", [&](const AnimationEventInfo&) {
        heard.push_back("Switch");
        a->Play("Sub", 0, 0.f);
    });
    a->Update(5.f);
    EXPECT_EQ(heard, (std::vector<std::string>{"Switch"}));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Sub"));
}

// Hiding and showing the object sets the state back to its start at once, before any frame runs,
// and the end event can then fire a second time.
TEST_F(AnimatorTest, ShowingTheObjectAgainRestartsTheDefaultState) {
    auto c = std::make_shared<AnimatorController>("fly");
    c->AddState(0, "CoinFly", MoveClip("fly", 1.f, WrapMode::Once, {{1.f, "OnCoinFlyAnimEnd"}}));
    c->AddState(0, "Other", MoveClip("o", 1.f, WrapMode::Once));
    Animator* a = Make(c, {"OnCoinFlyAnimEnd"});
    RunSeconds(1.2);
    EXPECT_EQ(Count("OnCoinFlyAnimEnd"), 1);
    a->gameObject->SetActive(false);
    a->gameObject->SetActive(true);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.f);
    RunSeconds(1.2);
    EXPECT_EQ(Count("OnCoinFlyAnimEnd"), 2);

    // With this flag the state survives a disable: Other stays current, although CoinFly, the
    // first state added, is what a restart would bring back.
    a->keepAnimatorStateOnDisable = true;
    a->Play("Other", 0, 0.5f);
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Other"));
}

// Some playback comes first, so that the held value is a position in the middle of the clip and
// not the starting 0.
TEST_F(AnimatorTest, DisabledAnimatorStandsStill) {
    Animator* a = Make(OneState(MoveClip("m", 1.f, WrapMode::Once), "M"));
    RunSeconds(0.25);
    a->SetEnabled(false);
    float before = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
}

// Both animators see the same frames and the same frozen scale, so updateMode is the one thing
// that can make their times differ.
TEST_F(AnimatorTest, UnscaledModeRunsWhileTimeIsFrozen) {
    Animator* scaled = Make(OneState(MoveClip("m", 1.f, WrapMode::Once), "M"));
    Animator* unscaled = Make(OneState(MoveClip("m", 1.f, WrapMode::Once), "M"));
    unscaled->updateMode = AnimatorUpdateMode::UnscaledTime;
    Time::SetTimeScale(0.f);
    RunSeconds(0.5);
    Time::SetTimeScale(1.f);
    EXPECT_FLOAT_EQ(scaled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.f);
    // The tolerance of 0.02 leaves room for one frame of 1/60 s either way.
    EXPECT_NEAR(unscaled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 0.02f);
}

// Each clip has a single key, so it holds a constant pose and x shows the blend weight directly.
// The fade lasts 0.5 s: after 0.25 s the weight is one half, giving x = 5, and another 0.3 s
// completes it.
TEST_F(AnimatorTest, CrossFadeBlendsThenSettles) {
    auto c = std::make_shared<AnimatorController>("fade");
    auto left = std::make_shared<AnimationClip>("left", 1.f);
    left->PositionTrack("").AddKey(0.f, {0.f, 0.f, 0.f});
    auto right = std::make_shared<AnimationClip>("right", 1.f);
    right->PositionTrack("").AddKey(0.f, {10.f, 0.f, 0.f});
    c->AddState(0, "Left", left);
    c->AddState(0, "Right", right);
    Animator* a = Make(c);
    a->Update(0.f);
    a->CrossFade("Right", 0.5f, 0, 0.f);
    a->Update(0.25f);
    EXPECT_TRUE(a->IsInTransition(0));
    // While the fade runs, the state being left is still the current one and the target is
    // reported as next. The target becomes current when the fade is over.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Left"));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Right"));
    EXPECT_NEAR(a->transform->localPosition().x, 5.f, 1e-4f);
    a->Update(0.3f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Right"));
    EXPECT_NEAR(a->transform->localPosition().x, 10.f, 1e-4f);
}

// Hears events by being a component that implements the receiver interface; no handler is
// registered for it anywhere.
class Relay : public Behaviour, public IAnimationEventReceiver {
public:
    std::vector<std::string> got;
    void OnAnimationEvent(const AnimationEventInfo& e) override {
        // The views are copied into strings of its own, so the record does not depend on the
        // event's text staying alive. The float parameter is left out of the format.
        got.push_back(std::string(e.functionName) + ":" + std::to_string(e.intParameter) + ":" +
                      std::string(e.stringParameter));
    }
    void OnAnimationStateEnd(int layer, std::string_view state) override {
        got.push_back("end" + std::to_string(layer) + ":" + std::string(state));
    }
};

// The 2 s step covers the event at 0.5 and the end at 1, so the receiver gets both kinds of call,
// in that order, from one update.
TEST_F(AnimatorTest, ReceiversOnTheSameObjectHearEventsWithTheirParameters) {
    auto clip = MoveClip("c", 1.f, WrapMode::Once);
    clip->AddEvent({0.5f, "OnAnimFinishedMsgid", 7, 0.f, "msg"});
    GameObject* go = GameObject::Create("Screen");
    auto* relay = go->AddComponent<Relay>();
    auto* a = go->AddComponent<Animator>();
    a->SetController(OneState(clip, "Open"));
    a->Update(2.f);
    EXPECT_EQ(relay->got, (std::vector<std::string>{"OnAnimFinishedMsgid:7:msg", "end0:Open"}));
    // A receiver on the object counts as a listener, so the message about unheard events must not
    // appear even without a named handler.
    EXPECT_FALSE(log().Contains("has no receiver"));
}

// Make still adds its state-end listener here, but that does not count as hearing the event, so
// the event's name must show up in the log.
TEST_F(AnimatorTest, EventNobodyHearsIsLogged) {
    Animator* a = Make(OneState(MoveClip("c", 1.f, WrapMode::Once, {{0.5f, "ShowNoThank"}}), "S"));
    a->Update(1.f);
    EXPECT_TRUE(log().Contains("\"ShowNoThank\""));
}

}  // namespace
