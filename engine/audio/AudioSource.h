#pragma once
// A sound emitter on an object: one clip, played at the object's position. Disabling the
// component or deactivating its object stops it; playOnAwake starts the clip each time the
// component becomes enabled.
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource final : public Behaviour {
public:
    AudioSource() : Behaviour(FrameHooks::Unused) {}
    bool playOnAwake = true;

    const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
    // A new clip stops the one playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return m_settings.volume; }
    void SetVolume(float v);
    bool loop() const { return m_settings.loop; }
    void SetLoop(bool on);
    bool mute() const { return m_settings.mute; }
    void SetMute(bool on);
    // The world position the sound comes from.
    Vector3 position() const;

    // Starts the clip from its beginning; a source that is not active and enabled, or has no clip,
    // logs a warning and stays silent.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;

    // Takes the settings a copy of this source would have (clip, volume, loop, mute, playOnAwake).
    void CopySettingsFrom(const AudioSource& other);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    void Push();

    std::shared_ptr<AudioClip> m_clip;
    VoiceSettings m_settings;
    VoiceId m_voice;
    uint32_t m_pushedTransformVersion = 0;
    int m_systemIndex = -1;
};

// The ears of the scene. The listener volume scales everything that plays, whether a listener
// object exists or not.
class AudioListener final : public Behaviour {
public:
    AudioListener() : Behaviour(FrameHooks::Unused) {}
    static float volume();
    // Clamped to 0..1.
    static void SetVolume(float v);
};

}  // namespace engine
