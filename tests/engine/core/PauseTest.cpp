// The application pause: while any reason holds, no game time passes and nothing timed runs; the
// platform's own screens live on and alone take presses; the pause begins and ends between frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/tween/Tweening.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using testing_support::PointerProbe;

namespace {

// Counts its frame hooks and what it scheduled on game and real time.
class Clockwork : public Behaviour {
public:
    int updates = 0, fixedUpdates = 0, lateUpdates = 0;
    // One counter for each kind of timer, so a failure shows which kind ran early or never.
    int routineDone = 0, realtimeDone = 0, invoked = 0, delayed = 0;
    std::vector<bool> pauses;

    // Starts four waits of half a second together. Three run on game time, and WaitReal runs on
    // real time, which goes on during a pause.
    void Schedule() {
        StartCoroutine(Wait(this));
        StartCoroutine(WaitReal(this));
        Invoke("Later", 0.5f, [this] { ++invoked; });
        TweenTimers::DelayedCall(
            0.5f, [this] { ++delayed; }, false);
    }

protected:
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void LateUpdate() override { ++lateUpdates; }
    // Keeps every notification in order, so that a repeated or missing one shows up in the
    // comparison.
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }

private:
    // The routine writes through self after its wait, so the Clockwork has to outlive it; the test
    // destroys the object only once the waits are over.
    static Routine Wait(Clockwork* self) {
        co_await WaitForSeconds(0.5f);
        ++self->routineDone;
    }
    static Routine WaitReal(Clockwork* self) {
        co_await WaitForSecondsRealtime(0.5f);
        ++self->realtimeDone;
    }
};

class Pause : public testing_support::WorldFixture {
protected:
    Clockwork* MakeClockwork(const char* name = "clockwork") {
        auto* c = GameObject::Create(name)->AddComponent<Clockwork>();
        RunFrames(1);  // started
        return c;
    }
    // Background goes through the application's own pause switch and the other reasons through
    // HoldPause. Called between frames, either one takes effect at once.
    void Hold(PauseReason r) {
        if (r == PauseReason::Background)
            world().SetApplicationPaused(true);
        else
            world().HoldPause(r);
    }
    void Release(PauseReason r) {
        if (r == PauseReason::Background)
            world().SetApplicationPaused(false);
        else
            world().ReleasePause(r);
    }
};

