#pragma once
// The clock of one clip playing, and the sweep that reports what it crosses. Shared by the animator
// and the legacy animation so both fire events and ends by the same rules:
//  - a sweep covers (previous time, new time]; the first sweep after a (re)start also covers its
//    start instant, so an event at the start time, or at the end when started at the end, fires;
//  - a non-looping clip stops at its length: its end is reported once, when the time reaches it,
//    and events at exactly the length fire before it;
//  - a looping clip reports an end at every completed cycle; one sweep walks at most kMaxCycles
//    cycles (a stall of many cycles fires the events of the last ones only);
//  - moving backwards (negative speed) fires nothing.
#include <cmath>

#include "engine/animation/AnimationClip.h"

namespace engine {

struct PlaybackClock {
    double time = 0.0;  // seconds from the clip's start; loops keep counting up
    bool fresh = true;  // the next sweep includes the current instant

    void Restart(double at) {
        time = at;
        fresh = true;
    }
    // Where in the clip the pose is taken from.
    float ClipTime(const AnimationClip& clip, bool loop) const {
        double len = clip.length();
        if (len <= 0.0) return 0.f;
        if (loop) return static_cast<float>(time - std::floor(time / len) * len);
        return static_cast<float>(time < 0.0 ? 0.0 : (time > len ? len : time));
    }
    double NormalizedTime(const AnimationClip& clip) const {
        double len = clip.length();
        return len > 0.0 ? time / len : 1.0;
    }
};

inline constexpr int kMaxCycles = 16;

// onEvent(const ClipEvent&) and onEnd() return false when the playback they belong to was replaced
// (a handler played another state); the sweep then stops and Advance returns false.
template <class OnEvent, class OnEnd>
bool Advance(PlaybackClock& clock, const AnimationClip& clip, bool loop, double delta, OnEvent&& onEvent,
             OnEnd&& onEnd) {
    const double len = clip.length();
    const bool inclusive = clock.fresh;
    clock.fresh = false;
    double a = clock.time;
    const auto& events = clip.events();
    if (!loop) {
        double b = a + delta;
        if (b > len) b = len;
        if (b < 0.0) b = 0.0;
        clock.time = b;
        if (delta < 0.0) return true;
        for (const ClipEvent& e : events) {
            double t = e.time;
            if (t > b) break;
            if ((t > a || (inclusive && t >= a)) && !onEvent(e)) return false;
        }
        if (b >= len && (a < len || inclusive) && !onEnd()) return false;
        return true;
    }
    if (len <= 0.0) {
        clock.time = 0.0;
        return true;
    }
    double b = a + delta;
    clock.time = b;
    if (delta < 0.0) {
        if (b < 0.0) clock.time = b - std::floor(b / len) * len;
        return true;
    }
    bool incl = inclusive;
    if ((b - a) / len > kMaxCycles) {
        a = b - kMaxCycles * len;
        incl = false;
    }
    for (double k = std::floor(a / len); k * len <= b; k += 1.0) {
        const double base = k * len;
        for (const ClipEvent& e : events) {
            double t = base + e.time;
            if (t > b) break;
            if ((t > a || (incl && t >= a)) && !onEvent(e)) return false;
        }
        const double end = base + len;
        if (end <= b && (end > a || (incl && end >= a)) && !onEnd()) return false;
    }
    return true;
}

}  // namespace engine
