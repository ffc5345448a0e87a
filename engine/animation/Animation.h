#pragma once
// The legacy single-clip animation component: named clips, each with a state that can be played,
// stopped, positioned and sampled directly.
//
// Play(name) stops the other states and plays the named one from where its time stands (it does not
// rewind a state that is already playing); Stop() stops every state and rewinds them to 0, leaving
// the pose as last applied. Sample() applies the pose of the playing states at their current time at
// once, without moving time or firing events. A state of wrap mode Once stops and rewinds after
// applying its last pose; Clamp holds the last pose while still playing; Loop starts over. Events
// and the state end (layer 0, the state's name) follow the rules of Playback.h.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationEvents.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/ClipBinding.h"
#include "engine/animation/Playback.h"
#include "engine/core/Component.h"

namespace engine {

class Animation;

class AnimationState {
public:
    float speed = 1.f;
    float weight = 1.f;
    WrapMode wrapMode = WrapMode::Once;  // taken from the clip when added

    const std::string& name() const { return m_name; }
    const AnimationClip& clip() const { return *m_clip; }
    float length() const { return m_clip->length(); }
    // Playing.
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    float time() const { return static_cast<float>(m_clock.time); }
    void SetTime(float seconds);
    float normalizedTime() const { return static_cast<float>(m_clock.NormalizedTime(*m_clip)); }
    void SetNormalizedTime(float t) { SetTime(t * length()); }

private:
    friend class Animation;
    std::string m_name;
    ClipPtr m_clip;
    PlaybackClock m_clock;
    ClipBinding m_binding;
    bool m_enabled = false;
    uint32_t m_serial = 0;  // bumped when the playback is restarted, stopped or repositioned
};

class Animation : public Behaviour, private AnimationTickable {
public:
    // Played by Play() and on enable when playAutomatically is set.
    void SetClip(ClipPtr clip);
    const AnimationClip* clip() const { return m_default ? m_default.get() : nullptr; }
    bool playAutomatically = true;

    // Adds (or replaces) a clip under name (the clip's own name when empty).
    AnimationState& AddClip(ClipPtr clip, std::string name = {});
    int clipCount() const { return static_cast<int>(m_states.size()); }

    // The default clip; false when there is none.
    bool Play();
    // False (and logged) when no clip has that name.
    bool Play(std::string_view name);
    void Stop();
    void Stop(std::string_view name);
    void Rewind();
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    void Sample();
    // Resolves the clips' tracks against the hierarchy again (after objects were added).
    void Rebind();

    // The state of a clip, or none.
    AnimationState* operator[](std::string_view name) { return GetState(name); }
    AnimationState* GetState(std::string_view name);
    const AnimationState* GetState(std::string_view name) const;

    // Advances the playing states by dt (before speeds), fires events, applies the pose.
    void Update(float dt);

    int AddEventHandler(std::string functionName, AnimationEventHandler fn) {
        return m_hub.AddEventHandler(std::move(functionName), std::move(fn));
    }
    int AddStateEndListener(StateEndHandler fn) { return m_hub.AddStateEndListener(std::move(fn)); }
    void RemoveHandler(int id) { m_hub.Remove(id); }

    bool useUnscaledTime = false;

protected:
    using Behaviour::Update;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Tick(float scaledDelta, float unscaledDelta) override;
    void Apply(AnimationState& s);

    std::vector<std::unique_ptr<AnimationState>> m_states;
    ClipPtr m_default;
    AnimationEventHub m_hub;
};

}  // namespace engine
