/*
 * Keeps a list of voices and, on each Mix call, steps through their clips and sums them as floats
 * before writing 16-bit samples. Start reuses an idle slot or adds one, Update and the stop calls
 * find voices by id or by a test, and Mix itself retires a voice whose clip has run out. A single
 * lock guards the voices, the listener's volume and the sum buffer.
 */
#include "engine/platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::platform {

// The rate is at least 1 because Mix divides by it.
Mixer::Mixer(int outputRate) : m_rate(std::max(outputRate, 1)) {
    m_voices.reserve(32);
    m_accumulator.reserve(4096 * 2);
}

void Mixer::Start(VoiceId id, std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    // Mix takes the position modulo the clip's length, so an empty clip must not become a voice.
    if (!clip || clip->samples() <= 0 || clip->frequency() <= 0) return;
    std::lock_guard<std::mutex> hold(m_lock);
    Voice* slot = nullptr;
    for (Voice& v : m_voices)
        if (!v.active) {
            slot = &v;
            break;
        }
    // Adding may move the list, which is why the lock is held for as long as slot is used.
    if (!slot) slot = &m_voices.emplace_back();
    slot->id = id;
    slot->clip = std::move(clip);
    slot->settings = settings;
    slot->position = 0.0;
    slot->active = true;
}

void Mixer::Update(VoiceId id, const VoiceSettings& settings) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (Voice& v : m_voices)
        if (v.active && v.id == id) v.settings = settings;
}

void Mixer::Stop(VoiceId id) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (Voice& v : m_voices)
        if (v.active && v.id == id) {
            v.active = false;
            v.clip.reset();
        }
}

// The test runs with the lock held, so it must not call back into this mixer: std::mutex is not
// recursive.
void Mixer::StopWhere(const std::function<bool(VoiceId)>& ended) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (Voice& v : m_voices)
        if (v.active && ended(v.id)) {
            v.active = false;
            v.clip.reset();
        }
}

void Mixer::SetListenerVolume(float volume) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_listenerVolume = std::clamp(volume, 0.f, 1.f);
}

int Mixer::activeVoices() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<int>(
        std::count_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.active; }));
}

// Gives a sample in -1 to 1, or 0 past the data. Eight-bit samples are unsigned around 128; 16-bit
// ones are little-endian, so bytes 00 C0 make -16384, which gives -0.5.
float Mixer::SampleAt(const AudioClip& clip, int64_t frame, int channel) const {
    const int channels = clip.channels();
    const size_t index = static_cast<size_t>(frame * channels + std::min(channel, channels - 1));
    const std::vector<uint8_t>& d = clip.data();
    if (clip.bitsPerSample() == 8) {
        if (index >= d.size()) return 0.f;
        return (static_cast<float>(d[index]) - 128.f) / 128.f;
    }
    if (index * 2 + 1 >= d.size()) return 0.f;
    const auto s = static_cast<int16_t>(static_cast<uint16_t>(d[index * 2]) |
                                        (static_cast<uint16_t>(d[index * 2 + 1]) << 8));
    return static_cast<float>(s) / 32768.f;
}

void Mixer::Mix(int16_t* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> hold(m_lock);
    m_accumulator.assign(static_cast<size_t>(frames) * 2, 0.f);
    for (Voice& v : m_voices) {
        if (!v.active) continue;
        const AudioClip& clip = *v.clip;
        const int64_t length = clip.samples();
        // A 22050 Hz clip on a 44100 Hz output advances 0.5 clip frames per output frame.
        const double step = static_cast<double>(clip.frequency()) / m_rate;
        // A muted voice still advances, so it resumes further along when unmuted.
        const float gain = v.settings.mute ? 0.f : v.settings.volume * m_listenerVolume;
        for (int f = 0; f < frames; ++f) {
            if (v.position >= static_cast<double>(length)) {
                if (!v.settings.loop) {
                    v.active = false;
                    break;
                }
                // Keeps the fraction: position 100.5 in a 100-frame loop becomes 0.5.
                v.position = std::fmod(v.position, static_cast<double>(length));
            }
            const auto i0 = static_cast<int64_t>(v.position);
            const float t = static_cast<float>(v.position - static_cast<double>(i0));
            // The sample after the last is the first again when looping, silence otherwise.
            const int64_t i1 = i0 + 1 < length ? i0 + 1 : (v.settings.loop ? 0 : -1);
            for (int c = 0; c < 2; ++c) {
                const float a = SampleAt(clip, i0, c);
                const float b = i1 >= 0 ? SampleAt(clip, i1, c) : 0.f;
                m_accumulator[static_cast<size_t>(f) * 2 + c] += (a + (b - a) * t) * gain;
            }
            v.position += step;
        }
        if (!v.active) v.clip.reset();
    }
    for (size_t i = 0; i < m_accumulator.size(); ++i) {
        // Loud voices can sum past full scale and would wrap without the clamp.
        const float s = std::clamp(m_accumulator[i], -1.f, 1.f);
        out[i] = static_cast<int16_t>(std::lround(s * 32767.f));
    }
}

}  // namespace engine::platform
