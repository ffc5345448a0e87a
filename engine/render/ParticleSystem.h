#pragma once
// Particle systems: emit for `duration` seconds (again and again when looping), each particle
// living `startLifetime` seconds. A system plays while it emits or has live particles; when it
// has stopped (its duration ran out, or Stop) and its last particle is gone, it stops playing and
// says so once: `onStopped`, then OnParticleSystemStopped of each active behaviour of its object
// that is a ParticleSystemStoppedHandler, then its stopAction. The notice is delivered in the
// next animate phase, never from inside Play, Stop or Clear.
//
// Deactivating the object stops and clears the system without notice; activating it plays it
// again when playOnAwake is set (how pooled effects restart). Simulation uses game time unless
// useUnscaledTime, and a generator seeded from randomSeed at each Play, so a run replays exactly.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Renderer.h"

namespace engine {

class RenderSystem;

class ParticleSystemStoppedHandler {
public:
    virtual ~ParticleSystemStoppedHandler() = default;
    virtual void OnParticleSystemStopped() = 0;
};

struct Particle {
    Vector3 position;
    Vector3 velocity;
    Color color;
    float size = 1.f;
    float remainingLifetime = 0.f;
    float startLifetime = 0.f;
};

enum class ParticleSystemStopBehavior : int { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemStopAction : int { None = 0, Disable = 1, Destroy = 2 };

class ParticleSystem : public Behaviour {
public:
    ~ParticleSystem() override;

    float duration = 5.f;
    bool loop = true;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    float startLifetime = 5.f;
    float startSpeed = 5.f;
    float startSize = 1.f;
    Color startColor = Color::white();
    // Times the world gravity (-9.81 on y).
    float gravityModifier = 0.f;
    // Particles per second while emitting.
    float emissionRate = 10.f;
    int maxParticles = 1000;
    uint32_t randomSeed = 1;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    std::function<void()> onStopped;

    // Starts (or resumes a paused system); a system already emitting goes on undisturbed.
    // withChildren: also every particle system under this object.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    // Removes the live particles; emission goes on.
    void Clear(bool withChildren = true);
    // Emits count particles at once (also while stopped: they live out their lifetime).
    void Emit(int count);

    bool isPlaying() const { return m_playing && !m_paused; }
    bool isEmitting() const { return m_emitting && !m_paused; }
    bool isPaused() const { return m_paused; }
    bool isStopped() const { return !m_playing && !m_paused; }
    // Seconds into the current cycle of the duration.
    float time() const { return m_time; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    std::span<const Particle> particles() const { return m_particles; }
    // Bounds of the live particles in world space (the object's position when there are none).
    Bounds particleBounds() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    template <class F>
    void ForSelfAndChildren(bool withChildren, F&& f);
    void PlayOne();
    void StopOne(ParticleSystemStopBehavior behavior);
    void EmitOne();
    // Advances the particles; true when the system stopped during this step.
    bool Step(float dt);
    void DeliverStopped();
    void Reserve();

    std::vector<Particle> m_particles;
    RandomGenerator m_random;
    float m_time = 0.f;
    float m_emitDebt = 0.f;
    bool m_playing = false;
    bool m_emitting = false;
    bool m_paused = false;
    bool m_stopPending = false;
    bool m_registered = false;
};

// Draws the particles of the particle system on the same object.
class ParticleSystemRenderer final : public Renderer {
public:
    ParticleSystemRenderer() : Renderer(DrawKind::Particles) {}
    const ParticleSystem* system() const;
    Bounds bounds() const override;
};

}  // namespace engine
