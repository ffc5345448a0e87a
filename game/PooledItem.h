#pragma once
// A pooled particle effect that goes back to the object pool when its particle system on the
// same object stops playing.
#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"

class PooledItem final : public engine::Behaviour, public engine::ParticleSystemStoppedHandler {
public:
    PooledItem() : Behaviour(FrameHooks::Unused) {}

    // Kept for the assets that set it; has no effect.
    bool DespawnWhenOutCamera = false;

    // Given back by Despawn and not handed out again since.
    bool IsDespawned() const { return m_isDespawned; }

    // Back to the object pool at once.
    void Despawn();

    void OnParticleSystemStopped() override { Despawn(); }

protected:
    void OnEnable() override { m_isDespawned = false; }

private:
    bool m_isDespawned = false;
};
