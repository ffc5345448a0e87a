#include "engine/platform/sdl/SdlAudio.h"

#include <SDL2/SDL.h>

namespace engine::platform {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = b.get();
    SDL_AudioSpec have{};
    // SDL converts to whatever the device wants; the mixer always makes 16-bit stereo at `have`'s rate.
    b->m_deviceId = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (b->m_deviceId == 0) {
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    b->m_mixer = std::make_unique<Mixer>(have.freq);
    const char* driver = SDL_GetCurrentAudioDriver();
    b->m_device = driver ? driver : "";
    SDL_PauseAudioDevice(b->m_deviceId, 0);
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (m_deviceId) SDL_CloseAudioDevice(m_deviceId);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Callback(void* self, unsigned char* stream, int bytes) {
    auto* b = static_cast<SdlAudioBackend*>(self);
    b->m_mixer->Mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

VoiceId SdlAudioBackend::Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    VoiceId id = m_clock.Play(clip, settings);
    if (id.valid()) m_mixer->Start(id, std::move(clip), settings);
    return id;
}

void SdlAudioBackend::Stop(VoiceId voice) {
    m_clock.Stop(voice);
    m_mixer->Stop(voice);
}

void SdlAudioBackend::Update(VoiceId voice, const VoiceSettings& settings) {
    m_clock.Update(voice, settings);
    m_mixer->Update(voice, settings);
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) const {
    return m_clock.IsPlaying(voice);
}

double SdlAudioBackend::PlaybackTime(VoiceId voice) const {
    return m_clock.PlaybackTime(voice);
}

void SdlAudioBackend::SetListenerVolume(float volume) {
    m_clock.SetListenerVolume(volume);
    m_mixer->SetListenerVolume(volume);
}

void SdlAudioBackend::Advance(double seconds) {
    m_clock.Advance(seconds);
    m_mixer->StopWhere([this](VoiceId id) { return !m_clock.IsPlaying(id); });
}

}  // namespace engine::platform
