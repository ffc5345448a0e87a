#pragma once
// One-shot and looping sound effects by name, on a pool of audio sources that grows while effects
// overlap and shrinks back once a clip ends with more than a small reserve in the pool.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/WorldInstance.h"
#include "engine/math/Vector.h"

class AudioManager : public engine::Behaviour {
public:
    // The manager that woke last; empty once it is destroyed.
    static inline engine::WorldInstance<AudioManager> Instance;

    // Clips known from the start, found by their asset names.
    std::vector<std::shared_ptr<engine::AudioClip>> audioClips;
    // Resources folder searched for names not in audioClips.
    std::string clipResourcePath = "AudioClip";
    // Pool size at or below which idle sources are kept.
    int32_t emptySourceCount = 3;
    // Template of the pooled sources, made at start.
    engine::Ref<engine::AudioSource> baseSource;
    // The pool; a source whose component is disabled is idle.
    std::vector<engine::Ref<engine::AudioSource>> audioSourceList;
    std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>> audioClipDic;

    void PlaySound(std::string_view clipName, float volume);
    void PlaySound(std::string_view clipName, engine::Vector3 pos, float volume);
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, engine::Vector3 pos, float volume);
    // The caller ends the loop by stopping the returned source; empty when no clip is found.
    engine::Ref<engine::AudioSource> PlaySoundLoop(std::string_view clipName, float volume);
    engine::Ref<engine::AudioSource> PlaySoundLoop(std::string_view clipName, engine::Vector3 pos,
                                                   float volume);
    void PlayButtonSound();

    std::shared_ptr<engine::AudioClip> GetClipByName(std::string_view clipName);
    engine::Ref<engine::AudioSource> PlaySource(const std::shared_ptr<engine::AudioClip>& clip, bool loop,
                                                engine::Vector3 pos, float volume);
    engine::Ref<engine::AudioSource> GetOneEmptySource();
    void DestroyEmptySource();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static engine::Routine WatchSource(AudioManager* self, engine::Ref<engine::AudioSource> source);
    engine::AudioSource* MakePooledSource();
};
