/*
 * Follows particle systems through play, emission, stop and clear, and checks when the stop notice
 * goes out. A system ends when its emission is over and its last particle is gone; the notice
 * comes in a later frame, once per stop. Notices land in a global list through a recorder
 * component, so tests can count them and see who sent them. Further tests cover child systems,
 * deactivation and repeatable particles.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

// Shared by all recorders and outliving each test, hence the clear in SetUp.
std::vector<std::string> g_stops;

class StopRecorder : public Behaviour, public ParticleSystemStoppedHandler {
public:
    void OnParticleSystemStopped() override { g_stops.push_back(name()); }
};

class ParticleSystemTest : public testing_support::WorldFixture {
protected:
    void SetUp() override { g_stops.clear(); }
    // Builds a system that waits for Play and then runs once: 0.5 s of emission and 0.25 s of
    // particle life, so the last particle is gone by about 0.75 s. Tests that need other behaviour
    // change the fields afterwards.
    ParticleSystem* Make(std::string name, Transform* parent = nullptr) {
        // Lives until Make returns, so it spans the object, both components and all the settings.
        BuildScope build;
        GameObject* go = GameObject::Create(std::move(name), parent);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->loop = false;
        ps->duration = 0.5f;
        ps->startLifetime = 0.25f;
        ps->emissionRate = 40.f;
        go->AddComponent<StopRecorder>();
        return ps;
    }
};

TEST_F(ParticleSystemTest, StopsOnceAfterItsDurationAndLastParticle) {
    ParticleSystem* ps = Make("Burst");
    int callbacks = 0;
    // The callback and the handler component are separate ways to hear of the stop; both must fire
    // exactly once.
    ps->onStopped = [&] { ++callbacks; };
    ps->Play();
    RunSeconds(0.3);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_GT(ps->particleCount(), 0);
    // 0.6 s in total: emission ended at 0.5 s, but particles born just before live until about
    // 0.75 s, and the system counts as playing until then.
    RunSeconds(0.3);  // past the duration, particles still alive
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(g_stops.empty());
    RunSeconds(1.0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(g_stops, std::vector<std::string>{"Burst"});
}

TEST_F(ParticleSystemTest, StopOfALoopNotifiesOnceAndStoppingAStoppedSystemDoesNot) {
    ParticleSystem* ps = Make("Loop");
    ps->loop = true;
    ps->Play();
    RunSeconds(2.0);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(g_stops.empty());
    // With no living particle left to wait for, Stop ends the system at once.
    ps->Clear();
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    // Delivered in the next animate phase, not from inside Stop.
    EXPECT_TRUE(g_stops.empty());
    RunFrames(2);
    // This second stop meets a system that is already stopped, so the count must stay at 1.
    ps->Clear();
    ps->Stop();
    RunFrames(2);
    EXPECT_EQ(g_stops.size(), 1u);
}

TEST_F(ParticleSystemTest, PlayBeforeTheNoticeTakesTheStopBack) {
    ParticleSystem* ps = Make("Again");
    ps->Play();
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    // Play comes before any frame could deliver the notice, so listeners never hear of a stop that
    // no longer holds. A pooled effect would otherwise be put away while it plays.
    ps->Play();
    RunFrames(3);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(g_stops.empty());
}

TEST_F(ParticleSystemTest, ChildrenFollowPlayAndStopOnlyWhenAsked) {
    ParticleSystem* parent = Make("Parent");
    ParticleSystem* child = Make("Child", parent->transform);
    ParticleSystem* grandchild = Make("Grandchild", child->transform);
    // Looping keeps the systems from ending by themselves, so each notice below comes from the
    // Stop call.
    for (ParticleSystem* ps : {parent, child, grandchild}) ps->loop = true;
    // false keeps the call to this system alone.
    parent->Play(false);
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    // The parent is already playing, yet the call must still pass on to its child and grandchild.
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    EXPECT_TRUE(grandchild->isPlaying());
    parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    RunFrames(1);
    EXPECT_FALSE(grandchild->isPlaying());
    // One notice for each of the three systems, all delivered within a single frame.
    EXPECT_EQ(g_stops.size(), 3u);
}

TEST_F(ParticleSystemTest, DeactivationStopsSilentlyAndActivationReplaysOnAwake) {
    ParticleSystem* ps = Make("Pooled");
    ps->playOnAwake = true;
    ps->loop = true;
    // playOnAwake was switched on after the object was built, so it takes a fresh activation to
    // start the system.
    ps->gameObject->SetActive(false);
    ps->gameObject->SetActive(true);
    RunFrames(10);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);
    // Deactivation clears the particles and ends play, but unlike Stop it sends no notice, even
    // after further frames.
    ps->gameObject->SetActive(false);
    RunFrames(2);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(g_stops.empty());
}

TEST_F(ParticleSystemTest, SameSeedReplaysTheSameParticles) {
    ParticleSystem* a = Make("A");
    ParticleSystem* b = Make("B");
    a->loop = b->loop = true;
    a->Play();
    b->Play();
    RunFrames(20);
    // Must hold before the loop, which indexes b's particles by a's count.
    ASSERT_EQ(a->particleCount(), b->particleCount());
    ASSERT_GT(a->particleCount(), 0);
    // Positions are compared exactly. Both systems start in the same frame with the same settings
    // and seed, so any difference means that random numbers or time are shared between them.
    for (int i = 0; i < a->particleCount(); ++i)
        EXPECT_EQ(a->particles()[static_cast<size_t>(i)].position,
                  b->particles()[static_cast<size_t>(i)].position);
}

}  // namespace
