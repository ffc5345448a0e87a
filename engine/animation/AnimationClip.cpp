/*
 * Builds clips: finds or creates the track for a path and channel or property, keeps events in
 * time order and maintains the length. Each track getter returns the existing curve when there is
 * one, so keys can be added over several calls.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

namespace engine {

AnimationClip::AnimationClip(std::string name_, float length, float frameRate_)
    : name(std::move(name_)), frameRate(frameRate_) {
    SetLength(length);
}

void AnimationClip::SetLength(float seconds) {
    // Written as a positive test so that NaN also gives 0.
    m_length = seconds > 0.f ? seconds : 0.f;
}

Curve<Vector3>& AnimationClip::PositionTrack(std::string_view path) {
    for (auto& t : m_vec3)
        if (t.channel == TransformChannel::Position && t.path == path) return t.curve;
    // Position and scale tracks share this vector, so adding either kind may move the curves and
    // invalidate references returned earlier.
    m_vec3.push_back({std::string(path), TransformChannel::Position, {}});
    return m_vec3.back().curve;
}

Curve<Vector3>& AnimationClip::ScaleTrack(std::string_view path) {
    for (auto& t : m_vec3)
        if (t.channel == TransformChannel::Scale && t.path == path) return t.curve;
    m_vec3.push_back({std::string(path), TransformChannel::Scale, {}});
    return m_vec3.back().curve;
}

Curve<Quaternion>& AnimationClip::RotationTrackAt(std::string_view path) {
    for (auto& t : m_rot)
        if (t.path == path) return t.curve;
    m_rot.push_back({std::string(path), {}});
    return m_rot.back().curve;
}

Curve<float>& AnimationClip::FloatTrackAt(std::string_view path, int propertyId) {
    for (auto& t : m_float)
        if (t.propertyId == propertyId && t.path == path) return t.curve;
    m_float.push_back({std::string(path), propertyId, {}});
    return m_float.back().curve;
}

void AnimationClip::AddEvent(ClipEvent e) {
    // Finds the first strictly later event: with events at 0.2, 0.5 and 0.9, a new one at 0.5 goes
    // in at index 2.
    auto at = std::upper_bound(m_events.begin(), m_events.end(), e.time,
                               [](float t, const ClipEvent& x) { return t < x.time; });
    m_events.insert(at, std::move(e));
}

void AnimationClip::FitLengthToKeys() {
    float last = 0.f;
    auto consider = [&](const std::vector<float>& times) {
        // Keys are sorted, so the last time is the greatest.
        if (!times.empty()) last = std::max(last, times.back());
    };
    for (auto& t : m_vec3) consider(t.curve.times);
    for (auto& t : m_rot) consider(t.curve.times);
    for (auto& t : m_float) consider(t.curve.times);
    for (auto& e : m_events) last = std::max(last, e.time);
    // Only ever lengthens: keys up to 1.5 turn a length of 1 into 1.5, but leave a length of 3
    // alone.
    if (last > m_length) m_length = last;
}

}  // namespace engine
