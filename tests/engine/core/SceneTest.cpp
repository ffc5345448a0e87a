/*
 * Runs scene loads, template instantiation, transform parenting and integer random ranges, and
 * checks the results from outside. The scene tests share a fixture that registers two scene
 * builders. A load asked for there is only queued, so a frame must run before the active scene,
 * its roots or the notifications change. One behaviour counts Start and OnDestroy calls in statics
 * that the fixture sets back to zero, and another asks for loads from inside its own hooks and
 * writes to a log the test owns. The transform test makes its own world, and the random test needs
 * none.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {
class Marker : public Behaviour {
public:
    // Static, so the count can still be read once the objects that raised it are gone.
    static inline int destroyed = 0;
    static inline int started = 0;
    int configured = 0;
    // Stays -1 until Awake runs. A 0 would mean that Awake ran before the builder set a value.
    int seenInAwake = -1;

protected:
    void Awake() override { seenInAwake = configured; }
    void Start() override { ++started; }
    void OnDestroy() override { ++destroyed; }
};

class Scenes : public testing_support::WorldFixture {
protected:
    // A new fixture is made for each test, but the statics live as long as the process, so counts
    // from an earlier test would leak in without this reset.
    Scenes() {
        Marker::destroyed = 0;
        Marker::started = 0;
        // One root with a Marker: tearing this scene down raises destroyed by one. The other scene
        // has two bare roots, so it adds nothing to that count.
        SceneManager::RegisterScene("test.A",
                                    [](Scene&) { GameObject::Create("a1")->AddComponent<Marker>(); });
        SceneManager::RegisterScene("test.B", [](Scene&) {
            GameObject::Create("b1");
            GameObject::Create("b2");
        });
    }
};
}  // namespace

TEST_F(Scenes, LoadsApplyAtTheFrameBoundaryWithNotifications) {
    std::vector<std::string> events;
    SceneManager::AddSceneLoaded([&](Scene& s, LoadSceneMode m) {
        events.push_back("loaded " + s.name + (m == LoadSceneMode::Additive ? " additive" : ""));
    });
    SceneManager::AddSceneUnloaded([&](Scene& s) { events.push_back("unloaded " + s.name); });

    SceneManager::LoadScene("test.A");
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Untitled") << "nothing happens before the frame ends";
    RunFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "test.A");
    ASSERT_EQ(SceneManager::GetActiveScene()->GetRootGameObjects().size(), 1u);

    SceneManager::LoadScene("test.B", LoadSceneMode::Additive);
    RunFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "test.A") << "an additive load keeps the active scene";
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    ASSERT_NE(SceneManager::GetSceneByName("test.B"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("test.B")->roots.size(), 2u);

    // The mode defaults to a single load, so both loaded scenes go first, in the order they were
    // loaded, and then a new test.B is built. Being loaded already does not spare the old test.B.
    SceneManager::LoadScene("test.B");
    RunFrames(1);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(Marker::destroyed, 1);
    EXPECT_EQ(events,
              (std::vector<std::string>{"unloaded Untitled", "loaded test.A", "loaded test.B additive",
                                        "unloaded test.A", "unloaded test.B", "loaded test.B"}));
}

TEST_F(Scenes, SurvivingObjectsOutliveSingleLoads) {
    SceneManager::LoadScene("test.A");
    RunFrames(1);
    GameObject* keeper = GameObject::Create("keeper");
    GameObject* child = GameObject::Create("child", keeper->transform);
    // The Marker sits on the child, not on the object handed to DontDestroyOnLoad, so a survivor
    // that lost its subtree would show up in the destroyed count.
    child->AddComponent<Marker>();
    DontDestroyOnLoad(keeper);
    // The handle can be tested after the load, which a raw pointer to a destroyed object could
    // not.
    Ref<GameObject> k = keeper;
    SceneManager::LoadScene("test.B");
    RunFrames(1);
    ASSERT_TRUE(k);
    EXPECT_TRUE(k->scene()->persistent);
    // Two Markers were alive, the one on a1 and the one on the child, so a count of 2 would mean
    // the child went too.
    EXPECT_EQ(Marker::destroyed, 1) << "only the scene's own marker went";
    SceneManager::LoadScene("test.A");
    RunFrames(1);
    EXPECT_TRUE(k);
}

TEST_F(Scenes, UnknownSceneIsLoggedAndIgnored) {
    SceneManager::LoadScene("test.Missing");
    RunFrames(1);
    EXPECT_TRUE(log().Contains("no scene named 'test.Missing'", LogLevel::Error));
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Untitled");
}

TEST_F(Scenes, TemplatesWakeAfterTheBuildAndStartBeforeFirstUpdate) {
    Templates::Register("test.Thing", [](Transform* parent) {
        GameObject* go = GameObject::Create("thing", parent);
        // The value is set after AddComponent returns. If Awake ran inside that call it would
        // record 0, so Instantiate has to hold it back until the builder is done.
        go->AddComponent<Marker>()->configured = 7;
        return go;
    });
    GameObject* parent = GameObject::Create("parent");
    GameObject* t = Instantiate("test.Thing", parent->transform);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->transform->parent(), parent->transform);
    EXPECT_EQ(t->GetComponent<Marker>()->seenInAwake, 7) << "Awake sees what the builder set";
    EXPECT_EQ(Marker::started, 0);
    RunFrames(1);
    EXPECT_EQ(Marker::started, 1);
    // An unregistered name gives null instead of an empty object.
    EXPECT_EQ(Instantiate("test.Nothing"), nullptr);
}

TEST(Transforms, ParentingKeepsOrResetsWorldPosition) {
    World world;
    GameObject* p = GameObject::Create("p");
    p->transform->SetPosition({10.f, 0.f, 0.f});
    p->transform->SetRotation(Quaternion::Euler(0.f, 90.f, 0.f));
    p->transform->SetLocalScale({2.f, 2.f, 2.f});
    GameObject* c = GameObject::Create("c");
    c->transform->SetPosition({10.f, 0.f, 4.f});
    // With true the world position is kept and the local one worked out anew. The child lies 4
    // along z from p, so its local position becomes about (-2, 0, 0): scale makes that -4 along x,
    // and the turn makes it +4 along z.
    c->transform->SetParent(p->transform, true);
    Vector3 w = c->transform->position();
    EXPECT_NEAR(w.x, 10.f, 1e-4f);
    EXPECT_NEAR(w.z, 4.f, 1e-4f);
    Vector3 back = p->transform->InverseTransformPoint(p->transform->TransformPoint({1.f, 2.f, 3.f}));
    EXPECT_NEAR(back.x, 1.f, 1e-4f);
    EXPECT_NEAR(back.y, 2.f, 1e-4f);
    EXPECT_NEAR(back.z, 3.f, 1e-4f);
    GameObject* d = GameObject::Create("d");
    d->transform->SetLocalPosition({1.f, 0.f, 0.f});
    // With false the local values are kept, so the object jumps in the world.
    d->transform->SetParent(p->transform, false);
    EXPECT_EQ(d->transform->localPosition(), (Vector3{1.f, 0.f, 0.f}));
    // Rotated 90 degrees about y and scaled 2: local +x lands at world -z.
    EXPECT_NEAR(d->transform->position().z, -2.f, 1e-4f);
    LogCapture capture;
    // The next call is expected to log an error. The echo is off just for it, while the capture
    // still receives the text.
    Log::SetEchoToStderr(false);
    // d already hangs under p, so this would close a loop and any walk up the parents would never
    // end.
    p->transform->SetParent(d->transform);
    Log::SetEchoToStderr(true);
    EXPECT_EQ(p->transform->parent(), nullptr) << "a cycle is refused";
    EXPECT_TRUE(capture.Contains("cannot become a child", LogLevel::Error));
}

TEST(RandomGenerator, IntegerRangeStaysInBoundsAndCoversEveryValue) {
    // A fixed seed repeats the same draws on each run, so the coverage check below cannot fail by
    // chance.
    RandomGenerator g(42);
    for (auto [lo, hi] :
         {std::pair{0, 3}, std::pair{-5, 5}, std::pair{7, 8}, std::pair{INT32_MIN, INT32_MAX}}) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = g.Range(lo, hi);
            EXPECT_TRUE(v >= lo && v < hi) << v;
            seen.insert(v);
        }
        // Widened before subtracting, because INT32_MAX - INT32_MIN is 4294967295 and overflows an
        // int. Coverage is asked of narrow ranges alone: 2000 draws can fill 10 values but not the
        // full range.
        if (static_cast<int64_t>(hi) - lo <= 10) {
            EXPECT_EQ(seen.size(), static_cast<size_t>(hi - lo));
        }
    }
    EXPECT_EQ(g.Range(4, 4), 4) << "an empty range gives its lower end";
}

namespace {
// Loads a scene at once from one of its hooks; counts the updates and the end of its neighbour.
class Loader : public Behaviour {
public:
    enum class From { Nowhere, Update, Pause, Awake };
    static inline From from = From::Nowhere;
    // Update and OnDestroy use this without a null check, so it must point at a live log for as
    // long as a Loader exists.
    static inline std::vector<std::string>* log = nullptr;

protected:
    void Awake() override {
        if (from == From::Awake) Load();
    }
    void Update() override {
        log->push_back(name() + ".Update");
        if (from == From::Update) Load();
    }
    void OnApplicationPause(bool) override {
        if (from == From::Pause) Load();
    }
    void OnDestroy() override { log->push_back(name() + ".OnDestroy"); }

private:
    void Load() {
        // Both objects share the static from, so without this test the second would ask for a load
        // too.
        if (name() != "first") return;
        World& w = World::Current();
        w.LoadSceneNow("test.B", LoadSceneMode::Single);
        // Written right after the request: test.A here shows that the call returned without
        // switching scenes.
        log->push_back("load asked, active " + w.activeScene().name);
    }
};
}  // namespace

TEST_F(Scenes, ALoadAskedForFromAHookWaitsForTheFrameBoundary) {
    struct Case {
        const char* what;
        Loader::From from;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"from Update, with a behaviour still to update",
         Loader::From::Update,
         {"first.Update", "load asked, active test.A", "second.Update", "first.OnDestroy",
          "second.OnDestroy"}},
        // The paused frame runs no update, but still applies the load at its end.
        {"from the pause hook, with a behaviour still to hear it",
         Loader::From::Pause,
         {"load asked, active test.A", "first.OnDestroy", "second.OnDestroy"}},
        {"from Awake at the end of a build, with a behaviour still to wake",
         Loader::From::Awake,
         {"load asked, active test.A", "first.Update", "second.Update", "first.OnDestroy",
          "second.OnDestroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before ended in test.B, so each one loads test.A again to start alike.
        SceneManager::LoadScene("test.A");
        RunFrames(1);
        std::vector<std::string> log;
        Loader::log = &log;
        Loader::from = c.from;
        {
            // Awake is held back until this scope closes, so both objects exist before the first
            // one wakes and, in the Awake case, asks for the load.
            BuildScope build;
            GameObject::Create("first")->AddComponent<Loader>();
            GameObject::Create("second")->AddComponent<Loader>();
        }
        if (c.from == Loader::From::Update) RunFrames(1);  // both start; the first loads
        if (c.from == Loader::From::Pause) world().SetApplicationPaused(true);
        // In the Awake case the load is already waiting when this frame begins, yet both objects
        // still update once before it is applied.
        if (c.from != Loader::From::Update) RunFrames(1);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(SceneManager::GetActiveScene()->name, "test.B");
        Loader::from = Loader::From::Nowhere;
        Loader::log = nullptr;
        // A world left paused would run no updates in the next case, and its expected Update
        // entries would be missing.
        world().SetApplicationPaused(false);
    }
}
