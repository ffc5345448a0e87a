/*
 * Exercises the lifetime of tweens and sequences on a fixed 60 fps clock, where durations turn
 * into exact frame numbers. The tests build tweens, step the world with RunFrames, and compare
 * both the driven values and the recorded callbacks. They cover delays, nesting, killing, pausing,
 * time scale, targets as keys, destroyed objects and the reuse of tween records. A callback logs
 * its name and frame into a list shared by the fixture, so a test can ask how often something
 * happened and when.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UITweens.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

// Tweens on the 60 fps virtual clock; events are recorded with the frame they happened in.
class TweenTest : public testing_support::WorldFixture {
protected:
    // The name is captured by value because the callback outlives this call; the fixture is
    // captured by pointer and must still exist when the callback fires. The frame is read at
    // firing time, not here.
    TweenCallback Record(std::string name) {
        return [this, name] { events.emplace_back(name, Time::frameCount()); };
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (auto& e : events) n += e.first == name;
        return n;
    }
    // The frame of the first event of that name, or 0.
    uint64_t FrameOf(const std::string& name) const {
        // Only the first match counts, so a callback that wrongly fired again goes unnoticed here;
        // pair this with Count where that matters.
        for (auto& e : events)
            if (e.first == name) return e.second;
        return 0;
    }
    Transform* MakeTransform(const char* name) { return GameObject::Create(name)->transform; }

    std::vector<std::pair<std::string, uint64_t>> events;
};

TEST_F(TweenTest, DelayThenMoveStartsFromWhereTheObjectIsAndLandsExactlyOnTheEnd) {
    Transform* t = MakeTransform("coin");
    const Vector3 end{3.f, -2.f, 5.f};
    // The delay takes 30 frames and the move 60, so completion falls on frame 90.
    Tween tween = TweenMove(t, end, 1.f).SetDelay(0.5f).OnComplete(Record("done"));

    RunFrames(10);
    EXPECT_EQ(t->position(), Vector3::zero());  // waiting out the delay
    t->SetPosition({1.f, 0.f, 0.f});            // the start value is read when the delay ends
    RunFrames(50);                              // 1.0 s: half of the move, OutQuad by default
    // OutQuad is at 0.75 halfway, so x is 1 + 2 * 0.75 = 2.5. Had the start been read when the
    // tween was made, it would be 3 * 0.75 = 2.25.
    EXPECT_NEAR(t->position().x, 1.f + (3.f - 1.f) * 0.75f, 1e-3f);
    RunFrames(29);
    // Frame 89, one short of the end: neither the callback nor the end value may come early.
    EXPECT_EQ(Count("done"), 0);
    EXPECT_NE(t->position(), end);
    RunFrames(1);
    // Compared exactly, as the last step must land on the end value and not merely near it.
    EXPECT_EQ(t->position(), end);
    EXPECT_EQ(FrameOf("done"), 90u);
    RunFrames(60);
    // A further second shows that completion is not repeated.
    EXPECT_EQ(Count("done"), 1);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, TweenOnADestroyedTargetStopsWithoutCompleting) {
    GameObject* gem = GameObject::Create("gem");
    int updates = 0;
    Tween flight = TweenMove(gem->transform, {0.f, 10.f, 0.f}, 1.f)
                       .OnUpdate([&] { ++updates; })
                       .OnComplete(Record("paid"));
    RunFrames(30);
    // One update per frame so far; the later check against the same number depends on it.
    ASSERT_EQ(updates, 30);
    engine::Destroy(gem);  // marked now, removed at the end of the next frame
    RunFrames(60);
    // No update came after the mark, not even in the frame at whose end the object is removed.
    EXPECT_EQ(updates, 30);
    EXPECT_EQ(Count("paid"), 0);
    EXPECT_FALSE(flight.IsActive());
    flight.Kill(true);  // a handle to a lost tween does nothing
    EXPECT_EQ(Count("paid"), 0);
}

TEST_F(TweenTest, SequenceDropsANestedTweenOfADestroyedTargetAndGoesOn) {
    GameObject* flying = GameObject::Create("flying");
    auto* flash = GameObject::Create("flash")->AddComponent<Image>();
    // The move spans 0 to 0.5 s and the fade 0.5 to 1 s, so the callback sits at 1 s, frame 60.
    Sequence seq =
        Tweens::Sequence()
            .Append(TweenMove(flying->transform, {5.f, 0.f, 0.f}, 0.5f).OnComplete(Record("moved")))
            .Append(TweenFade(flash, 0.5f, 0.5f).SetEase(Ease::Linear))
            .AppendCallback(Record("hide"))
            .OnComplete(Record("sequence"));
    // The target goes away halfway through its own move, while the fade has yet to start.
    RunFrames(15);
    engine::Destroy(flying);
    RunFrames(45);
    EXPECT_EQ(Count("moved"), 0);
    EXPECT_EQ(flash->color.a, 0.5f);
    EXPECT_EQ(FrameOf("hide"), 60u);  // the timeline kept the lost tween's span
    EXPECT_EQ(FrameOf("sequence"), 60u);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, SequenceAppendJoinInsertIntervalsAndCallbacksHappenOnTheirFrames) {
    Transform* a = MakeTransform("a");
    Transform* b = MakeTransform("b");
    auto* image = GameObject::Create("image")->AddComponent<Image>();
    Sequence seq = Tweens::Sequence();
    // Before the final shift, A spans 0 to 0.5 s and B 0.5 to 1. Join puts C at B's start, 0.5 to
    // 0.75, and Insert puts D at 0.25 to 0.75. The interval stretches the timeline to 1.25, where
    // E sits. Prepending 0.25 moves all of it and gives 1.5 s.
    seq.Append(TweenLocalMove(a, {1.f, 0.f, 0.f}, 0.5f).OnComplete(Record("A")))
        .Append(TweenLocalMove(a, {1.f, 2.f, 0.f}, 0.5f).OnStart(Record("B start")).OnComplete(Record("B")))
        .Join(TweenScale(b, 2.f, 0.25f).OnComplete(Record("C")))
        .Insert(0.25f, TweenFade(image, 0.f, 0.5f).OnComplete(Record("D")))
        .AppendInterval(0.25f)
        .AppendCallback(Record("E"))
        .PrependInterval(0.25f)  // everything above moves 0.25 s (15 frames) later
        .OnComplete(Record("sequence"));
    EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);

    RunFrames(60);
    // B started from where A ended, not from where the object was when the sequence was built.
    EXPECT_EQ(a->localPosition().x, 1.f);
    // B began on frame 45, so at frame 60 it is 0.25 s into its 0.5 s; OutQuad gives 0.75 of the
    // way to 2.
    EXPECT_NEAR(a->localPosition().y, 2.f * 0.75f, 1e-3f);
    RunFrames(40);

    // Each frame is the shifted end time times 60: C and D both end at 0.75 + 0.25 = 1 s, frame
    // 60, and B at 1.25 s, frame 75.
    const std::pair<const char*, uint64_t> expected[] = {
        {"A", 45}, {"B start", 45}, {"C", 60}, {"D", 60}, {"B", 75}, {"E", 90}, {"sequence", 90},
    };
    // The frame is that of the first event, so the count of 1 is needed to rule out repeats.
    for (auto& [name, frame] : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Count(name), 1);
        EXPECT_EQ(FrameOf(name), frame);
    }
    EXPECT_EQ(a->localPosition(), (Vector3{1.f, 2.f, 0.f}));
    EXPECT_EQ(b->localScale(), (Vector3{2.f, 2.f, 2.f}));
    EXPECT_EQ(image->color.a, 0.f);
}

TEST_F(TweenTest, TweenMadeDuringAFrameCountsItsTimeFromThatFrame) {
    // A delayed call runs before the tweens advance in its frame, like Update does; a tween made there
    // must not get that frame's delta on top.
    GameObject* go = GameObject::Create("screen");
    auto* owner = go->AddComponent<Behaviour>();
    // Fires on frame 10; the 0.5 s move made inside then needs 30 full frames and ends on 40.
    // Counting the delta of frame 10 as well would end it on 39.
    owner->Invoke("Fly", 10.f / 60.f, [&] {
        events.emplace_back("made", Time::frameCount());
        TweenLocalMove(go->transform, {1.f, 0.f, 0.f}, 0.5f).OnComplete(Record("moved"));
    });
    // The same from a tween callback, which runs while the tweens advance.
    TweenTimers::DelayedCall(20.f / 60.f, [&] { TweenTimers::DelayedCall(0.5f, Record("chained")); });
    RunFrames(60);
    EXPECT_EQ(FrameOf("made"), 10u);
    EXPECT_EQ(FrameOf("moved"), 40u);
    // The outer call fires on frame 20 and the inner one waits 30 frames more.
    EXPECT_EQ(FrameOf("chained"), 50u);
}

// One case for each value of the flag passed to Kill.
struct KillCase {
    bool complete;
    const char* name;
};

class TweenKillTest : public TweenTest, public testing::WithParamInterface<KillCase> {};

TEST_P(TweenKillTest, KillWithCompleteJumpsToTheEndAndKillAloneLeavesThingsWhereTheyAre) {
    const bool complete = GetParam().complete;
    Transform* single = MakeTransform("single");
    Transform* nested = MakeTransform("nested");
    Tween tween = TweenLocalMove(single, {4.f, 0.f, 0.f}, 1.f).OnComplete(Record("tween"));
    Sequence seq = Tweens::Sequence()
                       .Append(TweenLocalMove(nested, {0.f, 4.f, 0.f}, 1.f).OnComplete(Record("nested")))
                       .AppendCallback(Record("callback"))
                       .OnComplete(Record("sequence"));
    RunFrames(30);
    // The halfway positions are stored rather than computed, so the check after a plain kill is
    // for no movement at all.
    const Vector3 singleMid = single->localPosition();
    const Vector3 nestedMid = nested->localPosition();
    tween.Kill(complete);
    // Killing the sequence with completion must also finish its nested tween and run the callback
    // that the timeline had not reached yet.
    seq.Kill(complete);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(seq.IsActive());
    // Extra frames after the kill expose a tween that went on or a callback that fired a second
    // time.
    RunFrames(60);

    const int calls = complete ? 1 : 0;
    for (const char* name : {"tween", "nested", "callback", "sequence"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Count(name), calls);
    }
    EXPECT_EQ(single->localPosition(), complete ? Vector3(4.f, 0.f, 0.f) : singleMid);
    EXPECT_EQ(nested->localPosition(), complete ? Vector3(0.f, 4.f, 0.f) : nestedMid);
}

INSTANTIATE_TEST_SUITE_P(Tween, TweenKillTest,
                         testing::Values(KillCase{false, "Kill"}, KillCase{true, "KillComplete"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsPausedAndScaledOnesWait) {
    // With a scale of 0 the game clock stands still while frames go on, so only tweens on real
    // time can advance.
    Time::SetTimeScale(0.f);
    Transform* scaled = MakeTransform("scaled");
    float value = 0.f;
    TweenMove(scaled, {1.f, 0.f, 0.f}, 0.5f);
    // Drives a plain local through a getter and a setter. Both capture it by reference, so it has
    // to outlive the tween, which ends on frame 60.
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 10.f, 1.f)
        .SetUpdate(true)
        .OnComplete(Record("real"));
    TweenTimers::DelayedCall(0.5f, Record("delayed"));  // real time unless told otherwise
    // The false argument puts this call on scaled time, where its 0.5 s never pass during the
    // test.
    TweenTimers::DelayedCall(0.5f, Record("scaled call"), false);

    RunFrames(60);
    EXPECT_EQ(scaled->position(), Vector3::zero());
    EXPECT_EQ(value, 10.f);
    EXPECT_EQ(FrameOf("real"), 60u);
    EXPECT_EQ(FrameOf("delayed"), 30u);
    EXPECT_EQ(Count("scaled call"), 0);
}

TEST_F(TweenTest, FillAmountStaysWithinZeroAndOneEvenWithAnOvershootingEase) {
    auto* bar = GameObject::Create("bar")->AddComponent<Image>();
    bar->SetFillAmount(0.2f);
    // Started at the opposite extremes so that the first update replaces both.
    float lowest = 1.f, highest = 0.f;
    // The end value of 1.5 already lies beyond the range and the elastic curve swings past it, so
    // the limit has to hold during the tween as well as at its end.
    TweenFillAmount(bar, 1.5f, 0.5f).SetEase(Ease::OutElastic).OnUpdate([&] {
        lowest = std::min(lowest, bar->fillAmount());
        highest = std::max(highest, bar->fillAmount());
    });
    RunFrames(30);
    EXPECT_GE(lowest, 0.f);
    EXPECT_EQ(highest, 1.f);
    EXPECT_EQ(bar->fillAmount(), 1.f);
}

TEST_F(TweenTest, PausedCountdownResumesWhereItStood) {
    auto* bar = GameObject::Create("countdown")->AddComponent<Image>();
    bar->SetFillAmount(1.f);
    Tweener countdown = TweenFillAmount(bar, 0.f, 8.f).SetEase(Ease::Linear).OnComplete(Record("end"));
    RunFrames(120);
    countdown.Pause();
    const float held = bar->fillAmount();
    // 120 frames are 2 s of 8, so the bar has lost a quarter of its fill.
    EXPECT_NEAR(held, 0.75f, 1e-4f);
    EXPECT_FALSE(countdown.IsPlaying());
    RunFrames(60);
    EXPECT_EQ(bar->fillAmount(), held);
    countdown.TogglePause();
    EXPECT_TRUE(countdown.IsPlaying());
    RunFrames(360);
    EXPECT_EQ(bar->fillAmount(), 0.f);
    // 120 frames before the pause, 60 paused and 360 after it make 540; the 480 frames of running
    // time are the full 8 s.
    EXPECT_EQ(FrameOf("end"), 540u);
}

TEST_F(TweenTest, KillTweensOfStopsTheTargetsOwnTweensOnly) {
    GameObject* go = GameObject::Create("icon");
    auto* image = go->AddComponent<Image>();
    TweenLocalMove(go->transform, {1.f, 0.f, 0.f}, 1.f).OnComplete(Record("move"));
    TweenScale(go->transform, 2.f, 1.f).OnComplete(Record("scale"));
    Tween fade = TweenFade(image, 0.f, 1.f).OnComplete(Record("fade"));
    RunFrames(10);
    // The return value is the number of tweens stopped: the move and the scale. The fade was made
    // on the image, so this key does not find it although both belong to the same object.
    EXPECT_EQ(KillTweensOf(go->transform), 2);
    EXPECT_FALSE(Tweens::IsTweening(go->transform));
    EXPECT_TRUE(fade.IsActive());
    RunFrames(60);
    EXPECT_EQ(Count("move") + Count("scale"), 0);
    EXPECT_EQ(Count("fade"), 1);
}

// The target is only the key that finds and stops a tween; what the tween writes to stays the object
// it was made on, whatever the key is set to.
enum class Stop { None, KillTweensOfKey, DestroyKey, DestroyDriven };
struct TargetCase {
    const char* name;
    bool keyIsOwnObject;  // the coin's own game object, or another object (the screen it flies over)
    Stop stop;
};

void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

class TweenTargetTest : public TweenTest, public testing::WithParamInterface<TargetCase> {};

TEST_P(TweenTargetTest, TheTargetIsAKeyAndTheTweenDrivesWhatItWasMadeOn) {
    const TargetCase& c = GetParam();
    GameObject* coin = GameObject::Create("coin");
    GameObject* screen = GameObject::Create("screen");
    GameObject* key = c.keyIsOwnObject ? coin : screen;
    Transform* driven = coin->transform;
    int updates = 0;
    // SetTarget swaps the key that TweenMove gave the tween for the chosen object; the transform
    // it writes to stays the coin's.
    Tween flight = TweenMove(driven, {6.f, 0.f, 0.f}, 1.f)
                       .SetEase(Ease::Linear)
                       .SetTarget(key)
                       .OnUpdate([&] { ++updates; })
                       .OnComplete(Record("landed"))
                       .OnKill(Record("killed"));
    EXPECT_EQ(KillTweensOf(driven), 0);  // the tween left the key it was made with
    EXPECT_TRUE(Tweens::IsTweening(key));
    RunFrames(30);
    // Halfway along a linear path to 6. The check is fatal because the stopped cases compare
    // against this same position.
    ASSERT_NEAR(driven->position().x, 3.f, 1e-4f);

    switch (c.stop) {
        case Stop::None:
            break;
        case Stop::KillTweensOfKey:
            EXPECT_EQ(KillTweensOf(key), 1);
            break;
        case Stop::DestroyKey:
            engine::Destroy(key);
            break;
        case Stop::DestroyDriven:
            engine::Destroy(coin);
            break;
    }
    // Destroying the key also removes the coin when the coin is its own key. The position may be
    // read afterwards only if the coin still exists.
    const bool coinSurvives =
        !(c.stop == Stop::DestroyDriven || (c.stop == Stop::DestroyKey && c.keyIsOwnObject));
    RunFrames(60);

    // The kill callback runs once however the tween ends: by finishing, through its key, or
    // because an object was destroyed.
    EXPECT_EQ(Count("killed"), 1);
    EXPECT_FALSE(flight.IsActive());
    if (c.stop == Stop::None) {
        EXPECT_EQ(driven->position(), (Vector3{6.f, 0.f, 0.f}));
        EXPECT_EQ(Count("landed"), 1);
        // The flight takes 60 updates in all; the remaining frames of the run add none after it
        // lands.
        EXPECT_EQ(updates, 60);
        return;
    }
    // Stopped silently where it stood: no further step, no completion, nothing logged.
    EXPECT_EQ(updates, 30);
    EXPECT_EQ(Count("landed"), 0);
    if (coinSurvives) {
        EXPECT_NEAR(driven->position().x, 3.f, 1e-4f);
    }
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log().Lines().empty()) << log().Lines().front().text;
}

// Destroying the driven object needs a case of its own only under a foreign key; with its own key
// it is the same as DestroyKey.
INSTANTIATE_TEST_SUITE_P(Tween, TweenTargetTest,
                         testing::Values(TargetCase{"OwnObjectRuns", true, Stop::None},
                                         TargetCase{"OwnObjectKilledByKey", true, Stop::KillTweensOfKey},
                                         TargetCase{"OwnObjectDestroyed", true, Stop::DestroyKey},
                                         TargetCase{"OtherObjectRuns", false, Stop::None},
                                         TargetCase{"OtherObjectKilledByKey", false, Stop::KillTweensOfKey},
                                         TargetCase{"OtherObjectDestroyed", false, Stop::DestroyKey},
                                         TargetCase{"DrivenObjectDestroyedUnderAnotherKey", false,
                                                    Stop::DestroyDriven}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, RecordsAreReusedAndOldHandlesDoNotReachTheirSuccessors) {
    Transform* t = MakeTransform("t");
    Tween first = TweenLocalMove(t, {1.f, 0.f, 0.f}, 1.f);
    first.Kill();
    // A frame passes between the kill and the next tween, after which the record is expected to be
    // free again.
    RunFrames(1);
    Tween second = TweenLocalMove(t, {2.f, 0.f, 0.f}, 0.1f).OnComplete(Record("second"));
    EXPECT_EQ(second.id().index, first.id().index);  // the same record, reused
    EXPECT_FALSE(first.IsActive());
    // These calls go through an old handle whose index now belongs to the second tween, and they
    // must leave that one playing.
    first.Kill();
    first.Pause();
    EXPECT_TRUE(second.IsPlaying());

    // Steady churn does not grow the pool.
    TweenSystem& system = *world().GetSystem<TweenSystem>();
    for (int round = 0; round < 5; ++round) {
        // Each tween lasts 6 frames and a round runs 7, so a round's records are free before the
        // next round begins.
        for (int i = 0; i < 20; ++i) TweenLocalMove(t, {float(i), 0.f, 0.f}, 0.1f);
        RunFrames(7);
    }
    EXPECT_EQ(Count("second"), 1);
    // The peak is in the first round: 20 new tweens while the second one is still running, 21 in
    // all. The 100 tweens made over five rounds must fit in those records.
    EXPECT_LE(system.PoolSize(), 21u);
    EXPECT_EQ(Tweens::TotalPlayingTweens(), 0);
}

}  // namespace
