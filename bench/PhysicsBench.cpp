// One physics step of a level run: 2,400 trigger boxes (50 walls of 8 x 6 pieces) on one parent
// that slides towards a figure of 15 colliders on a kinematic body. Only the figure's colliders can
// make a contact, so the baseline is what one writes without a broadphase: each collider of a body
// against every collider, every step (BM_TriggerStepNaive). Testing every pair is kept for scale.
// Each run is the same kSteps steps from the same start, and "events" counts the trigger handler
// calls of the whole run, so the variants can be seen to do the same work.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/PairSearchBaselines.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace engine;

constexpr int kWalls = 50;
constexpr int kColumns = 8;
constexpr int kRows = 6;
constexpr float kWallGap = 3.9f;
constexpr float kTrackLength = kWalls * kWallGap;

int64_t g_events = 0;

class CountContacts : public Behaviour {
protected:
    void OnTriggerEnter(Collider*) override { ++g_events; }
    void OnTriggerExit(Collider*) override { ++g_events; }
};

struct Track {
    Transform* level = nullptr;
};

Track BuildTrack() {
    Track s;
    BuildScope build;
    GameObject* level = GameObject::Create("level");
    s.level = level->transform;
    // The first wall starts at the figure, so that contacts come and go from the first step.
    s.level->SetLocalPosition({0, 0, -3.6f});
    for (int w = 0; w < kWalls; ++w)
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r) {
                GameObject* piece = GameObject::Create("piece", s.level);
                piece->transform->SetLocalPosition({-1.75f + 0.5f * c, 0.25f + 0.5f * r, 4.f + kWallGap * w});
                auto* box = piece->AddComponent<BoxCollider>();
                box->SetSize({0.48f, 0.48f, 0.3f});
                box->isTrigger = true;
                piece->AddComponent<CountContacts>();
            }
    GameObject* figure = GameObject::Create("figure");
    figure->AddComponent<Rigidbody>()->isKinematic = true;
    figure->AddComponent<CountContacts>();
    auto part = [&](Vector3 at, Vector3 euler) {
        GameObject* go = GameObject::Create("part", figure->transform);
        go->transform->SetLocalPosition(at);
        go->transform->SetLocalEulerAngles(euler);
        go->tag = "Player";
        return go;
    };
    // Head, torso, hips; arms and legs as two capsules each; hands and feet.
    part({0, 1.7f, 0}, {})->AddComponent<SphereCollider>()->SetRadius(0.12f);
    part({0, 1.3f, 0}, {})->AddComponent<BoxCollider>()->SetSize({0.36f, 0.5f, 0.2f});
    part({0, 0.95f, 0}, {})->AddComponent<BoxCollider>()->SetSize({0.32f, 0.2f, 0.18f});
    for (float side : {-1.f, 1.f}) {
        for (int seg = 0; seg < 2; ++seg) {
            auto* arm =
                part({side * (0.3f + 0.25f * seg), 1.45f, 0}, {0, 0, 90})->AddComponent<CapsuleCollider>();
            arm->SetRadius(0.05f);
            arm->SetHeight(0.28f);
            auto* leg = part({side * 0.1f, 0.65f - 0.4f * seg, 0}, {})->AddComponent<CapsuleCollider>();
            leg->SetRadius(0.07f);
            leg->SetHeight(0.42f);
        }
        part({side * 0.8f, 1.45f, 0}, {})->AddComponent<SphereCollider>()->SetRadius(0.05f);
        part({side * 0.1f, 0.05f, 0.05f}, {})->AddComponent<BoxCollider>()->SetSize({0.1f, 0.08f, 0.22f});
    }
    return s;
}

// Ten walls go past the figure in a run.
constexpr int kSteps = 1400;

void RunTriggerStep(benchmark::State& state, decltype(PhysicsSystem::pairSearch) search) {
    Log::SetEchoToStderr(false);
    World world;
    Track track = BuildTrack();
    world.RunFrames(1, 0.02);
    PhysicsSystem& physics = world.GetOrAddSystem<PhysicsSystem>();
    physics.pairSearch = search;
    const float stepLength = 3.9f / 2.8f * world.time().fixedDeltaTime;
    g_events = 0;
    for (auto _ : state) {
        track.level->Translate({0, 0, -stepLength});
        if (track.level->localPosition().z < -kTrackLength)
            track.level->Translate({0, 0, kTrackLength + 4.f});
        physics.FixedStep();
    }
    state.counters["colliders"] = static_cast<double>(physics.ColliderCount());
    // Handler calls of the run, both sides and the figure's object counted.
    state.counters["events"] = static_cast<double>(g_events);
}

// The level's move alone (the transform change reaching its 2,400 children), for reading the
// step's own share out of BM_TriggerStep.
void BM_TriggerStepLevelMoveOnly(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    World world;
    Track track = BuildTrack();
    world.RunFrames(1, 0.02);
    for (auto _ : state) {
        track.level->Translate({0, 0, -0.02f});
        benchmark::DoNotOptimize(track.level->version());
    }
}

void BM_TriggerStep(benchmark::State& state) {
    RunTriggerStep(state, {});
}
void BM_TriggerStepNaive(benchmark::State& state) {
    RunTriggerStep(state, bench::BodyCollidersAgainstAll);
}
void BM_TriggerStepAllPairs(benchmark::State& state) {
    RunTriggerStep(state, bench::AllPairs);
}

BENCHMARK(BM_TriggerStepLevelMoveOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriggerStep)->Unit(benchmark::kMicrosecond)->Iterations(kSteps);
BENCHMARK(BM_TriggerStepNaive)->Unit(benchmark::kMicrosecond)->Iterations(kSteps);
BENCHMARK(BM_TriggerStepAllPairs)->Unit(benchmark::kMicrosecond)->Iterations(kSteps);

}  // namespace
