/*
 * Checks how an object with a PooledItem gets back to the ObjectPool: by itself when its particle
 * system stops, or at once when Despawn is called. The suite registers one template, a short
 * burst, that both tests spawn from. They compare the item's despawned flag, the object's active
 * state and the pool's count, which have to change together, and then spawn again to get the same
 * object back.
 */
#include "game/PooledItem.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/ObjectPool.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::GameObject;
using engine::ObjectPool;

constexpr const char* kHit = "PooledItemTest/Hit";

class PooledItemTest : public testing_support::WorldFixture {
protected:
    static void SetUpTestSuite() {
        // A burst of 0.2 s whose particles live 0.1 s, as hit effects are.
        engine::Templates::Register(kHit, [](engine::Transform* parent) {
            GameObject* go = GameObject::Create("Hit", parent);
            auto* ps = go->AddComponent<engine::ParticleSystem>();
            ps->loop = false;
            ps->duration = 0.2f;
            // A particle born at the end of the 0.2 s burst lives 0.1 s more, so the system stops
            // about 0.3 s after a spawn.
            ps->startLifetime = 0.1f;
            go->AddComponent<PooledItem>();
            return go;
        });
    }
};

TEST_F(PooledItemTest, GoesBackToThePoolInTheFrameItsParticlesStop) {
    ObjectPool& pool = ObjectPool::Current();
    GameObject* hit = pool.Spawn(kHit);
    auto* item = hit->GetComponent<PooledItem>();
    auto* ps = hit->GetComponent<engine::ParticleSystem>();
    uint64_t stoppedFrame = 0;
    ps->onStopped = [&] { stoppedFrame = engine::Time::frameCount(); };
    EXPECT_FALSE(item->IsDespawned());

    // The loop ends right after the frame in which onStopped fires, so the checks below see the
    // state of that very frame. Frame 120 is the limit: a system that never stops fails the ASSERT
    // instead of hanging the test.
    while (stoppedFrame == 0 && engine::Time::frameCount() < 120) {
        EXPECT_TRUE(hit->activeSelf());
        EXPECT_FALSE(item->IsDespawned());
        RunFrames(1);
    }
    ASSERT_NE(stoppedFrame, 0u);
    EXPECT_TRUE(item->IsDespawned());
    EXPECT_FALSE(hit->activeSelf());
    EXPECT_FALSE(pool.IsSpawned(hit));
    EXPECT_EQ(pool.CountDespawned(kHit), 1);

    // Handed out again, it is the same object, playing, and no longer despawned.
    GameObject* again = pool.Spawn(kHit);
    EXPECT_EQ(again, hit);
    EXPECT_FALSE(item->IsDespawned());
    EXPECT_TRUE(ps->isPlaying());
    RunSeconds(0.5);
    EXPECT_TRUE(item->IsDespawned());
    EXPECT_EQ(pool.CountDespawned(kHit), 1);
}

TEST_F(PooledItemTest, DespawnGivesTheObjectBackAtOnce) {
    ObjectPool& pool = ObjectPool::Current();
    GameObject* hit = pool.Spawn(kHit);
    auto* item = hit->GetComponent<PooledItem>();
    RunFrames(2);
    // Two frames in, the burst is still playing, so it is this call that returns the object, not
    // the end of the particles.
    item->Despawn();
    EXPECT_TRUE(item->IsDespawned());
    EXPECT_FALSE(hit->activeSelf());
    EXPECT_EQ(pool.CountDespawned(kHit), 1);
    // The stopped system says nothing more, and the kept object stays kept.
    RunSeconds(0.5);
    EXPECT_EQ(pool.CountDespawned(kHit), 1);
    EXPECT_EQ(pool.Spawn(kHit), hit);
}

}  // namespace
