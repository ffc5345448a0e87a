#pragma once
// Camera impulses: a source sends a velocity kick; every listener (on a camera) answers with a
// short shake of its local position that starts and ends at rest. The shake of one impulse over
// its duration d, at t seconds of game time after it was sent:
//
//   offset(t) = v * amplitudeGain * gain / w * sin(w t) * (1 - t / d)^2,   w = 2 pi frequency
//
// (a kick of speed |v| along v that swings back, fading to nothing at d). Impulses add up; when
// the last has run out the position is set back exactly to where it rests. A listener's object
// moved by other code during a shake keeps that move: the shake rides on top of it.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/math/Vector.h"

namespace engine {

class CameraImpulseListener;

class CameraImpulseSource : public Behaviour {
public:
    // Seconds one impulse shakes for.
    float impulseDuration = 0.2f;
    float amplitudeGain = 1.f;
    // The kick of GenerateImpulse() and of the force overloads (times the force).
    Vector3 defaultVelocity{0.f, -1.f, 0.f};

    void GenerateImpulse() { GenerateImpulse(defaultVelocity); }
    void GenerateImpulse(float force) { GenerateImpulse(defaultVelocity * force); }
    void GenerateImpulseWithForce(float force) { GenerateImpulse(force); }
    // Velocity in world space. Every listener receives it at full strength.
    void GenerateImpulse(Vector3 velocity);
    // The same; the impulse reaches all listeners whatever the position.
    void GenerateImpulseAt(Vector3 position, Vector3 velocity);
};

class CameraImpulseListener : public Behaviour {
public:
    float gain = 1.f;
    // Swings per second.
    float frequency = 15.f;

    bool isShaking() const { return m_count > 0; }
    // The offset applied in the last late update (zero at rest).
    Vector3 offset() const { return m_applied; }
    // Takes an impulse of the given world velocity lasting duration seconds.
    void Receive(Vector3 velocity, float duration);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Impulse {
        Vector3 velocity;  // in the parent's space, gains applied
        double start = 0.0;
        float duration = 0.f;
    };
    // More overlapping impulses than this drop the oldest.
    static constexpr int kMaxImpulses = 8;
    std::array<Impulse, kMaxImpulses> m_impulses{};
    int m_count = 0;
    Vector3 m_rest{};
    Vector3 m_applied{};
    bool m_registered = false;
};

// The listeners of the world, for the sources to reach.
class CameraImpulseSystem : public WorldSystem {
public:
    std::vector<CameraImpulseListener*> listeners;
};

}  // namespace engine
