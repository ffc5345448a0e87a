/*
 * Simulates one emitter's particles: PlayOne starts emission, and Step ages and moves the live
 * particles, then turns elapsed time into calls of EmitOne. m_playing covers the whole run until
 * the last particle is gone, while m_emitting covers only the part that creates new ones. StopOne,
 * Clear and Step merely set m_stopPending when a run ends, and DeliverStopped sends the notice
 * separately. Play and Emit do nothing while m_registered is false.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {
constexpr float kGravity = -9.81f;
// Loops shorter than this would spin the cycle time; they count as this long.
constexpr float kMinLoopDuration = 0.05f;

// Depth first, a child's own systems before those below it. The callbacks must not add or remove
// children or components, since that could invalidate these loops.
template <class F>
void ForEachSystemBelow(Transform* t, F& f) {
    for (Transform* child : t->children()) {
        for (auto& c : child->gameObject->components())
            if (auto* ps = dynamic_cast<ParticleSystem*>(c.get()); ps && !ps->IsDestroying()) f(*ps);
        ForEachSystemBelow(child, f);
    }
}
}  // namespace

ParticleSystem::~ParticleSystem() {
    if (m_registered)
        if (World* w = World::CurrentOrNull())
            if (auto* rs = w->GetSystem<RenderSystem>()) rs->Unregister(this);
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    f(*this);
    if (withChildren) ForEachSystemBelow(transform, f);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.PlayOne(); });
}
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& ps) { ps.StopOne(behavior); });
}
void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        if (ps.m_playing) ps.m_paused = true;
    });
}
void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        ps.m_particles.clear();
        // With emission already over, losing the last particles ends the run; a system still
        // emitting plays on.
        if (ps.m_playing && !ps.m_emitting) {
            ps.m_playing = false;
            ps.m_paused = false;
            ps.m_stopPending = true;
        }
    });
}

void ParticleSystem::Reserve() {
    // Limits only the memory reserved up front: a maxParticles of 250000 reserves 100000, and the
    // vector grows beyond that as needed.
    size_t cap = static_cast<size_t>(std::clamp(maxParticles, 0, 100000));
    if (m_particles.capacity() < cap) m_particles.reserve(cap);
}

void ParticleSystem::PlayOne() {
    // An inactive system does not play; it starts on activation when playOnAwake is set.
    if (!m_registered) return;
    if (m_paused) {
        m_paused = false;
        return;
    }
    if (m_emitting) return;
    Reserve();
    // Reseeded only from rest. If particles of the last run are still alive, the random sequence
    // continues where it was.
    if (!m_playing) m_random.InitState(randomSeed);
    m_time = 0.f;
    m_emitDebt = 0.f;
    m_playing = true;
    m_emitting = true;
    // A Play before the stop notice went out takes the stop back.
    m_stopPending = false;
}

void ParticleSystem::StopOne(ParticleSystemStopBehavior behavior) {
    if (!m_playing) return;
    // Step skips paused systems, so the remaining particles could not age out if this stayed set.
    m_paused = false;
    m_emitting = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) m_particles.clear();
    if (m_particles.empty()) {
        m_playing = false;
        m_stopPending = true;
    }
}

void ParticleSystem::Emit(int count) {
    if (!m_registered || count <= 0) return;
    Reserve();
    if (!m_playing) {
        m_random.InitState(randomSeed);
        m_playing = true;
        m_stopPending = false;
    }
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // Step has already taken this particle off m_emitDebt, so one refused at the limit is not made
    // up later.
    if (startLifetime <= 0.f || static_cast<int>(m_particles.size()) >= maxParticles) return;
    Vector3 dir = m_random.insideUnitSphere().normalized();
    if (dir.sqrMagnitude() == 0.f) dir = Vector3::up();
    Particle p;
    p.position = transform->position();
    p.velocity = dir * startSpeed;
    p.color = startColor;
    p.size = startSize;
    p.remainingLifetime = startLifetime;
    p.startLifetime = startLifetime;
    m_particles.push_back(p);
}

bool ParticleSystem::Step(float dt) {
    if (!m_playing || m_paused) return false;
    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0.f) {
            // The last particle fills the gap and i stays put, so the moved one is still aged in
            // this step. Particle order is not kept.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        // Velocity changes before position: from rest with modifier 1 and dt 0.1, velocity.y
        // becomes -0.981 and the particle drops 0.0981.
        p.velocity.y += kGravity * gravityModifier * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (m_emitting) {
        float emitDt = dt;
        m_time += dt;
        if (!loop && m_time >= duration) {
            // Only the part of the step before the end emits: with duration 5, a step of 0.25 from
            // time 4.9 reaches 5.15 and emits for 0.1 seconds.
            emitDt = std::max(dt - (m_time - duration), 0.f);
            m_time = std::max(duration, 0.f);
            m_emitting = false;
        } else if (loop) {
            float d = std::max(duration, kMinLoopDuration);
            if (m_time >= d) m_time = std::fmod(m_time, d);
        }
        // Fractions carry over between steps: at rate 10 and dt 0.016 each step adds 0.16, so the
        // seventh reaches 1.12, emits one particle and leaves 0.12.
        m_emitDebt += std::max(emissionRate, 0.f) * emitDt;
        while (m_emitDebt >= 1.f) {
            m_emitDebt -= 1.f;
            EmitOne();
        }
    }
    if (!m_emitting && m_particles.empty()) {
        m_playing = false;
        m_stopPending = true;
        return true;
    }
    return false;
}

void ParticleSystem::DeliverStopped() {
    // Cleared before the handlers run, so that a new stop they cause stays marked for a later
    // notice.
    m_stopPending = false;
    if (onStopped) onStopped();
    // Destroy is deferred, so this object and its component list stay valid through the loop;
    // handlers may still add components, hence the index.
    const auto& comps = gameObject->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->IsDestroying()) continue;
        auto* h = dynamic_cast<ParticleSystemStoppedHandler*>(c);
        auto* b = dynamic_cast<Behaviour*>(c);
        // A handler that is not a Behaviour has no enabled state to test and is told regardless.
        if (h && (!b || b->isActiveAndEnabled())) h->OnParticleSystemStopped();
    }
    if (stopAction == ParticleSystemStopAction::Disable)
        gameObject->SetActive(false);
    else if (stopAction == ParticleSystemStopAction::Destroy)
        engine::Destroy(gameObject);
}

Bounds ParticleSystem::particleBounds() const {
    if (m_particles.empty()) return Bounds{transform->position(), Vector3::zero()};
    Bounds b{m_particles[0].position, Vector3::zero()};
    float maxSize = 0.f;
    for (const Particle& p : m_particles) {
        b.Encapsulate(p.position);
        maxSize = std::max(maxSize, p.size);
    }
    // Padding by half the largest size covers every particle: sizes 1 and 3 add 1.5 on each axis.
    b.extents += Vector3::one() * (maxSize * 0.5f);
    return b;
}

void ParticleSystem::OnEnable() {
    World::Current().GetOrAddSystem<RenderSystem>().Register(this);
    // Must follow the registration, because PlayOne returns at once while m_registered is false.
    if (playOnAwake) PlayOne();
}

void ParticleSystem::OnDisable() {
    if (auto* rs = World::Current().GetSystem<RenderSystem>()) rs->Unregister(this);
    m_particles.clear();
    // Clearing m_paused as well makes the next PlayOne begin a new run instead of resuming.
    m_playing = m_emitting = m_paused = m_stopPending = false;
    m_time = 0.f;
    m_emitDebt = 0.f;
}

const ParticleSystem* ParticleSystemRenderer::system() const {
    return gameObject->GetComponent<ParticleSystem>();
}

Bounds ParticleSystemRenderer::bounds() const {
    const ParticleSystem* ps = system();
    return ps ? ps->particleBounds() : Bounds{transform->position(), Vector3::zero()};
}

}  // namespace engine
