/*
 * Sends every change to the clock first and then to the mixer under the id the clock issued.
 * Queries read the clock alone and never take the mixer's lock.
 */
#include "engine/platform/audio/MixedAudio.h"

namespace engine::platform {

VoiceId MixedAudioBackend::Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    VoiceId id = m_clock.Play(clip, settings);
    // An invalid id never reaches the mixer. The clip is moved only here, after the clock has been
    // given it.
    if (id.valid()) m_mixer->Start(id, std::move(clip), settings);
    return id;
}

void MixedAudioBackend::Stop(VoiceId voice) {
    m_clock.Stop(voice);
    m_mixer->Stop(voice);
}

void MixedAudioBackend::Update(VoiceId voice, const VoiceSettings& settings) {
    m_clock.Update(voice, settings);
    m_mixer->Update(voice, settings);
}

bool MixedAudioBackend::IsPlaying(VoiceId voice) const {
    return m_clock.IsPlaying(voice);
}

double MixedAudioBackend::PlaybackTime(VoiceId voice) const {
    return m_clock.PlaybackTime(voice);
}

void MixedAudioBackend::SetListenerVolume(float volume) {
    m_clock.SetListenerVolume(volume);
    m_mixer->SetListenerVolume(volume);
}

void MixedAudioBackend::Advance(double seconds) {
    m_clock.Advance(seconds);
    // Runs after the clock has moved on, so a voice ending within these seconds leaves the mixer
    // in the same call.
    m_mixer->StopWhere([this](VoiceId id) { return !m_clock.IsPlaying(id); });
}

}  // namespace engine::platform
