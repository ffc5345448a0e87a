/*
 * Checks when a behaviour's hooks run and how long objects and their handles live. Recorder
 * components append "id.Hook" to the shared g_calls list while RunFrames drives the world, and the
 * tests compare that list with the expected order. Meddler does the reverse: it changes the world
 * from inside its own hooks, to show that creating, hiding or destroying objects there holds up.
 * Most tests build their objects, run a frame to get the first hooks out of the way, clear the
 * list and then look at the frame of interest. Destruction is deferred, so its effects are checked
 * after a further frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {
// Shared by all recorders, so that calls on different objects land in one sequence. It outlives a
// single test, which is why the fixture's constructor empties it.
std::vector<std::string> g_calls;

// Start and Update write their entry before they run the callback, so the entry is there even when
// the callback throws, and anything the callback causes is listed after it.
class Recorder : public Behaviour {
public:
    std::string id;
    std::function<void(Recorder*)> onUpdate;
    std::function<void(Recorder*)> onStart;
    // One switch for all recorders. While it is off, the expected lists need not say how many
    // fixed steps fell into a frame.
    static inline bool recordFixed = false;

protected:
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void Start() override {
        g_calls.push_back(id + ".Start");
        if (onStart) onStart(this);
    }
    void FixedUpdate() override {
        if (recordFixed) g_calls.push_back(id + ".FixedUpdate");
    }
    void Update() override {
        g_calls.push_back(id + ".Update");
        if (onUpdate) onUpdate(this);
    }
    void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

// Inside a build, so that the id is set before Awake records it.
Recorder* MakeRecorder(const std::string& id, Transform* parent = nullptr) {
    BuildScope build;
    GameObject* go = GameObject::Create(id, parent);
    auto* r = go->AddComponent<Recorder>();
    r->id = id;
    return r;
}

class Lifecycle : public testing_support::WorldFixture {
protected:
    Lifecycle() {
        g_calls.clear();
        Recorder::recordFixed = false;
    }
};
}  // namespace

TEST_F(Lifecycle, OrderAcrossParentAndChildrenInsideABuild) {
    {
        // MakeRecorder opens a build of its own inside this one. The end of an inner build must
        // not release the hooks; they wait for this outer scope to close.
        BuildScope build;
        Recorder* p = MakeRecorder("p");
        MakeRecorder("c1", p->transform);
        MakeRecorder("c2", p->transform);
        EXPECT_TRUE(g_calls.empty()) << "hooks wait for the end of the build";
    }
    // Waking goes object by object, Awake with its OnEnable, parent before children. The frame
    // phases further down go the other way: one hook runs on all three objects before the next
    // hook begins.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "c1.Awake", "c1.OnEnable",
                                                 "c2.Awake", "c2.OnEnable"}));
    g_calls.clear();
    Recorder::recordFixed = true;
    // 0.02 s frames: exactly one fixed step each.
    RunFrames(1, 0.02);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"p.Start", "c1.Start", "c2.Start", "p.FixedUpdate", "c1.FixedUpdate",
                                        "c2.FixedUpdate", "p.Update", "c1.Update", "c2.Update",
                                        "p.LateUpdate", "c1.LateUpdate", "c2.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectsCreatedAndDestroyedDuringUpdate) {
    Recorder* a = MakeRecorder("a");
    Recorder* b = MakeRecorder("b");
    RunFrames(1);
    g_calls.clear();
    Ref<Recorder> bRef = b;
    Ref<Recorder> created;
    a->onUpdate = [&](Recorder*) {
        // The check keeps a repeated call from making a second object. Destroy marks b straight
        // away, which is enough to keep b out of the rest of this frame's updates.
        if (!created) created = MakeRecorder("n");
        Destroy(b->gameObject);
    };
    RunFrames(1);
    // b was destroyed before its turn: no Update or LateUpdate; the new object starts next frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Update", "n.Awake", "n.OnEnable", "a.LateUpdate",
                                                 "b.OnDisable", "b.OnDestroy"}));
    EXPECT_FALSE(bRef) << "handles go empty at the end of the frame";
    ASSERT_TRUE(created);
    g_calls.clear();
    // The callback still holds the raw pointer b, which was freed at the end of the last frame, so
    // it has to go before another frame runs.
    a->onUpdate = nullptr;
    RunFrames(1);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"n.Start", "a.Update", "n.Update", "a.LateUpdate", "n.LateUpdate"}));
}

TEST_F(Lifecycle, HandleReadsLiveUntilTheFrameEndsAndEmptyAfter) {
    Recorder* r = MakeRecorder("r");
    Ref<GameObject> go = r->gameObject;
    Ref<Transform> t = r->transform;
    Destroy(r->gameObject);
    // A marked object stays readable through its handles for the rest of the frame; IsDestroying
    // is how code can tell it from a live one.
    EXPECT_TRUE(go) << "destruction is deferred";
    EXPECT_TRUE(go->IsDestroying());
    RunFrames(1);
    EXPECT_FALSE(go);
    EXPECT_FALSE(t);
    // A new object reusing the freed slot does not answer the old handle.
    GameObject* fresh = GameObject::Create("fresh");
    EXPECT_FALSE(go);
    EXPECT_EQ(Ref<GameObject>(fresh).get(), fresh);
}

// The child is marked twice, first by itself and then along with its parent, yet its destroy hook
// must run a single time.
TEST_F(Lifecycle, DestroyTakesChildrenAndHooksRunOnceWhenBothAreDestroyed) {
    Recorder* p = MakeRecorder("p");
    Recorder* c = MakeRecorder("c", p->transform);
    RunFrames(1);
    g_calls.clear();
    Ref<Recorder> child = c;
    Destroy(c->gameObject);
    Destroy(p->gameObject);
    RunFrames(1);
    EXPECT_FALSE(child);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "c.OnDestroy"), 1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "p.OnDestroy"), 1);
}

TEST_F(Lifecycle, DeactivationDisablesSubtreeAndReactivationEnablesIt) {
    Recorder* p = MakeRecorder("p");
    Recorder* c = MakeRecorder("c", p->transform);
    RunFrames(1);
    g_calls.clear();
    p->gameObject->SetActive(false);
    // Hiding the parent leaves the child's own flag set. That flag is what brings the child back
    // when the parent is shown again, with no call on the child.
    EXPECT_FALSE(c->gameObject->activeInHierarchy());
    EXPECT_TRUE(c->gameObject->activeSelf());
    RunFrames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    g_calls.clear();
    p->gameObject->SetActive(true);
    // No frame runs between SetActive and this check: the enable hooks are called from within
    // SetActive, parent first.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(Lifecycle, CreatedInactiveWakesOnFirstActivation) {
    GameObject* go = GameObject::Create("x");
    // Has to come before AddComponent. On an active object outside a build, the component would
    // wake at once, before its id is set.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->id = "x";  // set before Awake: an inactive object wakes only when activated
    RunFrames(1);
    EXPECT_TRUE(g_calls.empty());
    go->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"x.Awake", "x.OnEnable", "x.Start", "x.Update", "x.LateUpdate"}));
}

TEST_F(Lifecycle, ThrowingHookIsLoggedAndOthersStillRun) {
    Recorder* a = MakeRecorder("a");
    MakeRecorder("b");
    // a was made first and so updates first; finding b.Update in the list shows that the loop went
    // on after the exception.
    a->onUpdate = [](Recorder*) { throw std::runtime_error("boom"); };
    RunFrames(1);
    EXPECT_TRUE(log().Contains("boom", LogLevel::Error));
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "b.Update"), g_calls.end());
}

TEST_F(Lifecycle, ComponentLookupsAcrossHierarchy) {
    Recorder* p = MakeRecorder("p");
    Recorder* c = MakeRecorder("c", p->transform);
    Recorder* g = MakeRecorder("g", c->transform);
    // Both searches begin with the object itself, so p finds its own recorder and so does g.
    EXPECT_EQ(p->GetComponentInChildren<Recorder>(), p);
    EXPECT_EQ(g->GetComponentInParent<Recorder>(), g);
    // Hiding c takes g out of the default search as well, which leaves p alone; passing true
    // counts all three again.
    c->gameObject->SetActive(false);
    EXPECT_EQ(p->GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(p->GetComponentsInChildren<Recorder>(true).size(), 3u);
    EXPECT_EQ(FindObjectOfType<Recorder>(), p);
    EXPECT_EQ(p->transform->Find("c/g"), g->transform);
}

namespace {
// Does something to the world from inside one of its own hooks.
class Meddler : public Behaviour {
public:
    // Each callback may be left empty, in which case its hook does nothing.
    std::function<void(Meddler*)> awake, enable, destroy, update, disable;

protected:
    void Awake() override {
        if (awake) awake(this);
    }
    void OnEnable() override {
        if (enable) enable(this);
    }
    void Update() override {
        if (update) update(this);
    }
    void OnDisable() override {
        if (disable) disable(this);
    }
    void OnDestroy() override {
        if (destroy) destroy(this);
    }
};

Meddler* MakeMeddler(const char* name, std::function<void(Meddler*)> setup) {
    // The setup runs inside the build, so callbacks for Awake and OnEnable are in place before
    // those hooks are called.
    BuildScope build;
    auto* m = GameObject::Create(name)->AddComponent<Meddler>();
    setup(m);
    return m;
}
}  // namespace

TEST_F(Lifecycle, HooksThatCreateOrDestroyAreSafe) {
    Ref<GameObject> spawned, victim;
    victim = GameObject::Create("victim");
    // Destroys itself while waking: never updated, gone at the frame's end.
    Ref<Meddler> selfDestroying =
        MakeMeddler("self", [](Meddler* m) { m->awake = [](Meddler* me) { Destroy(me->gameObject); }; });
    // Creates an object and destroys another from its destroy hook.
    Meddler* chain = MakeMeddler("chain", [&](Meddler* m) {
        // Runs during a frame's end, long after the setup has returned; it refers to the test's
        // own handles, which outlive both frames.
        m->destroy = [&](Meddler*) {
            spawned = GameObject::Create("spawned");
            Destroy(victim.get());
        };
    });
    // Hides itself when enabled: ends inactive.
    Meddler* shy = MakeMeddler(
        "shy", [](Meddler* m) { m->enable = [](Meddler* me) { me->gameObject->SetActive(false); }; });
    // Destroys itself during its own update, twice over.
    Ref<Meddler> twice = MakeMeddler("twice", [](Meddler* m) {
        m->update = [](Meddler* me) {
            // The second call finds an object that is already marked and must change nothing.
            Destroy(me->gameObject);
            Destroy(me->gameObject);
        };
    });
    RunFrames(1);
    EXPECT_FALSE(selfDestroying);
    EXPECT_FALSE(twice);
    EXPECT_FALSE(shy->gameObject->activeSelf());
    // The first frame dealt with the other three meddlers. The chain gets a frame of its own, so
    // that what its destroy hook makes and destroys can be judged at the end of that same frame.
    Destroy(chain->gameObject);
    RunFrames(1);
    EXPECT_TRUE(spawned) << "an object made in a destroy hook lives on";
    EXPECT_FALSE(victim) << "an object destroyed from a destroy hook goes in the same frame";
}

TEST_F(Lifecycle, DeactivatingAnotherDuringUpdateSkipsItsUpdateThisFrame) {
    Recorder* a = MakeRecorder("a");
    Recorder* b = MakeRecorder("b");
    RunFrames(1);
    g_calls.clear();
    a->onUpdate = [&](Recorder*) { b->gameObject->SetActive(false); };
    RunFrames(1);
    // SetActive takes effect at once, so b.OnDisable stands between a's two hooks. A deferred
    // destroy would have put it after a.LateUpdate.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Update", "b.OnDisable", "a.LateUpdate"}));
}

namespace {
// Objects reachable from the loaded scenes' roots.
size_t Reachable(const Transform* t) {
    // Starts at one to count the object itself; a leaf therefore gives 1, and a parent with two
    // leaves gives 3.
    size_t n = 1;
    for (const Transform* c : t->children()) n += Reachable(c);
    return n;
}
// Compared with the world's own object count: an object that was freed but still listed, or left
// behind without a root, makes the two numbers differ.
size_t ReachableObjects(const World& w) {
    size_t n = 0;
    for (auto& s : w.scenes())
        for (GameObject* root : s->roots) n += Reachable(root->transform);
    return n;
}
// Keeps the entries that begin with the id and a dot, in their order. The dot stops "s" from
// matching a longer id that starts with the same letter.
std::vector<std::string> CallsOf(const std::string& id) {
    std::vector<std::string> out;
    for (auto& c : g_calls)
        if (c.rfind(id + ".", 0) == 0) out.push_back(c);
    return out;
}
}  // namespace

// What hangs under a destroyed object when the frame ends goes with it, whenever it got there; an
// object marked with its parent still goes when it is moved out. "s" is the one that must go.
TEST_F(Lifecycle, TheFrameEndFreesEveryMarkedObjectWithWhatHangsUnderItThen) {
    // Each case decides which of the objects carries the id "s": the one its action makes, the
    // child or the outsider. CallsOf can then follow that one through the frame.
    struct Case {
        const char* what;
        // Done in the parent's Update right after it destroyed itself; gives "s".
        Recorder* (*act)(Recorder* parent, Recorder* child, Recorder* outsider);
        const char* childId;
        const char* outsiderId;
        std::vector<std::string> hooks;  // of "s", in the frame of the destroy
    };
    const Case cases[] = {
        {"a child made under the doomed parent",
         [](Recorder* p, Recorder*, Recorder*) { return MakeRecorder("s", p->transform); },
         "c",
         "o",
         {"s.Awake", "s.OnEnable", "s.OnDisable", "s.OnDestroy"}},
        {"an object moved under the doomed parent",
         [](Recorder* p, Recorder*, Recorder* o) {
             // The outsider was not marked when its new parent was, so it still gets its updates
             // this frame. It is freed because of where it hangs when the frame ends.
             o->transform->SetParent(p->transform);
             return o;
         },
         "c",
         "s",
         {"s.Update", "s.LateUpdate", "s.OnDisable", "s.OnDestroy"}},
        {"a component added to the doomed parent",
         [](Recorder* p, Recorder*, Recorder*) {
             // The id must be set before Awake records it, as in MakeRecorder.
             BuildScope build;
             Recorder* r = p->gameObject->AddComponent<Recorder>();
             r->id = "s";
             return r;
         },
         "c",
         "o",
         {"s.Awake", "s.OnEnable", "s.OnDisable", "s.OnDestroy"}},
        {"a marked child moved out of the doomed parent",
         [](Recorder*, Recorder* c, Recorder*) {
             // The child was marked together with its parent before the move, and the mark stays
             // with it: no update runs for it, and it is freed although it now hangs under no one.
             c->transform->SetParent(nullptr);
             return c;
         },
         "s",
         "o",
         {"s.OnDisable", "s.OnDestroy"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Recorder* p = MakeRecorder("p");
        Recorder* c = MakeRecorder(k.childId, p->transform);
        Recorder* o = MakeRecorder(k.outsiderId);
        // Gets Awake, OnEnable and Start out of the way, so that the list holds just the frame of
        // the destroy.
        RunFrames(1);
        g_calls.clear();
        Ref<Recorder> subject;
        bool acted = false;
        p->onUpdate = [&](Recorder* self) {
            if (std::exchange(acted, true)) return;
            Destroy(self->gameObject);
            subject = k.act(self, c, o);
        };
        RunFrames(1);
        ASSERT_TRUE(acted);
        EXPECT_EQ(CallsOf("s"), k.hooks);
        EXPECT_FALSE(subject) << "freed at the end of the frame";
        EXPECT_EQ(world().ObjectCount(), ReachableObjects(world())) << "the frame lists hold what lives";
        g_calls.clear();
        RunFrames(1);  // walks the frame lists again
        EXPECT_TRUE(CallsOf("s").empty());
        // Clears the scene for the next case. The loop goes over a copy, so a change to the
        // scene's own list of roots cannot upset it.
        for (GameObject* root : std::vector<GameObject*>(world().activeScene().roots)) Destroy(root);
        RunFrames(1);
    }
}

TEST_F(Lifecycle, AHandleToAFreedObjectIsLikeAnEmptyOne) {
    GameObject* gone = GameObject::Create("gone");
    Ref<GameObject> stale = gone;
    Ref<GameObject> live = GameObject::Create("live");
    Destroy(gone);
    RunFrames(1);
    // A handle whose object is gone compares equal to null and to an empty handle, so code may
    // test it either way.
    EXPECT_TRUE(stale == nullptr);
    EXPECT_TRUE(stale == Ref<GameObject>());
    EXPECT_FALSE(stale == live);
    EXPECT_TRUE(live == Ref<GameObject>(live.get()));
    EXPECT_FALSE(live == Ref<GameObject>());
#ifndef NDEBUG
    // Both ways of reaching through a stale handle must stop the program with a message in builds
    // without NDEBUG. EXPECT_DEATH runs the statement in a child process, so the test itself goes
    // on.
    EXPECT_DEATH((void)stale->name.size(), "freed or missing");
    EXPECT_DEATH((void)(*stale).name.size(), "freed or missing");
#endif
}
