/*
 * Writes a clip's animated values onto a hierarchy of transforms and components. Bind resolves the
 * path of every track once into a handle stored at the track's own index; Sample then walks tracks
 * and handles in parallel, evaluates each curve and sets the result. Each handle also carries the
 * key cursor that curve lookup updates from call to call. Partial weights blend over what the
 * target holds at that moment, so the order in which several bindings are sampled affects the
 * pose. The clip is kept as a raw pointer and must outlive the sampling.
 */
#include "engine/animation/ClipBinding.h"

#include "engine/animation/AnimatedProperties.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

Transform* Resolve(Transform& root, const std::string& path) {
    return path.empty() ? &root : root.Find(path);
}

template <class T>
T LerpValue(T a, T b, float f) {
    return a + (b - a) * f;
}
// Rotations go along the arc instead of being mixed per component, and the generic Evaluate picks
// this up by type.
template <>
Quaternion LerpValue(Quaternion a, Quaternion b, float f) {
    return Quaternion::Slerp(a, b, f);
}

template <class T>
T Evaluate(const Curve<T>& c, float time, uint32_t& cursor) {
    float f = c.Locate(time, cursor);
    // The following key is read only for a positive fraction, so a cursor resting on the last key
    // needs no successor.
    return f > 0.f ? LerpValue(c.values[cursor], c.values[cursor + 1], f) : c.values[cursor];
}

// sin on [0, pi/2] by its series to x^11: within 2e-8 there, and no call into libm.
inline float SinQuarter(float x) {
    float x2 = x * x;
    return x * (1.f + x2 * (-1.f / 6.f +
                            x2 * (1.f / 120.f +
                                  x2 * (-1.f / 5040.f + x2 * (1.f / 362880.f + x2 * (-1.f / 39916800.f))))));
}

// Slerp with the segment's angle known in advance (keys share a hemisphere, so it is at most pi/2).
Quaternion EvaluateRotation(const Curve<Quaternion>& c, float time, uint32_t& cursor) {
    // The tables hold one entry per segment, so 4 keys need 3 angles and 3 inverse sines. If
    // either size disagrees, the general Slerp is used instead of indexing past a table.
    if (c.segmentAngles.size() + 1 != c.values.size() || c.segmentInvSin.size() != c.segmentAngles.size())
        return Evaluate(c, time, cursor);
    float f = c.Locate(time, cursor);
    const Quaternion& a = c.values[cursor];
    if (f <= 0.f) return a;
    const Quaternion& b = c.values[cursor + 1];
    float theta = c.segmentAngles[cursor];
    float wa = 1.f - f, wb = f;
    // Slerp weights are sin((1-f)*theta)/sin(theta) and sin(f*theta)/sin(theta), with the division
    // stored as a factor. For theta = pi/2 and f = 0.5 both come to about 0.707. A stored factor
    // of 0 leaves the linear weights 1-f and f in place.
    if (float inv = c.segmentInvSin[cursor]; inv > 0.f) {
        wa = SinQuarter(wa * theta) * inv;
        wb = SinQuarter(wb * theta) * inv;
    }
    // The transform normalizes what it is given, which also covers the near-parallel lerp.
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

}  // namespace

void ClipBinding::Bind(const AnimationClip& clip, Transform& root) {
    m_clip = &clip;
    m_bound = true;
    // Assigning fresh targets also clears the handles and cursors of a previous binding, whose key
    // positions mean nothing for another clip.
    m_vec3.assign(clip.vector3Tracks().size(), {});
    m_rot.assign(clip.rotationTracks().size(), {});
    m_float.assign(clip.floatTracks().size(), {});
    for (size_t i = 0; i < m_vec3.size(); ++i)
        m_vec3[i].component = Resolve(root, clip.vector3Tracks()[i].path);
    for (size_t i = 0; i < m_rot.size(); ++i)
        m_rot[i].component = Resolve(root, clip.rotationTracks()[i].path);
    for (size_t i = 0; i < m_float.size(); ++i) {
        const FloatTrack& track = clip.floatTracks()[i];
        const FloatProperty* prop = AnimatedProperties::Get(track.propertyId);
        Transform* t = Resolve(root, track.path);
        // An unknown property or a missing transform leaves the handle empty, and Sample skips
        // that track.
        if (prop && t) m_float[i].component = prop->find(*t->gameObject);
    }
}

int ClipBinding::boundTrackCount() const {
    // Handles are tested now, so the count drops when a bound target has since been destroyed.
    int n = 0;
    for (const auto* list : {&m_vec3, &m_rot, &m_float})
        for (const Target& t : *list) n += t.component ? 1 : 0;
    return n;
}

void ClipBinding::Sample(float time, float weight) {
    if (!m_clip || !m_bound || weight <= 0.f) return;
    // At full weight the current value is not read at all, so the result does not depend on
    // earlier poses.
    const bool full = weight >= 1.f;
    const auto& vec3 = m_clip->vector3Tracks();
    for (size_t i = 0; i < vec3.size(); ++i) {
        const Vector3Track& track = vec3[i];
        if (track.curve.empty()) continue;
        auto* t = static_cast<Transform*>(m_vec3[i].component.get());
        if (!t) continue;
        Vector3 v = Evaluate(track.curve, time, m_vec3[i].cursor);
        if (track.channel == TransformChannel::Position) {
            t->SetLocalPosition(full ? v : Vector3::LerpUnclamped(t->localPosition(), v, weight));
        } else {
            t->SetLocalScale(full ? v : Vector3::LerpUnclamped(t->localScale(), v, weight));
        }
    }
    const auto& rot = m_clip->rotationTracks();
    for (size_t i = 0; i < rot.size(); ++i) {
        if (rot[i].curve.empty()) continue;
        auto* t = static_cast<Transform*>(m_rot[i].component.get());
        if (!t) continue;
        Quaternion q = EvaluateRotation(rot[i].curve, time, m_rot[i].cursor);
        t->SetLocalRotation(full ? q : Quaternion::Slerp(t->localRotation(), q, weight));
    }
    const auto& flt = m_clip->floatTracks();
    for (size_t i = 0; i < flt.size(); ++i) {
        if (flt[i].curve.empty()) continue;
        Component* c = m_float[i].component.get();
        if (!c) continue;
        // The property is used without a null test because the handle was filled only if this same
        // lookup succeeded in Bind.
        const FloatProperty* prop = AnimatedProperties::Get(flt[i].propertyId);
        float v = Evaluate(flt[i].curve, time, m_float[i].cursor);
        // With a current value of 2, a sampled 6 and weight 0.25 this sets 3.
        prop->set(*c, full ? v : prop->get(*c) + (v - prop->get(*c)) * weight);
    }
}

}  // namespace engine