// Each case holds its reasons, lets time run, drops all but the last one, and then checks that
// nothing moved before the last one goes.
TEST_F(Pause, NoGameTimePassesAndNothingTimedRunsUntilTheLastReasonGoes) {
    struct Case {
        const char* what;
        std::vector<PauseReason> reasons;
    };
    const Case cases[] = {
        {"a minimised window", {PauseReason::Background}},
        {"a full-screen ad", {PauseReason::FullScreenAd}},
        {"a hidden page", {PauseReason::PageHidden}},
        {"an ad, then the window minimised under it", {PauseReason::FullScreenAd, PauseReason::Background}},
        {"a second ad queued behind the first", {PauseReason::FullScreenAd, PauseReason::FullScreenAd}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clockwork* clock = MakeClockwork();
        clock->Schedule();
        // The last case holds the same reason twice, so holds must be counted and not merely
        // flagged. However many there are, the object is told of the pause once.
        for (PauseReason r : c.reasons) Hold(r);
        ASSERT_TRUE(world().applicationPaused());
        EXPECT_EQ(clock->pauses, std::vector<bool>{true});
        // The baseline is taken after the hold with no frame in between, so the comparisons below
        // can be exact.
        const int updates = clock->updates, fixed = clock->fixedUpdates, late = clock->lateUpdates;
        const double time = world().time().time, unscaled = world().time().unscaledTime;
        const double real = world().time().realtime;

        RunSeconds(2.0);
        // Releases every reason except the last. With a single reason the loop doesn't run at all.
        for (size_t i = 0; i + 1 < c.reasons.size(); ++i) {
            Release(c.reasons[i]);
            RunSeconds(1.0);
            EXPECT_TRUE(world().applicationPaused()) << "a reason still holds";
        }
        EXPECT_EQ(clock->updates, updates);
        EXPECT_EQ(clock->fixedUpdates, fixed);
        EXPECT_EQ(clock->lateUpdates, late);
        EXPECT_EQ(world().time().time, time);
        EXPECT_EQ(world().time().unscaledTime, unscaled);
        // Only the real clock goes on. At least 2 seconds were run, and 1.9 leaves room for the
        // rounding of frame steps.
        EXPECT_GT(world().time().realtime, real + 1.9);
        // The counters only ever go up, so a sum of zero means that each of them is zero.
        EXPECT_EQ(clock->routineDone + clock->realtimeDone + clock->invoked + clock->delayed, 0)
            << "routines, delayed calls and tweens wait, real-time waits too";

        Release(c.reasons.back());
        EXPECT_FALSE(world().applicationPaused());
        EXPECT_EQ(clock->pauses, (std::vector<bool>{true, false}));
        // The half-second real-time wait ran out during the pause, so one running frame is enough
        // to end it. The game-time waits still have nearly all of their half second left.
        RunFrames(1);
        EXPECT_EQ(clock->realtimeDone, 1) << "a real-time wait that ran out meanwhile ends at the resume";
        EXPECT_EQ(clock->routineDone + clock->invoked + clock->delayed, 0)
            << "game time goes on from where it stood";
        RunSeconds(0.5);
        EXPECT_EQ(clock->routineDone, 1);
        EXPECT_EQ(clock->invoked, 1);
        EXPECT_EQ(clock->delayed, 1);
        EXPECT_GT(clock->updates, updates);
        EXPECT_GT(clock->fixedUpdates, fixed);
        // Destruction is deferred, so a frame has to run for this object to be gone before the
        // next case makes its own.
        Destroy(clock->gameObject);
        RunFrames(1);
    }
}

// Holds the pause from inside its Update, as a show started by game code does.
class AdOpener : public Behaviour {
public:
    // How many times the next Update calls HoldPause. The loop counts it back to zero, so later
    // frames don't ask again.
    int holds = 0;
    int updates = 0, lateUpdates = 0;
    std::vector<bool> pauses;

protected:
    void Update() override {
        ++updates;
        for (; holds > 0; --holds) World::Current().HoldPause(PauseReason::FullScreenAd);
    }
    void LateUpdate() override { ++lateUpdates; }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

// The first frame brings both counters to 1 and the asking frame to 2. The three paused frames add
// nothing, and the single frame after the last release makes updates 3.
TEST_F(Pause, APauseAskedForInAFrameBeginsAtTheNextOneAndIsToldOncePerChange) {
    auto* opener = GameObject::Create("opener")->AddComponent<AdOpener>();
    RunFrames(1);
    opener->holds = 2;
    RunFrames(1);
    EXPECT_EQ(opener->lateUpdates, 2) << "the frame that asked runs to its end";
    EXPECT_TRUE(opener->pauses.empty()) << "not inside the frame";
    EXPECT_FALSE(world().applicationPaused());
    RunFrames(3);
    EXPECT_EQ(opener->pauses, std::vector<bool>{true});
    EXPECT_EQ(opener->updates, 2);
    world().ReleasePause(PauseReason::FullScreenAd);
    RunFrames(1);
    // Two holds were taken and one released, so the pause must outlast this frame.
    EXPECT_TRUE(world().applicationPaused());
    world().ReleasePause(PauseReason::FullScreenAd);
    world().ReleasePause(PauseReason::FullScreenAd);  // one release too many changes nothing
    RunFrames(1);
    EXPECT_EQ(opener->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(opener->updates, 3);
    // Also shows that the surplus release above left no debt: if the count had gone below zero,
    // this single hold would not pause.
    world().HoldPause(PauseReason::FullScreenAd);
    EXPECT_TRUE(world().applicationPaused()) << "asked between frames, it holds at once";
    world().ReleasePause(PauseReason::FullScreenAd);
}

// A platform screen over the game: it runs while paused.
class PlatformScreen : public Behaviour {
public:
    int starts = 0, updates = 0;

protected:
    // Set in Awake so that the flag already stands when a paused frame decides whether this
    // behaviour gets its Start and Update.
    void Awake() override { SetRunsWhilePaused(true); }
    void Start() override { ++starts; }
    void Update() override { ++updates; }
};

class PauseUi : public testing_support::UiFixture {};

TEST_F(PauseUi, OnlyThePlatformsScreenStartsUpdatesAndTakesPressesWhilePaused) {
    // The game's button lies over the platform's: a paused game still takes no press.
    GameObject* platform = MakeImage("ad", {0.f, 0.f}, {400.f, 400.f});
    auto* adButton = platform->AddComponent<PointerProbe>();
    // Made after the platform's image and covering the same area, so in normal play it lies on top
    // and takes the press, as the first tap confirms.
    GameObject* game = MakeImage("game", {0.f, 0.f}, {400.f, 400.f});
    auto* gameButton = game->AddComponent<PointerProbe>();
    GameObject* gameOnly = MakeImage("gameOnly", {0.f, 600.f}, {200.f, 200.f});
    auto* gameOnlyButton = gameOnly->AddComponent<PointerProbe>();
    RunFrames(1);
    pointer.Tap(Screen({0.f, 0.f}));
    RunFrames(2);
    ASSERT_EQ(gameButton->clicks, 1);
    ASSERT_EQ(adButton->clicks, 0);

    world().HoldPause(PauseReason::FullScreenAd);
    // Added to the object that already carries adButton. That object could take no click before,
    // being covered; during the pause the press passes the game's image and reaches it.
    auto* screen = platform->AddComponent<PlatformScreen>();
    RunFrames(3);
    EXPECT_EQ(screen->starts, 1);
    EXPECT_EQ(screen->updates, 3);
    pointer.Tap(Screen({0.f, 0.f}));
    RunFrames(2);
    pointer.Tap(Screen({0.f, 600.f}));
    RunFrames(2);
    EXPECT_EQ(adButton->clicks, 1) << "the press reaches the platform's screen under the game's";
    EXPECT_EQ(gameButton->clicks, 1);
    // Checks downs and not clicks: even the start of a press must not arrive.
    EXPECT_EQ(gameOnlyButton->downs, 0);

    world().ReleasePause(PauseReason::FullScreenAd);
    // The same spot that gave nothing during the pause works again, so the earlier silence came
    // from the pause and not from a tap that missed.
    pointer.Tap(Screen({0.f, 600.f}));
    RunFrames(2);
    EXPECT_EQ(gameOnlyButton->clicks, 1);
}

TEST_F(Pause, GameTimeStandsStillWhileAnyHolderHoldsItWhateverTheOrderTheyGo) {
    struct Case {
        const char* what;
        bool firstGoesFirst;
    };
    for (const Case c :
         {Case{"the first opened closes first", true}, Case{"the last opened closes first", false}}) {
        SCOPED_TRACE(c.what);
        // Held by pointer so that one case can end this hold by destroying the holder, without a
        // call to Release.
        auto first = std::make_unique<TimeHold>();
        TimeHold second;
        first->Hold();
        second.Hold();
        second.Hold();            // shown again: still one holder
        // The scale set here must not break the hold: it reads 0 while anyone holds, and the 1
        // comes back when the last holder goes.
        Time::SetTimeScale(1.f);  // what a state change of the game sets
        EXPECT_EQ(Time::timeScale(), 0.f);
        const double time = world().time().time;
        RunSeconds(0.5);
        if (c.firstGoesFirst)
            first.reset();  // a holder that goes lets go
        else
            second.Release();
        RunSeconds(0.5);
        EXPECT_EQ(world().time().time, time) << "the other holder is still up";
        // Whichever holder is left goes now: second if first was destroyed above, otherwise first,
        // through the reset below. One Release is enough for second although it called Hold twice.
        if (c.firstGoesFirst) second.Release();
        first.reset();
        second.Release();  // twice changes nothing
        RunSeconds(0.5);
        // Time resumes from the value it stood at, so only the last half second counts; the
        // tolerance allows for whole frame steps.
        EXPECT_NEAR(world().time().time, time + 0.5, 0.02);
        EXPECT_EQ(Time::timeScale(), 1.f);
    }
}

}  // namespace
