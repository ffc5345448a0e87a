#pragma once
// A glass figure of the bonus stage: it shows a target pose, turns green while the player's pose
// matches it and red otherwise.
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"

class PropComplete;

class GlassPlayer final : public engine::Behaviour {
public:
    // Needs none of the per-frame hooks, so the frame loops pass it by.
    GlassPlayer() : engine::Behaviour(FrameHooks::Unused) {}

    engine::Ref<engine::Animator> anim;
    // The poses a glass figure may show.
    std::vector<float> nums = {0.f, 0.136f, 0.227f, 0.41f, 0.59f, 0.773f, 0.836f, 1.f};
    // The pose it shows.
    float num = 0.f;
    // Matched by the player's pose at the last judgement.
    bool succ = false;
    // The pass zone it stands in.
    engine::Ref<::PropComplete> PropComplete;

    // Judges the pose of the figure animator `player` against num (see the frame arithmetic in the
    // source) and colours the glass.
    void GetAnimTimes(engine::Animator* player);
    // Every renderer under the glass figure: "_Color" green when matched, red otherwise.
    void ChangeColor();

    // The frame index the judgement uses for a normalised time, and whether that frame matches
    // target, for a clip of `frames` frames. Shared with the level checker and the autoplay bot.
    static int JudgedFrame(float normalizedTime, float frames);
    static bool Matches(float normalizedTime, float frames, float target);

protected:
    void Start() override;

private:
    // Found once: the judgement recolours them every frame of a drag.
    std::vector<engine::Ref<engine::Renderer>> m_renderers;
    bool m_renderersFound = false;
};
