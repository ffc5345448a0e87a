// What the drag scrub costs per frame: playing the pose state at a new normalized time and applying
// the pose of a 20-bone figure (position and rotation tracks per bone, 30 keys each).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

using namespace engine;

struct Figure {
    World world;
    Animator* animator = nullptr;

    Figure() {
        Log::SetEchoToStderr(false);
        GameObject* root = GameObject::Create("Figure");
        // A humanoid-shaped tree: spine chain with head, two arms off the chest, two legs off the hips.
        std::vector<std::string> paths;
        auto add = [&](const std::string& parentPath, const char* name) {
            Transform* parent = parentPath.empty() ? root->transform : root->transform->Find(parentPath);
            GameObject::Create(name, parent);
            paths.push_back(parentPath.empty() ? name : parentPath + "/" + name);
            return paths.back();
        };
        std::string hips = add("", "Hips");
        std::string spine = add(hips, "Spine");
        std::string chest = add(spine, "Chest");
        std::string neck = add(chest, "Neck");
        add(neck, "Head");
        for (const char* side : {"L", "R"}) {
            std::string s = std::string(side);
            std::string shoulder = add(chest, (s + "Shoulder").c_str());
            std::string arm = add(shoulder, (s + "Arm").c_str());
            std::string fore = add(arm, (s + "ForeArm").c_str());
            add(fore, (s + "Hand").c_str());
            std::string up = add(hips, (s + "UpLeg").c_str());
            std::string leg = add(up, (s + "Leg").c_str());
            add(leg, (s + "Foot").c_str());
        }
        add(hips, "Tail");  // 20 bones
        auto clip = std::make_shared<AnimationClip>("SportGril", 4.f, 30.f);
        for (size_t b = 0; b < paths.size(); ++b) {
            auto& pos = clip->PositionTrack(paths[b]);
            auto& rot = clip->RotationTrackAt(paths[b]);
            for (int k = 0; k < 30; ++k) {
                float t = 4.f * static_cast<float>(k) / 29.f;
                float phase = static_cast<float>(b) * 0.3f + static_cast<float>(k) * 0.2f;
                pos.AddKey(t, {0.1f * std::sin(phase), 0.5f + 0.05f * std::cos(phase), 0.f});
                rot.AddKey(t,
                           Quaternion::Euler(20.f * std::sin(phase), 35.f * std::cos(phase), 10.f * phase));
            }
        }
        auto controller = std::make_shared<AnimatorController>("Figure");
        controller->AddState(0, "SportGril", clip, 0.f);
        animator = root->AddComponent<Animator>();
        animator->SetController(controller);
    }
};

void BM_PoseSample(benchmark::State& state) {
    Figure figure;
    float t = 0.f;
    for (auto _ : state) {
        // A drag moves the pose a little each frame, back and forth across the clip.
        t += 0.0137f;
        if (t > 1.f) t -= 1.f;
        figure.animator->Play("SportGril", 0, t);
        figure.animator->Update(0.f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PoseSample);

}  // namespace
