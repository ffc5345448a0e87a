#pragma once
// Sound through SDL: the voices of the audio system mixed on SDL's audio thread. What the game sees
// (whether a voice plays, how far it is) is kept by the null backend's clock exactly as headless, so
// a run behaves the same with and without speakers; the mixer follows it and lets a voice go when
// the clock ends it.
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/platform/audio/Mixer.h"

namespace engine::platform {

class SdlAudioBackend final : public AudioBackend {
public:
    // The default output device, or none with the reason in error (no device, no audio driver).
    static std::unique_ptr<SdlAudioBackend> Open(std::string* error);
    ~SdlAudioBackend() override;

    VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void Update(VoiceId voice, const VoiceSettings& settings) override;
    bool IsPlaying(VoiceId voice) const override;
    double PlaybackTime(VoiceId voice) const override;
    void SetListenerVolume(float volume) override;
    void Advance(double seconds) override;

    const Mixer& mixer() const { return *m_mixer; }
    const std::string& deviceName() const { return m_device; }

private:
    SdlAudioBackend() = default;
    static void Callback(void* self, unsigned char* stream, int bytes);

    NullAudioBackend m_clock;
    std::unique_ptr<Mixer> m_mixer;
    unsigned m_deviceId = 0;
    std::string m_device;
};

}  // namespace engine::platform
