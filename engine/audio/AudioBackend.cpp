/*
 * Keeps time for voices without producing sound. Play takes a slot from the free list or appends
 * one, Advance adds elapsed time to the playing voices, and Stop returns the slot. Other calls go
 * through Find, which compares generations, so an id kept after its voice ended cannot reach the
 * slot's next user.
 */
#include "engine/audio/AudioBackend.h"

#include <cmath>

namespace engine {

NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId id) {
    if (id.slot >= m_voices.size()) return nullptr;
    Voice& v = m_voices[id.slot];
    return v.generation == id.generation && v.playing ? &v : nullptr;
}
const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId id) const {
    return const_cast<NullAudioBackend*>(this)->Find(id);
}

VoiceId NullAudioBackend::Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    // The default id has a slot beyond any in use, so Find answers null for it.
    if (!clip) return {};
    uint32_t slot;
    if (!m_free.empty()) {
        slot = m_free.back();
        m_free.pop_back();
    } else {
        slot = static_cast<uint32_t>(m_voices.size());
        m_voices.emplace_back();
    }
    Voice& v = m_voices[slot];
    v.length = clip->lengthAsDouble();
    v.clip = std::move(clip);
    v.settings = settings;
    v.elapsed = 0.0;
    v.playing = true;
    ++m_active;
    ++m_plays;
    return {slot, v.generation};
}

void NullAudioBackend::Stop(VoiceId id) {
    Voice* v = Find(id);
    if (!v) return;
    v->playing = false;
    v->clip.reset();
    // After slot 3 stops at generation 0, its next voice is generation 1 and the old id no longer
    // matches.
    ++v->generation;
    --m_active;
    m_free.push_back(id.slot);
}

void NullAudioBackend::Update(VoiceId id, const VoiceSettings& settings) {
    if (Voice* v = Find(id)) v->settings = settings;
}

bool NullAudioBackend::IsPlaying(VoiceId id) const {
    return Find(id) != nullptr;
}

double NullAudioBackend::PlaybackTime(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->elapsed : 0.0;
}

void NullAudioBackend::Advance(double seconds) {
    if (seconds < 0.0 || m_active == 0) return;
    // Stopping inside the loop is fine for the reference and the index: it frees the slot but
    // never shrinks the voice list.
    for (uint32_t i = 0; i < m_voices.size(); ++i) {
        Voice& v = m_voices[i];
        if (!v.playing) continue;
        v.elapsed += seconds;
        // Frame deltas summed in floating point land a hair either side of the length.
        if (v.elapsed + 1e-6 < v.length) continue;
        if (v.settings.loop && v.length > 0.0) {
            // The remainder carries the overshoot into the next cycle: 2.2 s into a 2 s clip
            // becomes 0.2 s. Zero-length loops are stopped instead, as fmod by zero gives NaN.
            v.elapsed = std::fmod(v.elapsed, v.length);
        } else {
            Stop({i, v.generation});
        }
    }
}

}  // namespace engine
