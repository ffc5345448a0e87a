/*
 * Plays sound effects by name or by clip through a pool of audio sources. A request finds its
 * clip, takes a disabled source or makes a new one, plays it and starts a coroutine that watches
 * it. Once the source stops, that coroutine disables it, which marks it as free, and trims the
 * pool. Start prepares the template source and the clip dictionary that later requests draw on.
 */
#include "services/AudioManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::Ref;
using engine::Vector3;

void AudioManager::Awake() {
    engine::Log::Info("[AudioManager] Awake");
    Instance = this;
}

void AudioManager::Start() {
    engine::GameObject* go = engine::GameObject::Create("BaseAudioSource", transform);
    AudioSource* src = go->AddComponent<AudioSource>();
    src->playOnAwake = true;
    src->SetLoop(false);
    baseSource = src;
    // Empty slots are skipped, and of two clips with the same name the later one wins.
    for (const auto& clip : audioClips)
        if (clip) audioClipDic[clip->name] = clip;
}

void AudioManager::OnDestroy() {
    if (AudioSource* b = baseSource.get()) engine::Destroy(b->gameObject);
    // A later manager may already have taken over; only this one's own claim is given up.
    if (Instance.get() == this) Instance.reset();
}

void AudioManager::PlaySound(std::string_view clipName, float volume) {
    PlaySound(clipName, Vector3::zero(), volume);
}

void AudioManager::PlaySound(std::string_view clipName, Vector3 pos, float volume) {
    PlaySound(GetClipByName(clipName), pos, volume);
}

void AudioManager::PlaySound(const std::shared_ptr<AudioClip>& clip, Vector3 pos, float volume) {
    if (!clip) return;
    Ref<AudioSource> src = PlaySource(clip, false, pos, volume);
    StartCoroutine(WatchSource(this, src));
}

Ref<AudioSource> AudioManager::PlaySoundLoop(std::string_view clipName, float volume) {
    return PlaySoundLoop(clipName, Vector3::zero(), volume);
}

Ref<AudioSource> AudioManager::PlaySoundLoop(std::string_view clipName, Vector3 pos, float volume) {
    std::shared_ptr<AudioClip> clip = GetClipByName(clipName);
    if (!clip) return {};
    Ref<AudioSource> src = PlaySource(clip, true, pos, volume);
    StartCoroutine(WatchSource(this, src));
    // The caller can reach the playing loop through this handle. Once the loop stops, the source
    // returns to the pool and may play another sound, so the handle must not be used after that.
    return src;
}

void AudioManager::PlayButtonSound() {
    PlaySound("Button_01", 1.f);
}

std::shared_ptr<AudioClip> AudioManager::GetClipByName(std::string_view clipName) {
    std::string name(clipName);
    if (auto it = audioClipDic.find(name); it != audioClipDic.end()) return it->second;
    engine::Log::Info("<color=blue> 未序列化该音效 </color>" + name);
    if (clipResourcePath.empty()) {
        engine::Log::Info("<color=blue> Resources路径为空 </color>" + name);
        return nullptr;
    }
    // With the path "Sounds", the name "Button_01" is loaded from "Sounds/Button_01". A loaded
    // clip is kept for later requests, but a failed load is not remembered and is tried again each
    // time.
    if (std::shared_ptr<AudioClip> clip = AudioClip::Load(clipResourcePath + "/" + name)) {
        audioClipDic[name] = clip;
        return clip;
    }
    engine::Log::Info("<color=red> Resources加载失败 </color>" + name);
    return nullptr;
}

Ref<AudioSource> AudioManager::PlaySource(const std::shared_ptr<AudioClip>& clip, bool loop, Vector3 pos,
                                          float volume) {
    Ref<AudioSource> ref = GetOneEmptySource();
    AudioSource* src = ref.get();
    // A reused source still has the settings of its last sound, so position, loop, clip and volume
    // are all set before Play.
    src->transform->SetPosition(pos);
    src->SetLoop(loop);
    src->SetClip(clip);
    src->SetVolume(volume);
    src->Play();
    return ref;
}

AudioSource* AudioManager::MakePooledSource() {
    engine::GameObject* go = engine::GameObject::Create("BaseAudioSource(Clone)", transform);
    AudioSource* src = go->AddComponent<AudioSource>();
    // Before the manager has started there is no template yet; a fresh source has its settings.
    if (AudioSource* base = baseSource.get()) src->CopySettingsFrom(*base);
    return src;
}

Ref<AudioSource> AudioManager::GetOneEmptySource() {
    for (const Ref<AudioSource>& ref : audioSourceList) {
        AudioSource* src = ref.get();
        if (src && !src->IsDestroying() && !src->enabled()) {
            src->SetEnabled(true);
            return ref;
        }
    }
    Ref<AudioSource> ref = MakePooledSource();
    audioSourceList.push_back(ref);
    return ref;
}

void AudioManager::DestroyEmptySource() {
    // The size counts playing sources too, and a negative limit is taken as 0. Once the limit is
    // exceeded every disabled source goes, not just the surplus: with a limit of 3 and five live
    // sources, four of them disabled, one remains.
    if (audioSourceList.size() <= static_cast<size_t>(std::max(emptySourceCount, 0))) return;
    std::erase_if(audioSourceList, [](const Ref<AudioSource>& ref) {
        AudioSource* src = ref.get();
        if (!src || src->IsDestroying() || src->gameObject->IsDestroying()) return true;
        if (src->enabled()) return false;
        engine::Destroy(src->gameObject);
        return true;
    });
}

engine::Routine AudioManager::WatchSource(AudioManager* self, Ref<AudioSource> source) {
    while (true) {
        // Fetched again on each pass, as the source may be destroyed while the coroutine waits for
        // the next frame.
        AudioSource* src = source.get();
        if (!src || !src->isPlaying()) {
            if (src) src->SetEnabled(false);
            self->DestroyEmptySource();
            co_return;
        }
        co_await engine::EndOfFrame();
    }
}
