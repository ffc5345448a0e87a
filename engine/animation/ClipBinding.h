#pragma once
// A clip's tracks resolved against one animated hierarchy: each track holds a weak handle to its
// target and the key cursor of its last evaluation. Built once per animator and clip; sampling
// then walks flat arrays without lookups or allocation. A target destroyed later reads as empty
// and its track is skipped; a target that appears later is picked up by binding again.
#include <cstdint>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;

class ClipBinding {
public:
    void Bind(const AnimationClip& clip, Transform& root);
    bool IsBoundTo(const AnimationClip* clip) const { return m_clip == clip && m_bound; }
    void Invalidate() { m_bound = false; }

    // Applies the clip at time (seconds, already wrapped into the clip) blended over the current
    // values by weight (1 replaces them).
    void Sample(float time, float weight);

    // Tracks whose target was found when binding.
    int boundTrackCount() const;

private:
    struct Target {
        Ref<Component> component;
        uint32_t cursor = 0;
    };
    const AnimationClip* m_clip = nullptr;
    bool m_bound = false;
    std::vector<Target> m_vec3, m_rot, m_float;
};

}  // namespace engine
