/*
 * Keeps the settings of one sound emitter and passes them to the audio backend under the voice id
 * stored by Play. Setters change m_settings first and then push, so a value set while silent waits
 * for the next Play. OnEnable registers the source with AudioSystem, which afterwards pushes
 * position changes; OnDisable and OnDestroy stop and unregister it. Play and OnEnable create the
 * system if needed, while the other paths only look it up and do without it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
float g_listenerVolume = 1.f;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves a playing voice untouched.
    if (clip == m_clip) return;
    Stop();
    m_clip = std::move(clip);
}

void AudioSource::SetVolume(float v) {
    m_settings.volume = std::clamp(v, 0.f, 1.f);
    Push();
}
void AudioSource::SetLoop(bool on) {
    m_settings.loop = on;
    Push();
}
void AudioSource::SetMute(bool on) {
    m_settings.mute = on;
    Push();
}

Vector3 AudioSource::position() const {
    return transform ? transform->position() : Vector3{};
}

void AudioSource::Push() {
    if (!m_voice.valid()) return;
    if (AudioSystem* sys = AudioSystem::Find()) sys->backend().Update(m_voice, m_settings);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + name() + "': cannot play while disabled");
        return;
    }
    if (!m_clip) {
        Log::Warning("AudioSource on '" + name() + "': no clip to play");
        return;
    }
    AudioSystem& sys = AudioSystem::Get();
    // Brings the backend up to the present before the new voice exists. If the last sync was at
    // 10.00 s and it is now 10.25 s, the next advance would otherwise charge those 0.25 s to the
    // new voice.
    sys.Sync();
    if (m_voice.valid()) sys.backend().Stop(m_voice);
    m_settings.position = position();
    // Marks this position as already sent, so Render skips the source until its transform version
    // changes.
    m_pushedTransformVersion = transform->version();
    m_voice = sys.backend().Play(m_clip, m_settings);
}

void AudioSource::Stop() {
    if (!m_voice.valid()) return;
    if (AudioSystem* sys = AudioSystem::Find()) sys->backend().Stop(m_voice);
    // Cleared even when no system is found, so a second Stop returns at once.
    m_voice = {};
}

bool AudioSource::isPlaying() const {
    // A clip that ran out leaves its id in m_voice, so a valid id alone does not mean playing; the
    // backend decides.
    if (!m_voice.valid()) return false;
    AudioSystem* sys = AudioSystem::Find();
    return sys && sys->backend().IsPlaying(m_voice);
}

float AudioSource::time() const {
    if (!m_voice.valid()) return 0.f;
    AudioSystem* sys = AudioSystem::Find();
    return sys ? static_cast<float>(sys->backend().PlaybackTime(m_voice)) : 0.f;
}

void AudioSource::CopySettingsFrom(const AudioSource& other) {
    // Stops the voice only if the clip differs. With the same clip the voice goes on, and the Push
    // below gives it the copied settings.
    SetClip(other.m_clip);
    m_settings.volume = other.m_settings.volume;
    m_settings.loop = other.m_settings.loop;
    m_settings.mute = other.m_settings.mute;
    playOnAwake = other.playOnAwake;
    Push();
}

void AudioSource::OnEnable() {
    AudioSystem::Get().Register(this);
    if (playOnAwake && m_clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (AudioSystem* sys = AudioSystem::Find()) sys->Unregister(this);
}

void AudioSource::OnDestroy() {
    Stop();
    if (AudioSystem* sys = AudioSystem::Find()) sys->Unregister(this);
}

float AudioListener::volume() {
    return g_listenerVolume;
}

void AudioListener::SetVolume(float v) {
    // Stored even without a system; AudioSystem reads it when it is constructed and when its
    // backend is replaced.
    g_listenerVolume = std::clamp(v, 0.f, 1.f);
    if (AudioSystem* sys = AudioSystem::Find()) sys->backend().SetListenerVolume(g_listenerVolume);
}

}  // namespace engine
