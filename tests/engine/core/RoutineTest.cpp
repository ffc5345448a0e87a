/*
 * Checks in which frame a waiting routine, delayed call or tween goes on, and what ends it early.
 * The small routines at the top write their progress into a Probe owned by the test, and the
 * fixture's host starts and stops them while RunFrames moves time on. StartCoroutine runs a
 * routine up to its first wait at once; frames then resume it. The frame arithmetic is the same
 * throughout: at 60 frames a second, 0.1 s is 6 frames and 0.2 s is 12. The last test repeats the
 * waits from each phase of a frame and expects the same counts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {
// Adds nothing to Behaviour; it is there to own routines and delayed calls.
class Host : public Behaviour {};

// Routines hold a plain pointer to it, so it has to outlive them or they must be stopped first.
struct Probe {
    uint64_t resumedFrame = 0;
    int steps = 0;
    bool finished = false;
};

Routine WaitGame(Probe* p, float s) {
    co_await WaitForSeconds(s);
    p->resumedFrame = Time::frameCount();
    p->finished = true;
}
Routine WaitReal(Probe* p, float s) {
    co_await WaitForSecondsRealtime(s);
    p->resumedFrame = Time::frameCount();
    p->finished = true;
}
Routine WaitFrame(Probe* p) {
    co_await NextFrame();
    p->resumedFrame = Time::frameCount();
    p->finished = true;
}
// Never ends by itself. The first step is taken inside StartCoroutine and one more in each frame,
// so after n frames steps is n + 1.
Routine Counter(Probe* p) {
    for (;;) {
        ++p->steps;
        co_await NextFrame();
    }
}
Routine Child(Probe* p) {
    co_await WaitForSeconds(0.1f);
    ++p->steps;
}
// The second child starts in the frame in which the first one ends, so no frame is lost between
// them: 6 + 6 = 12.
Routine Parent(Probe* p) {
    co_await Child(p);
    co_await Child(p);
    p->resumedFrame = Time::frameCount();
    p->finished = true;
}
Routine Throws(Probe* p) {
    // Waiting first makes the exception come out of a frame's resume and not out of
    // StartCoroutine.
    co_await NextFrame();
    ++p->steps;
    throw std::runtime_error("routine failure");
}

class Routines : public testing_support::WorldFixture {
protected:
    Host* host = GameObject::Create("host")->AddComponent<Host>();
};
}  // namespace

TEST_F(Routines, ResumptionToTheFrame) {
    struct Case {
        const char* what;
        Routine (*make)(Probe*);
        float timeScale;
        uint64_t framesLater;  // 0: never within 60 frames
    };
    const Case cases[] = {
        {"0.2 s of game time at 60 fps", [](Probe* p) { return WaitGame(p, 0.2f); }, 1.f, 12},
        {"next frame", [](Probe* p) { return WaitFrame(p); }, 1.f, 1},
        {"game time at time scale 0", [](Probe* p) { return WaitGame(p, 0.2f); }, 0.f, 0},
        {"real time at time scale 0", [](Probe* p) { return WaitReal(p, 0.2f); }, 0.f, 12},
        {"next frame at time scale 0", [](Probe* p) { return WaitFrame(p); }, 0.f, 1},
        {"zero seconds still waits a frame", [](Probe* p) { return WaitGame(p, 0.f); }, 1.f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Time::SetTimeScale(c.timeScale);
        RunFrames(3);
        Probe p;
        // The routine is started between frames, so its wait counts from the frame that ran last.
        uint64_t start = Time::frameCount();
        host->StartCoroutine(c.make(&p));
        RunFrames(60);
        if (c.framesLater == 0) {
            EXPECT_FALSE(p.finished);
        } else {
            ASSERT_TRUE(p.finished);
            EXPECT_EQ(p.resumedFrame - start, c.framesLater);
        }
        // At time scale 0 the game-time wait is still pending here. It points at p, which ends
        // with this pass of the loop, so it must be stopped now.
        host->StopAllCoroutines();
        Time::SetTimeScale(1.f);
    }
}

TEST_F(Routines, EndWithOwnerDeactivationOrDestructionButNotDisable) {
    Probe p;
    host->StartCoroutine(Counter(&p));
    RunFrames(2);
    // One step at the start and one for each of the two frames.
    EXPECT_EQ(p.steps, 3);
    host->SetEnabled(false);
    RunFrames(2);
    EXPECT_EQ(p.steps, 5) << "disabling the behaviour leaves its routines running";
    host->SetEnabled(true);
    host->gameObject->SetActive(false);
    RunFrames(2);
    EXPECT_EQ(p.steps, 5);
    // Deactivating the object removes its routines from the scheduler; they are not merely paused.
    EXPECT_EQ(world().scheduler().RunningCount(), 0u);

    host->gameObject->SetActive(true);
    Probe q;
    host->StartCoroutine(Counter(&q));
    Destroy(host->gameObject);
    RunFrames(3);
    // The single step is the one taken inside StartCoroutine. Once its owner is marked for
    // destruction, the routine is not resumed, even in the frame that frees the owner.
    EXPECT_EQ(q.steps, 1);
    EXPECT_EQ(world().scheduler().RunningCount(), 0u);
}

TEST_F(Routines, StopOneLeavesOthers) {
    Probe a, b;
    RoutineHandle ha = host->StartCoroutine(Counter(&a));
    host->StartCoroutine(Counter(&b));
    host->StopCoroutine(ha);
    EXPECT_FALSE(ha.IsRunning());
    RunFrames(2);
    // Stopping works at once: a keeps its first step and gets no other, while b has 1 + 2.
    EXPECT_EQ(a.steps, 1);
    EXPECT_EQ(b.steps, 3);
}

TEST_F(Routines, AwaitingAChildAndAnotherRoutine) {
    Probe p;
    uint64_t start = Time::frameCount();
    host->StartCoroutine(Parent(&p));
    RunFrames(13);
    ASSERT_TRUE(p.finished);
    EXPECT_EQ(p.steps, 2);
    EXPECT_EQ(p.resumedFrame - start, 12u) << "two 0.1 s children, back to back";

    Probe other, waiter;
    RoutineHandle h = host->StartCoroutine(WaitGame(&other, 0.5f));
    // The handle and the probe are passed as parameters because a coroutine keeps copies of its
    // parameters. Captures would live in the lambda object, which is gone when this statement
    // ends, long before the routine resumes.
    host->StartCoroutine([](RoutineHandle h, Probe* w) -> Routine {
        co_await WaitForRoutine(h);
        w->finished = true;
    }(h, &waiter));
    // 0.5 s is 30 frames, so nothing has ended after 29. In the 30th the awaited routine ends and
    // the waiting one goes on in that same frame.
    RunFrames(29);
    EXPECT_FALSE(waiter.finished);
    RunFrames(1);
    EXPECT_TRUE(other.finished);
    EXPECT_TRUE(waiter.finished);
}

TEST_F(Routines, StoppingParentStopsChild) {
    Probe p;
    RoutineHandle h = host->StartCoroutine(Parent(&p));
    // A child that is awaited counts as a routine of its own, and it is already running because
    // the parent's first step starts it.
    EXPECT_EQ(world().scheduler().RunningCount(), 2u);
    host->StopCoroutine(h);
    EXPECT_EQ(world().scheduler().RunningCount(), 0u);
    // More than twice the 12 frames the two children would have needed, so a child left running
    // would show up in steps.
    RunFrames(30);
    EXPECT_EQ(p.steps, 0);
}

TEST_F(Routines, ExceptionEndsOnlyThatRoutine) {
    Probe bad, good;
    host->StartCoroutine(Throws(&bad));
    host->StartCoroutine(Counter(&good));
    RunFrames(3);
    EXPECT_EQ(bad.steps, 1);
    // One step at the start and three in the frames, including the frame in which the other
    // routine threw.
    EXPECT_EQ(good.steps, 4);
    EXPECT_TRUE(log().Contains("routine failure", LogLevel::Error));
}

TEST_F(Routines, WaitUntilAndEndOfFrame) {
    bool flag = false;
    Probe p;
    host->StartCoroutine([](bool* f, Probe* p) -> Routine {
        co_await WaitUntil([f] { return *f; });
        p->resumedFrame = Time::frameCount();
        co_await EndOfFrame();
        p->finished = true;
    }(&flag, &p));
    RunFrames(5);
    // Still zero after five frames: a condition that stays false never lets the routine past its
    // first wait.
    EXPECT_EQ(p.resumedFrame, 0u);
    flag = true;
    RunFrames(1);
    EXPECT_EQ(p.resumedFrame, Time::frameCount());
    EXPECT_TRUE(p.finished) << "end of frame comes in the same frame";
}

TEST_F(Routines, DelayedCallsByName) {
    int calls = 0;
    host->Invoke("Require", 0.5f, [&] { ++calls; });
    // Adds 100 so that a cancelled call that ran anyway could not be mistaken for the other one.
    host->Invoke("Other", 0.5f, [&] { calls += 100; });
    EXPECT_TRUE(host->IsInvoking("Require"));
    host->CancelInvoke("Other");
    EXPECT_FALSE(host->IsInvoking("Other"));
    RunFrames(29);
    EXPECT_EQ(calls, 0);
    RunFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(host->IsInvoking());

    host->InvokeRepeating("Tick", 0.1f, 0.1f, [&] { ++calls; });
    // 31 frames hold five ticks, at frames 6, 12, 18, 24 and 30; the sixth would come at 36.
    RunFrames(31);
    EXPECT_EQ(calls, 1 + 5);
    // Without a name it cancels all of the host's delayed calls, the repeating one included.
    host->CancelInvoke();
    RunFrames(30);
    EXPECT_EQ(calls, 6);
}

namespace {
// A routine's local whose destructor starts routines: freeing the routine grows the slot table.
struct StartsMoreWhenFreed {
    Behaviour* host;
    Probe* probe;
    ~StartsMoreWhenFreed() {
        // Each Counter takes its first step right here, so freeing one guarded routine adds 64
        // steps at once.
        for (int i = 0; i < 64; ++i) host->StartCoroutine(Counter(probe));
    }
};
Routine Guarded(Behaviour* host, Probe* p) {
    // Lives inside the suspended routine. The loop below never ends, so the destructor runs when
    // the scheduler frees the routine.
    StartsMoreWhenFreed guard{host, p};
    for (;;) co_await NextFrame();
}
}  // namespace

TEST_F(Routines, AStoppedRoutineWhoseEndStartsOthersIsGoneAndTheOthersRun) {
    Probe p;
    RoutineHandle h = host->StartCoroutine(Guarded(host, &p));
    host->StopCoroutine(h);
    // The stop has to hold even though new routines were started while it was under way; the old
    // handle must not match one of them.
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(world().scheduler().RunningCount(), 64u);
    EXPECT_EQ(p.steps, 64);
    RunFrames(2);
    // One step at the start and two frames for each of the 64 routines: 192.
    EXPECT_EQ(p.steps, 64 * 3);
}

TEST_F(Routines, AHandleKeptFromAnotherWorldMatchesNoRoutineThere) {
    Probe mine;
    RoutineHandle kept = host->StartCoroutine(Counter(&mine));
    {
        // While this world lives, new objects go into it and handles are looked up in it. The
        // fixture's world takes over again when the block ends.
        World other;
        Probe theirs;
        auto* otherHost = GameObject::Create("other host")->AddComponent<Host>();
        // Like the kept one, this is the first routine of its world, so a handle that named no
        // more than a position could be taken for it.
        RoutineHandle live = otherHost->StartCoroutine(Counter(&theirs));
        EXPECT_FALSE(kept.IsRunning());
        otherHost->StopCoroutine(kept);
        EXPECT_TRUE(live.IsRunning()) << "stopping a foreign handle leaves this world's routine alone";
        other.RunFrames(1);
        EXPECT_EQ(theirs.steps, 2);
    }
    EXPECT_TRUE(kept.IsRunning());
    RunFrames(1);
    // One step at the start and one for this frame; the frame run by the other world did not move
    // this routine on.
    EXPECT_EQ(mine.steps, 2);
}

namespace {
// The frame each kind of wait ended in, and the frame it was made in.
struct Waits {
    // Zero means that the wait has not ended, or, for made, that the waits were never started.
    uint64_t made = 0, nextFrame = 0, seconds = 0, realtime = 0, invokeNow = 0, invokeLater = 0, tween = 0;
};
enum class Wait { NextFrame, Seconds, Realtime };
// Goes through the one wait asked for and then notes the frame it came back in.
Routine Mark(uint64_t* at, Wait wait) {
    if (wait == Wait::NextFrame) co_await NextFrame();
    if (wait == Wait::Seconds) co_await WaitForSeconds(0.2f);
    if (wait == Wait::Realtime) co_await WaitForSecondsRealtime(0.2f);
    *at = Time::frameCount();
}
void StartWaits(Behaviour* host, Waits* w) {
    // Noted before anything is started, so that the six waits are all measured from the same
    // frame.
    w->made = Time::frameCount();
    host->StartCoroutine(Mark(&w->nextFrame, Wait::NextFrame));
    host->StartCoroutine(Mark(&w->seconds, Wait::Seconds));
    host->StartCoroutine(Mark(&w->realtime, Wait::Realtime));
    host->Invoke("now", 0.f, [w] { w->invokeNow = Time::frameCount(); });
    host->Invoke("later", 0.2f, [w] { w->invokeLater = Time::frameCount(); });
    TweenTimers::Float(0.f, 1.f, 0.2f, [](float) {}).OnComplete([w] { w->tween = Time::frameCount(); });
}

// Runs its action once, from whichever of its hooks is armed.
class PhaseProbe : public Behaviour, public IPointerDownHandler {
public:
    enum class Hook { Start, FixedUpdate, Trigger, PointerDown, Update, LateUpdate };
    Hook hook = Hook::Update;
    std::function<void()> action;
    void OnPointerDown(PointerEventData&) override { Fire(Hook::PointerDown); }

protected:
    void Start() override { Fire(Hook::Start); }
    void FixedUpdate() override { Fire(Hook::FixedUpdate); }
    void OnTriggerEnter(Collider*) override { Fire(Hook::Trigger); }
    void Update() override { Fire(Hook::Update); }
    void LateUpdate() override { Fire(Hook::LateUpdate); }

private:
    void Fire(Hook h) {
        // Hooks that are not armed fall through. The flag is set before the action is called, so a
        // hook that comes round again finds the probe already spent.
        if (h != hook || fired) return;
        fired = true;
        action();
    }
    bool fired = false;
};

// An outside service that hands its answers to the game in the input phase.
class ServiceQueue : public WorldSystem {
public:
    std::function<void()> pending;
    void Input() override {
        // The callback is taken out before it is called: it runs once, and one that it sets while
        // running is kept for the next frame.
        if (auto fn = std::exchange(pending, nullptr)) fn();
    }
};
}  // namespace

TEST_F(Routines, AWaitCountsFromTheFrameItIsMadeInWhateverThePhase) {
    using Hook = PhaseProbe::Hook;
    using Action = std::function<void()>;
    // The fields are set after AddComponent, which is early enough because Start and the later
    // hooks wait for the next frame. Awake would be too early and is not among the choices.
    auto probe = [](Hook hook, Action action, GameObject* on = nullptr) {
        auto* p = (on ? on : GameObject::Create("probe"))->AddComponent<PhaseProbe>();
        p->hook = hook;
        p->action = std::move(action);
    };
    struct Case {
        const char* phase;
        std::function<void(Action)> arm;  // makes the action run once in that phase
    };
    const Case cases[] = {
        {"Start", [&](Action a) { probe(Hook::Start, a); }},
        {"FixedUpdate", [&](Action a) { probe(Hook::FixedUpdate, a); }},
        {"a trigger event",
         [&](Action a) {
             GameObject::Create("zone")->AddComponent<BoxCollider>()->isTrigger = true;
             GameObject* body = GameObject::Create("body");
             body->AddComponent<SphereCollider>();
             body->AddComponent<Rigidbody>()->isKinematic = true;
             // The probe sits on the moving body, which gets the trigger event at the first fixed
             // step.
             probe(Hook::Trigger, a, body);
         }},
        {"a UI event",
         [&](Action a) {
             GameObject* canvas = GameObject::CreateWith<RectTransform>("canvas");
             canvas->AddComponent<Canvas>();
             GameObject* image = GameObject::CreateWith<RectTransform>("image", canvas->transform);
             static_cast<RectTransform*>(image->transform)->sizeDelta = {4000.f, 4000.f};
             image->AddComponent<Image>();
             probe(Hook::PointerDown, a, image);
             // The pointer object is gone before a frame runs; the tap must still reach the image
             // in the next input phase.
             ScriptedPointer().Tap(100.f, 100.f);
         }},
        {"an outside service's callback",
         [&](Action a) { world().GetOrAddSystem<ServiceQueue>().pending = a; }},
        {"Update", [&](Action a) { probe(Hook::Update, a); }},
        {"a routine",
         [&](Action a) {
             host->StartCoroutine([](Action a) -> Routine {
                 co_await NextFrame();
                 a();
             }(a));
         }},
        {"a delayed call", [&](Action a) { host->Invoke("arm", 0.05f, a); }},
        {"a tween callback", [&](Action a) { TweenTimers::DelayedCall(0.05f, a, false); }},
        {"LateUpdate", [&](Action a) { probe(Hook::LateUpdate, a); }},
        {"the end of the frame",
         [&](Action a) {
             host->StartCoroutine([](Action a) -> Routine {
                 co_await EndOfFrame();
                 a();
             }(a));
         }},
        {"between frames", [&](Action a) { a(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        // Moves the frame count past zero, so that zero can stand for "never" in the checks below.
        RunFrames(3);
        Waits w;
        c.arm([this, &w] { StartWaits(host, &w); });
        // Leaves room for the slowest case: a delayed call or tween takes 3 frames to run the
        // action, and the waits then need 12 more.
        RunFrames(40);
        ASSERT_NE(w.made, 0u);
        // 0.2 s at 60 frames a second is 12 frames; nothing made in a frame ends in that frame.
        EXPECT_EQ(w.nextFrame - w.made, 1u);
        EXPECT_EQ(w.seconds - w.made, 12u);
        EXPECT_EQ(w.realtime - w.made, 12u);
        // A delay of zero is still a frame, even when the call is made in a phase that comes
        // before the delayed calls.
        EXPECT_EQ(w.invokeNow - w.made, 1u);
        EXPECT_EQ(w.invokeLater - w.made, 12u);
        EXPECT_EQ(w.tween - w.made, 12u) << "a tween made at the same moment";
        // Destroys what the case set up but spares the host, which the next case needs. The
        // objects go in the first of the three frames that open the next pass.
        for (GameObject* root : std::vector<GameObject*>(world().activeScene().roots))
            if (root != host->gameObject) Destroy(root);
    }
}
