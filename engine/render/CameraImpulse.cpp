/*
 * Passes velocity kicks from sources to the enabled listeners, which turn them into a fading sine
 * offset of their local position. Receive only queues a kick; LateUpdate sums the live ones each
 * frame and writes rest plus offset to the transform. m_rest counts only while m_count is above
 * zero, and the first kick after a rest captures it.
 */
#include "engine/render/CameraImpulse.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace engine {

void CameraImpulseSource::GenerateImpulse(Vector3 velocity) {
    // Listeners create the system when enabled, so without one there is nobody to reach.
    auto* sys = World::Current().GetSystem<CameraImpulseSystem>();
    if (!sys) return;
    for (CameraImpulseListener* l : sys->listeners) l->Receive(velocity * amplitudeGain, impulseDuration);
}

void CameraImpulseSource::GenerateImpulseAt(Vector3 /*position*/, Vector3 velocity) {
    GenerateImpulse(velocity);
}

void CameraImpulseListener::Receive(Vector3 velocity, float duration) {
    if (duration <= 0.f || velocity.sqrMagnitude() == 0.f) return;
    if (m_count == 0) {
        m_rest = transform->localPosition();
        m_applied = Vector3::zero();
    }
    // Converted once on arrival: a parent that turns later does not redirect a running shake.
    Vector3 local = transform->parent() ? transform->parent()->InverseTransformDirection(velocity) : velocity;
    Impulse imp{local * gain, Time::timeAsDouble(), duration};
    if (m_count == kMaxImpulses) {
        std::move(m_impulses.begin() + 1, m_impulses.end(), m_impulses.begin());
        --m_count;
    }
    m_impulses[static_cast<size_t>(m_count++)] = imp;
}

void CameraImpulseListener::LateUpdate() {
    if (m_count == 0) return;
    // With rest x = 2 and offset 0.1, finding 2.1 means nothing else moved it; finding 3.1 makes
    // the new rest 3.
    Vector3 current = transform->localPosition();
    // Another component moved the object: the new place is where it rests now.
    if (current != m_rest + m_applied) m_rest = current - m_applied;

    double now = Time::timeAsDouble();
    // The floor keeps w above zero for the division below.
    float w = 2.f * Mathf::PI * std::max(frequency, 0.01f);
    Vector3 sum{};
    int kept = 0;
    for (int i = 0; i < m_count; ++i) {
        const Impulse& imp = m_impulses[static_cast<size_t>(i)];
        float t = static_cast<float>(now - imp.start);
        if (t >= imp.duration) continue;
        float fade = 1.f - t / imp.duration;
        // Dividing by w makes the starting speed equal the kick; at 15 swings a second, speed 1
        // moves it by at most about 0.011.
        sum += imp.velocity * (std::sin(w * t) * fade * fade / w);
        // Compacts in place, oldest first, which lets Receive drop the front entry.
        m_impulses[static_cast<size_t>(kept++)] = imp;
    }
    m_count = kept;
    if (m_count == 0) {
        m_applied = Vector3::zero();
        transform->SetLocalPosition(m_rest);
        return;
    }
    m_applied = sum;
    transform->SetLocalPosition(m_rest + m_applied);
}

void CameraImpulseListener::OnEnable() {
    auto& sys = World::Current().GetOrAddSystem<CameraImpulseSystem>();
    if (!m_registered) sys.listeners.push_back(this);
    m_registered = true;
}

void CameraImpulseListener::OnDisable() {
    if (m_registered)
        if (auto* sys = World::Current().GetSystem<CameraImpulseSystem>()) std::erase(sys->listeners, this);
    m_registered = false;
    // Disabled in mid-shake: take the offset out but keep any move made by other code.
    if (m_count > 0) {
        Vector3 current = transform->localPosition();
        if (current == m_rest + m_applied)
            transform->SetLocalPosition(m_rest);
        else
            transform->SetLocalPosition(current - m_applied);
        m_count = 0;
        m_applied = Vector3::zero();
    }
}

}  // namespace engine
