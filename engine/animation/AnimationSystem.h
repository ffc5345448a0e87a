#pragma once
// Advances every enabled animator and legacy animation in the Animate phase, after the tweens.
#include <vector>

#include "engine/core/World.h"

namespace engine {

// What the system drives: the animator and the legacy animation.
class AnimationTickable {
public:
    virtual ~AnimationTickable() = default;
    virtual void Tick(float scaledDelta, float unscaledDelta) = 0;

private:
    friend class AnimationSystem;
    int m_systemSlot = -1;
};

class AnimationSystem : public WorldSystem {
public:
    // Tweens run at order 0; poses sampled here win over a tween of the same value.
    static constexpr int kOrder = 10;
    int Order() const override { return kOrder; }
    void Animate() override;

    void Add(AnimationTickable* t);
    void Remove(AnimationTickable* t);
    size_t count() const { return m_live; }

private:
    void Compact();
    std::vector<AnimationTickable*> m_items;
    size_t m_live = 0;
    bool m_holes = false;
};

}  // namespace engine
