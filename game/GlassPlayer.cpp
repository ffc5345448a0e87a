#include "game/GlassPlayer.h"

#include <cmath>
#include <map>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/FigureRig.h"
#include "game/PropComplete.h"

namespace {
const engine::Color kMatched{0.2f, 0.95f, 0.35f, 0.55f};
const engine::Color kUnmatched{0.95f, 0.25f, 0.2f, 0.55f};

// From the level's start the stage's figures stand 30 m and more in front of the camera, behind
// the walls: there a pixel of a 960-row screen spans about 4 cm, so a copy merged in 4 cm cubes
// (a quarter of the triangles) draws the same picture for a fraction of the work.
constexpr float kDistantCell = 0.04f;
constexpr float kDistantFrom = 30.f;

std::shared_ptr<engine::Mesh> DistantPoseMesh(float pose) {
    static std::map<float, std::shared_ptr<engine::Mesh>> made;
    if (auto it = made.find(pose); it != made.end()) return it->second;
    auto mesh = FigureRig::PoseMesh(pose)->Simplified(kDistantCell);
    made.emplace(pose, mesh);
    return mesh;
}
}  // namespace

void GlassPlayer::Start() {
    if (!nums.empty())
        num = nums[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(nums.size())))];
    if (engine::Animator* a = anim.get()) a->Play(FigureRig::kStateName, 0, num);
    // A glass figure drawn as one mesh shows the pose through that mesh.
    if (auto* filter = GetComponent<engine::MeshFilter>()) filter->sharedMesh = FigureRig::PoseMesh(num);
    // Only a backend that draws the scene has use for it (headless, nothing is drawn).
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (renderer && engine::World::Current().GetOrAddSystem<engine::RenderSystem>().backend().DrawsScene()) {
        renderer->distantMesh = DistantPoseMesh(num);
        renderer->distantFrom = kDistantFrom;
    }
    ChangeColor();
    PropComplete = GetComponentInParent<::PropComplete>();
}

int GlassPlayer::JudgedFrame(float t, float frames) {
    // A finished pose would wrap to frame 0 in the fmod below. With 110 frames, 0.99 gives frame
    // 108 instead, which still counts as the end.
    if (!(t < 1.f)) t = 0.99f;  // also NaN
    float f = std::fmod(std::floor(t * frames), frames);
    int frame = static_cast<int>(f);
    if (frame < 0) frame = 0;
    if (frame > 110) frame = 110;
    return frame;
}

bool GlassPlayer::Matches(float t, float frames, float target) {
    float c = static_cast<float>(JudgedFrame(t, frames)) / frames;
    // The end poses accept a one-sided tenth of the clip, the others less than 0.05 either way:
    // with 110 frames, target 0.41 accepts frames 40 to 50.
    if (target == 0.f) return c <= 0.1f;
    if (target == 1.f) return c >= 0.9f;
    return std::fabs(c - target) < 0.05f;
}

void GlassPlayer::GetAnimTimes(engine::Animator* player) {
    if (!player) return;
    float t = player->GetCurrentAnimatorStateInfo(0).normalizedTime;
    const engine::AnimationClip* clip = player->GetCurrentAnimatorClipInfo(0).clip;
    if (!clip || clip->frameRate <= 0.f) return;
    // Length times frame rate: 2 seconds at 30 gives 60 frames.
    float frames = clip->length() / (1.f / clip->frameRate);
    succ = Matches(t, frames, num);
    ChangeColor();
}

void GlassPlayer::ChangeColor() {
    if (!m_renderersFound) {
        m_renderersFound = true;
        for (engine::Renderer* r : gameObject->GetComponentsInChildren<engine::Renderer>(true))
            m_renderers.push_back(r);
    }
    const engine::Color c = succ ? kMatched : kUnmatched;
    for (auto& ref : m_renderers)
        if (engine::Renderer* r = ref.get()) r->material()->SetColor(c);
}
