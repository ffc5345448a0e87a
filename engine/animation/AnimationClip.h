#pragma once
// A keyframed clip: tracks bound by a child path under the animated object, each driving a transform
// channel or a numeric component property, plus events at times. Clips are built once (in code or
// from a data file) and shared read-only by every animator that plays them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

// What happens past the end: Once stops (the legacy component rewinds), Clamp holds the last pose,
// Loop starts over.
enum class WrapMode : uint8_t { Once, Loop, Clamp };

enum class KeyInterpolation : uint8_t { Linear, Constant };

// Keys sorted by time. Evaluation takes a cursor (the key index found last time) so a playback that
// moves forward a little finds its keys in constant time; any other jump falls back to a binary search.
template <class T>
struct Curve {
    std::vector<float> times;
    std::vector<T> values;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    // Rotation curves only: the angle between each key and the next, so sampling needs no acos.
    // Kept by AddKey; after editing values directly, call Prepare().
    std::vector<float> segmentAngles;
    std::vector<float> segmentInvSin;  // 1 / sin(angle), 0 for segments too short to slerp

    // Keeps the keys sorted; a key at an existing time replaces it.
    void AddKey(float time, T value);
    // Rotation curves: turns each key into the hemisphere of the one before (the same rotation, the
    // short way round) and measures the segments. Nothing for other curves.
    void Prepare();
    size_t size() const { return times.size(); }
    bool empty() const { return times.empty(); }
    // The bracketing key pair for time: lower index and the fraction towards the next key.
    float Locate(float time, uint32_t& cursor) const;

private:
    // Measures the segment from key k to k + 1 (turning k + 1 to k's side) and appends it.
    void AddSegment(size_t k);
};

enum class TransformChannel : uint8_t { Position, Scale };

struct Vector3Track {
    std::string path;  // "" is the animated object itself, "Hips/Spine" a descendant
    TransformChannel channel = TransformChannel::Position;
    Curve<Vector3> curve;
};

// Local rotation, slerped between keys.
struct RotationTrack {
    std::string path;
    Curve<Quaternion> curve;
};

// A numeric component property, by id from AnimatedProperties.
struct FloatTrack {
    std::string path;
    int propertyId = -1;
    Curve<float> curve;
};

// A call fired when playback crosses time: the receiver is chosen by functionName.
struct ClipEvent {
    float time = 0.f;
    std::string functionName;
    int intParameter = 0;
    float floatParameter = 0.f;
    std::string stringParameter;
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name = {}, float length = 0.f, float frameRate = 60.f);

    std::string name;
    float frameRate = 60.f;
    WrapMode wrapMode = WrapMode::Once;

    float length() const { return m_length; }
    // Negative lengths read as 0; keys beyond the length still bound the curves.
    void SetLength(float seconds);
    bool isLooping() const { return wrapMode == WrapMode::Loop; }

    Curve<Vector3>& PositionTrack(std::string_view path);
    Curve<Vector3>& ScaleTrack(std::string_view path);
    Curve<Quaternion>& RotationTrackAt(std::string_view path);
    Curve<float>& FloatTrackAt(std::string_view path, int propertyId);
    // Events stay sorted by time; equal times keep the order they were added in.
    void AddEvent(ClipEvent e);

    const std::vector<Vector3Track>& vector3Tracks() const { return m_vec3; }
    const std::vector<RotationTrack>& rotationTracks() const { return m_rot; }
    const std::vector<FloatTrack>& floatTracks() const { return m_float; }
    const std::vector<ClipEvent>& events() const { return m_events; }

    // Sets the length to the last key's time when no longer length was given.
    void FitLengthToKeys();

private:
    float m_length = 0.f;
    std::vector<Vector3Track> m_vec3;
    std::vector<RotationTrack> m_rot;
    std::vector<FloatTrack> m_float;
    std::vector<ClipEvent> m_events;
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

template <class T>
void Curve<T>::AddKey(float time, T value) {
    // Keys come in time order as a rule: a key after the last needs no search.
    size_t i = !times.empty() && times.back() < time ? times.size() : 0;
    while (i < times.size() && times[i] < time) ++i;
    if (i < times.size() && times[i] == time) {
        values[i] = value;
        Prepare();  // the segments on both sides of the key are measured again
        return;
    }
    times.insert(times.begin() + static_cast<std::ptrdiff_t>(i), time);
    values.insert(values.begin() + static_cast<std::ptrdiff_t>(i), value);
    if constexpr (std::is_same_v<T, Quaternion>) {
        // Clips are built key after key in time order: a key at the end adds one segment, and only
        // a key put between others has every later one measured again.
        if (i + 1 == values.size() && segmentAngles.size() + 2 == values.size()) {
            AddSegment(i - 1);
            return;
        }
    }
    Prepare();
}

template <class T>
void Curve<T>::AddSegment(size_t k) {
    if constexpr (std::is_same_v<T, Quaternion>) {
        Quaternion& b = values[k + 1];
        if (Quaternion::Dot(values[k], b) < 0.f) b = {-b.x, -b.y, -b.z, -b.w};
        float d = Quaternion::Dot(values[k].normalized(), b.normalized());
        float angle = std::acos(d > 1.f ? 1.f : d);
        segmentAngles.push_back(angle);
        segmentInvSin.push_back(angle > 1e-3f ? 1.f / std::sin(angle) : 0.f);
    }
}

template <class T>
void Curve<T>::Prepare() {
    if constexpr (std::is_same_v<T, Quaternion>) {
        segmentAngles.clear();
        segmentInvSin.clear();
        for (size_t k = 0; k + 1 < values.size(); ++k) AddSegment(k);
    }
}

template <class T>
float Curve<T>::Locate(float time, uint32_t& cursor) const {
    const size_t n = times.size();
    if (n < 2 || time <= times[0]) {
        cursor = 0;
        return 0.f;
    }
    if (time >= times[n - 1]) {
        cursor = static_cast<uint32_t>(n - 1);
        return 0.f;
    }
    size_t i = cursor < n - 1 ? cursor : 0;
    if (!(times[i] <= time && time < times[i + 1])) {
        if (i + 2 < n && times[i + 1] <= time && time < times[i + 2]) {
            ++i;
        } else {
            size_t lo = 0, hi = n - 1;  // times[lo] <= time < times[hi]
            while (hi - lo > 1) {
                size_t mid = (lo + hi) / 2;
                if (times[mid] <= time)
                    lo = mid;
                else
                    hi = mid;
            }
            i = lo;
        }
    }
    cursor = static_cast<uint32_t>(i);
    if (interpolation == KeyInterpolation::Constant) return 0.f;
    return (time - times[i]) / (times[i + 1] - times[i]);
}

}  // namespace engine
