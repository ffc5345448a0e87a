#pragma once
// Mixes the playing voices into interleaved 16-bit stereo at the output's rate: each clip resampled
// linearly from its own rate, mono clips to both sides, at the voice's volume times the listener's.
// The audio thread calls Mix while the main thread starts, changes and stops voices, so every call
// takes the mixer's lock; none of them allocates once the voice list has grown to its size.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace engine::platform {

class Mixer {
public:
    explicit Mixer(int outputRate);

    void Start(VoiceId id, std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings);
    void Update(VoiceId id, const VoiceSettings& settings);
    void Stop(VoiceId id);
    // Stops every voice for which ended(id) is true.
    void StopWhere(const std::function<bool(VoiceId)>& ended);
    void SetListenerVolume(float volume);

    // Fills frames stereo frames (2 × frames samples); silence where nothing plays.
    void Mix(int16_t* out, int frames);

    int outputRate() const { return m_rate; }
    // Voices still producing sound.
    int activeVoices() const;

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        double position = 0.0;  // in the clip's frames
        bool active = false;
    };
    float SampleAt(const AudioClip& clip, int64_t frame, int channel) const;

    int m_rate;
    mutable std::mutex m_lock;
    std::vector<Voice> m_voices;
    std::vector<float> m_accumulator;
    float m_listenerVolume = 1.f;
};

}  // namespace engine::platform
