#pragma once
// A backend that plays through the mixer: what the game sees (whether a voice plays, how far it is)
// is kept by the null backend's clock exactly as headless, so a run behaves the same with and
// without speakers; the mixer follows it and lets a voice go when the clock ends it. The device
// that pulls the mixer's frames is the derived backend's (SDL's audio thread, the page's Web Audio).
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/platform/audio/Mixer.h"

namespace engine::platform {

class MixedAudioBackend : public AudioBackend {
public:
    VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void Update(VoiceId voice, const VoiceSettings& settings) override;
    bool IsPlaying(VoiceId voice) const override;
    double PlaybackTime(VoiceId voice) const override;
    void SetListenerVolume(float volume) override;
    void Advance(double seconds) override;

    const Mixer& mixer() const { return *m_mixer; }

protected:
    // The derived backend makes the mixer once it knows the device's rate, before the first Play.
    NullAudioBackend m_clock;
    std::unique_ptr<Mixer> m_mixer;
};

}  // namespace engine::platform
