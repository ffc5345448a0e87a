/*
 * Moves the backend forward by elapsed real time and sends it the positions of voices whose
 * transforms changed. Sources enter m_sources through Register and keep their slot number in
 * m_systemIndex, which lets Unregister remove them without a search. The list does not own the
 * sources, so each must unregister before it goes away.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"

namespace engine {

AudioSystem::AudioSystem() : m_backend(std::make_unique<NullAudioBackend>()) {
    m_backend->SetListenerVolume(AudioListener::volume());
    m_sources.reserve(32);
    // Starts the clock at the present, so the first Sync does not count time from before the
    // system existed.
    if (World* w = World::CurrentOrNull()) m_lastRealtime = w->time().realtime;
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<NullAudioBackend>();
    // Voice ids belong to the backend that issued them, so they are dropped before it is replaced.
    // Sources stay registered but silent until played again.
    for (AudioSource* s : m_sources) s->m_voice = {};
    m_backend = std::move(backend);
    m_backend->SetListenerVolume(AudioListener::volume());
}

void AudioSystem::Render() {
    Sync();
    for (AudioSource* s : m_sources) {
        if (!s->m_voice.valid()) continue;
        uint32_t v = s->transform->version();
        if (v == s->m_pushedTransformVersion) continue;
        s->m_pushedTransformVersion = v;
        s->m_settings.position = s->transform->position();
        m_backend->Update(s->m_voice, s->m_settings);
    }
}

void AudioSystem::Sync() {
    double now = World::Current().time().realtime;
    // A clock that stands still or goes back advances nothing, but the next step is still measured
    // from the new reading.
    if (now > m_lastRealtime) m_backend->Advance(now - m_lastRealtime);
    m_lastRealtime = now;
}

void AudioSystem::Register(AudioSource* s) {
    if (s->m_systemIndex >= 0) return;
    s->m_systemIndex = static_cast<int>(m_sources.size());
    m_sources.push_back(s);
}

void AudioSystem::Unregister(AudioSource* s) {
    int i = s->m_systemIndex;
    if (i < 0 || i >= static_cast<int>(m_sources.size()) || m_sources[i] != s) return;
    // Fills the gap with the last entry: removing A from A, B, C gives C, B, and C's index becomes
    // 0. If s is itself last, its index is rewritten here, so the reset to -1 must come
    // afterwards.
    m_sources[i] = m_sources.back();
    m_sources[i]->m_systemIndex = i;
    m_sources.pop_back();
    s->m_systemIndex = -1;
}

}  // namespace engine
