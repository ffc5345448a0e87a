#pragma once
// Plays an AnimatorController on the object's hierarchy: per layer one current state (and, during
// a crossfade, the state it fades into), parameters that drive transitions, clip events and a
// notification when a state reaches its end.
//
// Time: each state's clock advances by dt x animator speed x state speed, in the Animate phase
// (scaled time, or unscaled with UnscaledTime). Speed 0 holds the pose where it was put.
// Non-looping states stop at their end (normalizedTime 1); looping ones keep counting up (1.5 is
// half way through the second cycle).
// Events: see Playback.h. A state end is told to the state-end listeners once per playback of a
// non-looping state when it reaches its end (also when played at its end), and once per completed
// cycle of a looping state. During a crossfade the state faded into fires; the one faded out is
// silent. A handler may play another state: the rest of the old playback's events are dropped.
// Pose: after the clocks move, every layer is sampled in order, later layers blended over earlier
// ones by their weight. Play() moves the clock only; the pose at the new time is applied by the
// next Update (the frame's, or Update(0) at once).
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationEvents.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ClipBinding.h"
#include "engine/animation/Playback.h"
#include "engine/core/Component.h"

namespace engine {

enum class AnimatorUpdateMode : uint8_t { Normal, UnscaledTime };

struct AnimatorStateInfo {
    std::string_view stateName;  // empty when the layer plays nothing
    std::string_view layerName;
    float normalizedTime = 0.f;
    float length = 0.f;  // seconds of the state's clip
    float speed = 1.f;   // the state's own speed
    bool loop = false;

    // Matches "State" or "Layer.State".
    bool IsName(std::string_view name) const;
};

struct AnimatorClipInfo {
    const AnimationClip* clip = nullptr;
    float weight = 0.f;
};

class Animator : public Behaviour, private AnimationTickable {
public:
    // Play's default time: a state already playing carries on, any other starts at 0.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    float speed = 1.f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // Off: enabling the animator again (or showing its object again) restarts every layer at its
    // default state and resets the parameters. The first enable never resets.
    bool keepAnimatorStateOnDisable = false;

    // Layers start at their default state, time 0. Bindings to the hierarchy are made when a clip
    // is first sampled.
    void SetController(ControllerPtr controller);
    const ControllerPtr& controller() const { return m_controller; }

    // On one layer, or on every layer that has the state (layer -1), at a normalized time.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    // Fades from the current pose into the state over duration seconds (0: Play).
    void CrossFade(std::string_view stateName, float duration, int layer = -1,
                   float normalizedTime = kKeepTime);

    // Advances every layer by dt (seconds, before speeds), fires events, takes transitions and
    // applies the pose. Update(0) applies the pose at the current times.
    void Update(float dt);
    // Resolves every clip's tracks against the hierarchy again (after objects were added).
    void Rebind();

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool v);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int v);
    int GetInteger(std::string_view name) const;

    int layerCount() const { return static_cast<int>(m_layers.size()); }
    std::string_view GetLayerName(int layer) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float w);
    bool HasState(int layer, std::string_view stateName) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state being faded into; empty outside a crossfade.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    AnimatorClipInfo GetCurrentAnimatorClipInfo(int layer) const;

    // Events by their function name; ids remove them again.
    int AddEventHandler(std::string functionName, AnimationEventHandler fn) {
        return m_hub.AddEventHandler(std::move(functionName), std::move(fn));
    }
    int AddStateEndListener(StateEndHandler fn) { return m_hub.AddStateEndListener(std::move(fn)); }
    void RemoveHandler(int id) { m_hub.Remove(id); }

protected:
    using Behaviour::Update;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playing {
        int state = -1;
        PlaybackClock clock;
    };
    struct LayerRun {
        Playing cur, next;
        bool fading = false;
        float fadeElapsed = 0.f, fadeDuration = 0.f;
        float weight = 1.f;
        double prevNormalized = 0.f;
        uint32_t serial = 0;  // bumped whenever the layer's playback is replaced
    };
    union ParamValue {
        float f;
        int i;
        bool b;
    };

    void Tick(float scaledDelta, float unscaledDelta) override;
    void ResetToDefaults();
    bool ValidLayer(int layer) const { return layer >= 0 && layer < static_cast<int>(m_layers.size()); }
    void Start(size_t layer, int state, float normalizedTime, float fade);
    bool AdvanceLayer(size_t layer, float dt, uint64_t controllerSerial);
    void TakeTransition(size_t layer);
    bool ConditionsHold(size_t layer, size_t transition) const;
    void SampleState(size_t layer, const Playing& p, float weight);
    AnimatorStateInfo InfoOf(size_t layer, const Playing& p) const;
    int Param(std::string_view name, AnimatorParameterType type) const;
    const AnimationClip& ClipOf(size_t layer, int state) const;

    ControllerPtr m_controller;
    uint64_t m_controllerSerial = 0;
    std::vector<LayerRun> m_layers;
    std::vector<ParamValue> m_params;
    // Resolved once per controller: per layer the offset of its states in m_stateBinding (binding
    // index per state) and of its transitions in m_conditionStart (offset of each transition's
    // conditions in m_conditionParam, the parameter index per condition).
    std::vector<size_t> m_stateOffset, m_transitionOffset, m_conditionStart;
    std::vector<int> m_stateBinding, m_conditionParam;
    std::vector<ClipBinding> m_bindings;
    AnimationEventHub m_hub;
    bool m_wasDisabled = false;
};

}  // namespace engine
