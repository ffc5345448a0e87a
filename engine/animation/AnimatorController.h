#pragma once
// The state machine an animator runs, built once (by the layout) and shared by every animator that
// uses it: parameters, and layers of named states with transitions between them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

// If/IfNot test a bool or trigger; Greater/Less a float or int; Equals/NotEqual an int.
struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.f;
};

inline constexpr int kAnyState = -1;

struct AnimatorTransition {
    int from = kAnyState;  // state index in the layer, or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    // With an exit time the transition waits until the source state's normalized time reaches it
    // (for looping states: crosses it in some cycle); without one the conditions alone decide, and
    // a transition needs at least one condition or an exit time.
    bool hasExitTime = false;
    float exitTime = 1.f;
    float duration = 0.f;  // crossfade seconds; 0 switches at once
    float offset = 0.f;    // normalized start time in the destination
    // For any-state transitions: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    ClipPtr clip;  // may be empty: the state holds time and pose nothing
    float speed = 1.f;
    bool loop = false;  // from the clip's wrap mode unless set otherwise
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.f;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // checked in order; any-state ones first

    int FindState(std::string_view stateName) const;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = {}) : name(std::move(name)) {}

    std::string name;

    int AddParameter(std::string paramName, AnimatorParameterType type);
    int AddLayer(std::string layerName, float defaultWeight = 1.f);
    // Adds to the layer; the first state of a layer is its default. Returns the state index.
    int AddState(int layer, std::string stateName, ClipPtr clip, float speed = 1.f);
    // The layer's states by name; logs and ignores unknown names.
    AnimatorTransition& AddTransition(int layer, std::string_view from, std::string_view to);
    AnimatorTransition& AddAnyStateTransition(int layer, std::string_view to);

    int FindParameter(std::string_view paramName) const;
    const std::vector<AnimatorParameter>& parameters() const { return m_params; }
    std::vector<AnimatorParameter>& parameters() { return m_params; }
    const std::vector<AnimatorLayer>& layers() const { return m_layers; }
    std::vector<AnimatorLayer>& layers() { return m_layers; }

private:
    std::vector<AnimatorParameter> m_params;
    std::vector<AnimatorLayer> m_layers;
    AnimatorTransition m_discard;
};

using ControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace engine
