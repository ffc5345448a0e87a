/*
 * Checks that the object pool hands out instances of registered templates, takes them back and
 * reuses them in a clean state. Spawn takes a waiting instance or builds one from the template;
 * Despawn deactivates it and keeps it for the next Spawn of the same name. Handlers on the
 * instance hear of both steps, and the tests watch this through a counter component and the pool's
 * own counts. Destroyed instances, foreign objects, unknown names and an effect that returns
 * itself are the edge cases.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ObjectPool.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

// Stands for a component with state of its own: hits must not leak into the next use, so it is
// cleared on despawn, while the two call counters run on across uses.
class PooledCounter : public Behaviour, public PoolItemHandler {
public:
    int hits = 0;
    int spawned = 0;
    int despawned = 0;
    void OnSpawned() override { ++spawned; }
    void OnDespawned() override {
        ++despawned;
        hits = 0;
    }
};

class ObjectPoolTest : public testing_support::WorldFixture {
protected:
    // Runs once for all tests of the suite, so the registration has to serve every test's world.
    static void SetUpTestSuite() {
        Templates::Register("PoolTest/Spark", [](Transform* parent) {
            GameObject* go = GameObject::Create("Spark", parent);
            go->transform->SetLocalScale({2.f, 2.f, 2.f});
            auto* ps = go->AddComponent<ParticleSystem>();
            ps->loop = false;
            ps->duration = 0.2f;
            ps->startLifetime = 0.1f;
            // The counter sits on a child, so the spawn and despawn calls must reach below the
            // root of the instance.
            GameObject::Create("Glow", go->transform)->AddComponent<PooledCounter>();
            return go;
        });
    }
};

TEST_F(ObjectPoolTest, DespawnedObjectIsReusedWithAFreshTransform) {
    ObjectPool& pool = ObjectPool::Current();
    GameObject* parent = GameObject::Create("Parent");
    GameObject* a =
        pool.Spawn("PoolTest/Spark", {1.f, 2.f, 3.f}, Quaternion::Euler(0.f, 90.f, 0.f), parent->transform);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(pool.IsSpawned(a));
    auto* counter = a->GetComponentInChildren<PooledCounter>();
    EXPECT_EQ(counter->spawned, 1);
    counter->hits = 7;
    // Neither the default scale of 1 nor the template's 2, so the check after the second spawn can
    // tell that the template's scale came back.
    a->transform->SetLocalScale({5.f, 5.f, 5.f});

    pool.Despawn(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(pool.IsSpawned(a));
    EXPECT_EQ(counter->despawned, 1);
    EXPECT_EQ(counter->hits, 0);
    EXPECT_EQ(pool.CountDespawned("PoolTest/Spark"), 1);

    // Spawned without position or parent: the values of the first use, (1, 2, 3) below Parent,
    // must be gone.
    GameObject* b = pool.Spawn("PoolTest/Spark");
    EXPECT_EQ(b, a);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(b->transform->parent(), nullptr);
    EXPECT_EQ(b->transform->localPosition(), Vector3::zero());
    EXPECT_EQ(b->transform->localScale(), (Vector3{2.f, 2.f, 2.f}));
    EXPECT_EQ(counter->spawned, 2);
    // The particle system was deactivated with its object, so it has to start anew on reuse.
    EXPECT_TRUE(b->GetComponent<ParticleSystem>()->isPlaying());
    EXPECT_EQ(pool.CountDespawned("PoolTest/Spark"), 0);
}

TEST_F(ObjectPoolTest, DespawningTwiceDoesNotHandTheObjectOutTwice) {
    ObjectPool& pool = ObjectPool::Current();
    GameObject* a = pool.Spawn("PoolTest/Spark");
    pool.Despawn(a);
    // The second call must change nothing. If it queued the object again, b and c below would be
    // the same object.
    pool.Despawn(a);
    GameObject* b = pool.Spawn("PoolTest/Spark");
    GameObject* c = pool.Spawn("PoolTest/Spark");
    EXPECT_EQ(b, a);
    EXPECT_NE(c, a);
    EXPECT_EQ(pool.CountSpawned("PoolTest/Spark"), 2);
}

TEST_F(ObjectPoolTest, DestroyedInstancesDropOutAndStrangersAreDestroyed) {
    ObjectPool& pool = ObjectPool::Current();
    GameObject* a = pool.Spawn("PoolTest/Spark");
    pool.Despawn(a);
    // Destroyed while waiting in the pool. The pool must forget it, and the next Spawn has to
    // build a new instance rather than return a dead pointer.
    engine::Destroy(a);
    RunFrames(1);
    EXPECT_EQ(pool.CountDespawned("PoolTest/Spark"), 0);
    GameObject* b = pool.Spawn("PoolTest/Spark");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeInHierarchy());

    GameObject* stranger = GameObject::Create("Stranger");
    pool.Despawn(stranger);
    // Marked for destruction at once, with no frame needed; the warning tells the caller that the
    // object came from elsewhere.
    EXPECT_TRUE(stranger->IsDestroying());
    EXPECT_TRUE(log().Contains("was not spawned from the pool", LogLevel::Warning));
    EXPECT_EQ(pool.Spawn("PoolTest/Missing"), nullptr);
}

// A pooled effect that gives itself back when its particles are done, as scene effects do.
class DespawnWhenStopped : public Behaviour, public ParticleSystemStoppedHandler {
public:
    // Despawn is called from inside the stop callback, so the object is deactivated while its own
    // particle system is still delivering the notice.
    void OnParticleSystemStopped() override { ObjectPool::Current().Despawn(gameObject); }
};

TEST_F(ObjectPoolTest, EffectThatDespawnsOnStopIsReadyToPlayAgain) {
    Templates::Register("PoolTest/Effect", [](Transform* parent) {
        GameObject* go = GameObject::Create("Effect", parent);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->loop = false;
        ps->duration = 0.2f;
        ps->startLifetime = 0.1f;
        go->AddComponent<DespawnWhenStopped>();
        return go;
    });
    ObjectPool& pool = ObjectPool::Current();
    GameObject* a = pool.Spawn("PoolTest/Effect");
    // The effect lasts at most 0.2 s of emission plus 0.1 s for the last particle, so 0.5 s leaves
    // room for the notice and the despawn.
    RunSeconds(0.5);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.CountDespawned("PoolTest/Effect"), 1);
    GameObject* b = pool.Spawn("PoolTest/Effect");
    EXPECT_EQ(b, a);
    // Having run to its end must not leave the system in a stopped state that survives reuse.
    EXPECT_TRUE(b->GetComponent<ParticleSystem>()->isPlaying());
}

}  // namespace
