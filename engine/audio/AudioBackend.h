#pragma once
// Where sound goes. The audio system hands voices to a backend and advances it once a frame by the
// real time that passed; the null backend plays nothing but keeps time, so a voice ends when its
// clip's length has passed, in the window and headless alike.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/math/Vector.h"

namespace engine {

struct VoiceSettings {
    float volume = 1.f;
    bool loop = false;
    bool mute = false;
    Vector3 position{};
};

// A voice of a backend: slot and generation, so a stale id answers as ended.
struct VoiceId {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return slot != UINT32_MAX; }
    bool operator==(const VoiceId&) const = default;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts the clip from its beginning.
    virtual VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Update(VoiceId voice, const VoiceSettings& settings) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Seconds into the clip; 0 for an ended voice.
    virtual double PlaybackTime(VoiceId voice) const = 0;
    virtual void SetListenerVolume(float volume) = 0;
    // Real seconds since the last call; the system catches the backend up before each start, so a
    // voice counts only time after its own start.
    virtual void Advance(double seconds) = 0;
};

class NullAudioBackend final : public AudioBackend {
public:
    VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void Update(VoiceId voice, const VoiceSettings& settings) override;
    bool IsPlaying(VoiceId voice) const override;
    double PlaybackTime(VoiceId voice) const override;
    void SetListenerVolume(float volume) override { m_listenerVolume = volume; }
    void Advance(double seconds) override;

    float listenerVolume() const { return m_listenerVolume; }
    int ActiveVoiceCount() const { return m_active; }
    // Every voice started since creation.
    uint64_t PlayCount() const { return m_plays; }

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        double elapsed = 0.0;
        double length = 0.0;
        uint32_t generation = 0;
        bool playing = false;
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;

    std::vector<Voice> m_voices;
    std::vector<uint32_t> m_free;
    float m_listenerVolume = 1.f;
    int m_active = 0;
    uint64_t m_plays = 0;
};

}  // namespace engine
