/*
 * Runs a controller's layers: Update first moves each layer's clock, fires its events and takes at
 * most one transition, and only then samples the poses. SetController flattens the controller into
 * index tables, so the per-frame code looks up parameters and bindings by number instead of by
 * name. Every change of a layer's playback goes through Start, whether it comes from a call, a
 * transition or a reset. Event handlers may call back into the animator in mid-update, so two
 * serials, one for the controller and one per layer, tell the running code that what it was
 * advancing is gone.
 */
#include "engine/animation/Animator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Stands in for a missing clip, so clock code can take a reference without a null check. Its
// length of 0 makes every start time 0 seconds.
const AnimationClip& EmptyClip() {
    static const AnimationClip clip("", 0.f);
    return clip;
}
}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    if (stateName.empty()) return false;
    if (name == stateName) return true;
    // Compares in place without building a string: for layer "Base" and state "Run", "Base.Run"
    // must have 4 + 1 + 3 characters with the dot at index 4. The length test comes first and
    // keeps that index in range.
    return name.size() == layerName.size() + 1 + stateName.size() && name.starts_with(layerName) &&
           name[layerName.size()] == '.' && name.ends_with(stateName);
}

void Animator::SetController(ControllerPtr controller) {
    m_controller = std::move(controller);
    // Tells an Update further up the call stack, when a handler made this call, that its layers no
    // longer exist.
    ++m_controllerSerial;
    m_layers.clear();
    m_params.clear();
    m_stateOffset.clear();
    m_transitionOffset.clear();
    m_conditionStart.clear();
    m_stateBinding.clear();
    m_conditionParam.clear();
    m_bindings.clear();
    // With no controller the tables stay empty, so ValidLayer rejects every index and the layer
    // getters return their empty values.
    if (!m_controller) return;
    const auto& layers = m_controller->layers();
    m_layers.resize(layers.size());
    m_params.resize(m_controller->parameters().size());
    std::vector<const AnimationClip*> clips;
    for (const AnimatorLayer& l : layers) {
        // States of all layers lie in one row: with 3 states in layer 0 and 2 in layer 1 the
        // offsets are 0 and 3, and state 1 of layer 1 is entry 4.
        m_stateOffset.push_back(m_stateBinding.size());
        for (const AnimatorState& s : l.states) {
            // States that share a clip share one binding: clips A, B, A give 0, 1, 0. A state
            // without a clip keeps -1.
            int idx = -1;
            for (size_t c = 0; c < clips.size(); ++c)
                if (clips[c] == s.clip.get()) idx = static_cast<int>(c);
            if (s.clip && idx < 0) {
                idx = static_cast<int>(clips.size());
                clips.push_back(s.clip.get());
            }
            m_stateBinding.push_back(idx);
        }
        m_transitionOffset.push_back(m_conditionStart.size());
        for (const AnimatorTransition& t : l.transitions) {
            // Transitions with 2, 0 and 1 conditions start at 0, 2 and 2.
            m_conditionStart.push_back(m_conditionParam.size());
            for (const AnimatorCondition& c : t.conditions) {
                int p = m_controller->FindParameter(c.parameter);
                if (p < 0)
                    Log::Warning("Animator on \"" + gameObject->name +
                                 "\": condition on unknown parameter \"" + c.parameter + "\"");
                // An unknown parameter is stored as -1 rather than skipped, which keeps the later
                // conditions at their places; ConditionsHold then refuses the transition.
                m_conditionParam.push_back(p);
            }
        }
    }
    m_conditionStart.push_back(m_conditionParam.size());
    m_bindings.resize(clips.size());
    // Needs the layers and parameters already sized, since it writes into both.
    ResetToDefaults();
}

void Animator::ResetToDefaults() {
    if (!m_controller) return;
    const auto& params = m_controller->parameters();
    for (size_t i = 0; i < params.size(); ++i) {
        switch (params[i].type) {
            case AnimatorParameterType::Float:
                m_params[i].f = params[i].defaultFloat;
                break;
            case AnimatorParameterType::Int:
                m_params[i].i = params[i].defaultInt;
                break;
            // Bool and Trigger both live in the b member.
            default:
                m_params[i].b = params[i].defaultBool;
                break;
        }
    }
    const auto& layers = m_controller->layers();
    for (size_t li = 0; li < m_layers.size(); ++li) {
        LayerRun& run = m_layers[li];
        // The bottom layer has full weight whatever its default says; Update and SetLayerWeight
        // keep to the same rule.
        run.weight = li == 0 ? 1.f : layers[li].defaultWeight;
        int state = layers[li].defaultState;
        // A default state out of range becomes -1, a layer that plays nothing.
        Start(li, state >= 0 && state < static_cast<int>(layers[li].states.size()) ? state : -1, 0.f, 0.f);
    }
}

// A state of 0 or more must be a valid index in that layer. The reference may point into the
// controller's data, so it must not outlive the controller.
const AnimationClip& Animator::ClipOf(size_t layer, int state) const {
    if (state < 0) return EmptyClip();
    const AnimatorState& s = m_controller->layers()[layer].states[static_cast<size_t>(state)];
    return s.clip ? *s.clip : EmptyClip();
}

// Replaces the layer's playback, at once or through a fade. State may be -1 only without a fade,
// as the reset does it; the fade code indexes the states with both ends unchecked.
void Animator::Start(size_t layer, int state, float normalizedTime, float fade) {
    LayerRun& run = m_layers[layer];
    // Makes a running AdvanceLayer on this layer drop the events left from the old playback.
    ++run.serial;
    Playing p;
    p.state = state;
    const double len = ClipOf(layer, state).length();
    // 0.5 on a 2 second clip starts at 1 second. kKeepTime is minus infinity, so a state that is
    // not already playing lands on 0 here.
    p.clock.Restart(std::isfinite(normalizedTime) ? normalizedTime * len : 0.0);
    // A fade needs a state to fade from and a positive duration; otherwise the change is a cut.
    // Update relies on this when it divides by fadeDuration.
    if (fade > 0.f && run.cur.state >= 0) {
        if (run.fading) run.cur = run.next;  // a fade interrupted by another fades out from its target
        run.next = p;
        run.fading = true;
        run.fadeElapsed = 0.f;
        run.fadeDuration = fade;
    } else {
        run.cur = p;
        run.fading = false;
    }
    // Exit times are tested against the stretch between this value and the current time, so the
    // stretch must begin where the new playback does.
    run.prevNormalized = p.clock.NormalizedTime(ClipOf(layer, state));
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    CrossFade(stateName, 0.f, layer, normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float duration, int layer, float normalizedTime) {
    if (!m_controller) {
        Log::Warning("Animator on \"" + gameObject->name + "\" has no controller; cannot play \"" +
                     std::string(stateName) + "\"");
        return;
    }
    bool found = false;
    const auto& layers = m_controller->layers();
    for (size_t li = 0; li < layers.size(); ++li) {
        // Any negative layer means all layers. An index past the end matches none and ends in the
        // warning below.
        if (layer >= 0 && static_cast<size_t>(layer) != li) continue;
        int state = layers[li].FindState(stateName);
        if (state < 0) continue;
        found = true;
        LayerRun& run = m_layers[li];
        // During a fade the target counts as the playing state, not the one fading out.
        int playing = run.fading ? run.next.state : run.cur.state;
        // With the default time, asking again for the playing state changes nothing, so a call
        // repeated every frame does not restart it. The state still counts as found.
        if (std::isinf(normalizedTime) && normalizedTime < 0.f && playing == state) continue;
        Start(li, state, normalizedTime, duration);
    }
    if (!found)
        Log::Warning("Animator on \"" + gameObject->name + "\": state \"" + std::string(stateName) +
                     "\" not found" + (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
}

void Animator::Rebind() {
    // Nothing is resolved here; SampleState binds again when a binding no longer reports its clip.
    for (ClipBinding& b : m_bindings) b.Invalidate();
}

void Animator::Tick(float scaledDelta, float unscaledDelta) {
    Update(updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDelta : scaledDelta);
}

void Animator::Update(float dt) {
    if (!m_controller) return;
    // Handlers may replace the controller; the clips being swept must outlive this call.
    ControllerPtr keep = m_controller;
    const uint64_t serial = m_controllerSerial;
    for (size_t li = 0; li < m_layers.size(); ++li) {
        // False means a handler replaced the controller. The rest of this update, its pose
        // included, is then dropped, since the indexes belong to the old one.
        if (!AdvanceLayer(li, dt, serial)) return;
        TakeTransition(li);
    }
    // Sampling waits until all layers have advanced, so the pose reflects any state that a handler
    // or transition has just started.
    for (size_t li = 0; li < m_layers.size(); ++li) {
        const LayerRun& run = m_layers[li];
        float w = li == 0 ? 1.f : run.weight;
        SampleState(li, run.cur, w);
        // The state fading out keeps the full layer weight and the target is laid over it with its
        // share: 0.1 s into a 0.4 s fade on a layer of weight 1 gives 0.25.
        if (run.fading) SampleState(li, run.next, w * (run.fadeElapsed / run.fadeDuration));
    }
}

// Returns false only when the controller was replaced. If a handler merely started another state
// on this layer, the rest of the old playback is dropped and the update goes on.
bool Animator::AdvanceLayer(size_t li, float dt, uint64_t controllerSerial) {
    LayerRun& run = m_layers[li];
    const auto& states = m_controller->layers()[li].states;
    auto stateSpeed = [&](int s) { return s >= 0 ? states[static_cast<size_t>(s)].speed : 1.f; };
    if (run.fading) {
        // The state faded out keeps moving but fires nothing.
        const AnimatorState& from = states[static_cast<size_t>(run.cur.state)];
        Advance(
            run.cur.clock, ClipOf(li, run.cur.state), from.loop, double(dt) * speed * from.speed,
            [](const ClipEvent&) { return true; }, [] { return true; });
        // The fade follows the animator's speed but not the state's. The absolute value lets it
        // progress in reverse too: dt 0.1 at speed -2 adds 0.2, while speed 0 holds the fade.
        run.fadeElapsed += std::fabs(dt * speed);
    }
    Playing& p = run.fading ? run.next : run.cur;
    if (p.state < 0) return true;
    const AnimatorState& st = states[static_cast<size_t>(p.state)];
    const AnimationClip& clip = ClipOf(li, p.state);
    const uint32_t layerSerial = run.serial;
    // The controller serial is compared first: after a replacement m_layers may be shorter and
    // must not be indexed.
    auto alive = [&] { return m_controllerSerial == controllerSerial && m_layers[li].serial == layerSerial; };
    const int layer = static_cast<int>(li);
    // Taken before the clock moves, so TakeTransition can see which exit times this step passed.
    run.prevNormalized = p.clock.NormalizedTime(clip);
    bool ok = Advance(
        p.clock, clip, st.loop, double(dt) * speed * stateSpeed(p.state),
        [&](const ClipEvent& e) {
            // The info only borrows its text and pointers. Update's hold on the controller keeps
            // them valid during the call, and a handler that wants the text later must copy it.
            AnimationEventInfo info;
            info.event = &e;
            info.functionName = e.functionName;
            info.intParameter = e.intParameter;
            info.floatParameter = e.floatParameter;
            info.stringParameter = e.stringParameter;
            info.clip = &clip;
            info.stateName = st.name;
            info.layer = layer;
            info.source = this;
            m_hub.DispatchEvent(*this, info);
            return alive();
        },
        [&] {
            m_hub.DispatchStateEnd(*this, layer, st.name);
            return alive();
        });
    // Must return before run is touched again: if the controller was replaced, the layer it refers
    // to has been destroyed.
    if (!ok) return m_controllerSerial == controllerSerial;
    // Checked after the target has advanced. prevNormalized already follows the target, so
    // TakeTransition can test it in the same update.
    if (run.fading && run.fadeElapsed >= run.fadeDuration) {
        run.cur = run.next;
        run.fading = false;
    }
    return true;
}

// All conditions must hold, and an empty list holds. TakeTransition therefore filters out
// transitions with neither an exit time nor a condition.
bool Animator::ConditionsHold(size_t li, size_t ti) const {
    const AnimatorTransition& t = m_controller->layers()[li].transitions[ti];
    const size_t flat = m_transitionOffset[li] + ti;
    const auto& params = m_controller->parameters();
    for (size_t c = 0; c < t.conditions.size(); ++c) {
        int p = m_conditionParam[m_conditionStart[flat] + c];
        if (p < 0) return false;
        const ParamValue& v = m_params[static_cast<size_t>(p)];
        const AnimatorCondition& cond = t.conditions[c];
        AnimatorParameterType type = params[static_cast<size_t>(p)].type;
        // Reads only the union member that the parameter's type uses. Each value gets a numeric
        // and a yes/no reading, so any mode works on any type: an Int of 3 passes Greater 2.5 and
        // also If.
        float num = type == AnimatorParameterType::Float ? v.f
                    : type == AnimatorParameterType::Int ? static_cast<float>(v.i)
                                                         : (v.b ? 1.f : 0.f);
        bool flag =
            type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger ? v.b : num != 0.f;
        bool holds = false;
        switch (cond.mode) {
            case ConditionMode::If:
                holds = flag;
                break;
            case ConditionMode::IfNot:
                holds = !flag;
                break;
            case ConditionMode::Greater:
                holds = num > cond.threshold;
                break;
            case ConditionMode::Less:
                holds = num < cond.threshold;
                break;
            case ConditionMode::Equals:
                holds = num == cond.threshold;
                break;
            case ConditionMode::NotEqual:
                holds = num != cond.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// The first transition in list order that passes wins. None is taken during a fade, so a trigger
// set meanwhile stays set until the fade is over.
void Animator::TakeTransition(size_t li) {
    LayerRun& run = m_layers[li];
    if (run.fading || run.cur.state < 0) return;
    const AnimatorLayer& layer = m_controller->layers()[li];
    const AnimatorState& st = layer.states[static_cast<size_t>(run.cur.state)];
    const double now = run.cur.clock.NormalizedTime(ClipOf(li, run.cur.state));
    for (size_t ti = 0; ti < layer.transitions.size(); ++ti) {
        const AnimatorTransition& t = layer.transitions[ti];
        if (t.to < 0 || t.to >= static_cast<int>(layer.states.size())) continue;
        if (t.from == kAnyState) {
            // Without this test, an any-state transition whose condition stays true would keep
            // restarting its own target.
            if (t.to == run.cur.state && !t.canTransitionToSelf) continue;
        } else if (t.from != run.cur.state) {
            continue;
        }
        if (t.hasExitTime) {
            bool reached;
            // An exit time inside the cycle of a looping state comes round once per cycle. With
            // exit 0.75, a step from 1.7 to 1.8 gives floor(1.05) = 1 against floor(0.95) = 0, so
            // it was passed. The equality covers a clock standing exactly on the exit time, where
            // both floors are the same. From 1 upwards the exit time counts total cycles and stays
            // reached.
            if (st.loop && t.exitTime < 1.f)
                reached = std::floor(now - t.exitTime) > std::floor(run.prevNormalized - t.exitTime) ||
                          now == t.exitTime;
            else
                reached = now >= t.exitTime;
            if (!reached) continue;
        } else if (t.conditions.empty()) {
            continue;
        }
        if (!ConditionsHold(li, ti)) continue;
        // Triggers are used up by the transition they fire.
        const size_t flat = m_transitionOffset[li] + ti;
        for (size_t c = 0; c < t.conditions.size(); ++c) {
            // No check for -1 is needed, because ConditionsHold has already refused unknown
            // parameters. Layers run in order, so a trigger used up here is gone for the layers
            // after this one.
            int p = m_conditionParam[m_conditionStart[flat] + c];
            if (m_controller->parameters()[static_cast<size_t>(p)].type == AnimatorParameterType::Trigger)
                m_params[static_cast<size_t>(p)].b = false;
        }
        // The offset is a normalized time in the target, the duration is in seconds.
        Start(li, t.to, t.offset, t.duration);
        return;
    }
}

void Animator::SampleState(size_t li, const Playing& p, float weight) {
    if (p.state < 0) return;
    const AnimatorState& st = m_controller->layers()[li].states[static_cast<size_t>(p.state)];
    // A state without a clip writes no pose, and its binding index of -1 must not reach the lookup
    // below.
    if (!st.clip) return;
    int b = m_stateBinding[m_stateOffset[li] + static_cast<size_t>(p.state)];
    ClipBinding& binding = m_bindings[static_cast<size_t>(b)];
    // Binds on first use, and again after Rebind. States sharing a clip, even on different layers,
    // use the same binding.
    if (!binding.IsBoundTo(st.clip.get())) binding.Bind(*st.clip, *transform);
    binding.Sample(p.clock.ClipTime(*st.clip, st.loop), weight);
}

// Gives the parameter's index, or -1 after a warning; setters then do nothing and getters return 0
// or false.
int Animator::Param(std::string_view name, AnimatorParameterType type) const {
    int p = m_controller ? m_controller->FindParameter(name) : -1;
    if (p < 0) {
        Log::Warning("Animator on \"" + gameObject->name + "\": parameter \"" + std::string(name) +
                     "\" does not exist");
        return -1;
    }
    AnimatorParameterType actual = m_controller->parameters()[static_cast<size_t>(p)].type;
    bool flagLike = [](AnimatorParameterType t) {
        return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
    }(actual);
    bool wantFlag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    // Bool and Trigger are interchangeable, as both are stored in b. Float and Int are not:
    // writing one through the other would fill the wrong union member.
    if (flagLike != wantFlag || (!flagLike && actual != type)) {
        Log::Warning("Animator on \"" + gameObject->name + "\": parameter \"" + std::string(name) +
                     "\" has another type");
        return -1;
    }
    return p;
}

// Stays set until a transition uses it, ResetTrigger clears it or the parameters are reset.
void Animator::SetTrigger(std::string_view name) {
    if (int p = Param(name, AnimatorParameterType::Trigger); p >= 0)
        m_params[static_cast<size_t>(p)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int p = Param(name, AnimatorParameterType::Trigger); p >= 0)
        m_params[static_cast<size_t>(p)].b = false;
}
void Animator::SetBool(std::string_view name, bool v) {
    if (int p = Param(name, AnimatorParameterType::Bool); p >= 0) m_params[static_cast<size_t>(p)].b = v;
}
bool Animator::GetBool(std::string_view name) const {
    int p = Param(name, AnimatorParameterType::Bool);
    return p >= 0 && m_params[static_cast<size_t>(p)].b;
}
void Animator::SetFloat(std::string_view name, float v) {
    if (int p = Param(name, AnimatorParameterType::Float); p >= 0) m_params[static_cast<size_t>(p)].f = v;
}
float Animator::GetFloat(std::string_view name) const {
    int p = Param(name, AnimatorParameterType::Float);
    return p >= 0 ? m_params[static_cast<size_t>(p)].f : 0.f;
}
void Animator::SetInteger(std::string_view name, int v) {
    if (int p = Param(name, AnimatorParameterType::Int); p >= 0) m_params[static_cast<size_t>(p)].i = v;
}
int Animator::GetInteger(std::string_view name) const {
    int p = Param(name, AnimatorParameterType::Int);
    return p >= 0 ? m_params[static_cast<size_t>(p)].i : 0;
}

std::string_view Animator::GetLayerName(int layer) const {
    return ValidLayer(layer) ? std::string_view(m_controller->layers()[static_cast<size_t>(layer)].name)
                             : std::string_view{};
}
float Animator::GetLayerWeight(int layer) const {
    return ValidLayer(layer) ? m_layers[static_cast<size_t>(layer)].weight : 0.f;
}
void Animator::SetLayerWeight(int layer, float w) {
    if (ValidLayer(layer) && layer > 0) m_layers[static_cast<size_t>(layer)].weight = Mathf::Clamp01(w);
}
bool Animator::HasState(int layer, std::string_view stateName) const {
    return ValidLayer(layer) && m_controller->layers()[static_cast<size_t>(layer)].FindState(stateName) >= 0;
}

// The names are views into the controller, so the result must not be kept past its replacement. An
// empty layer gives the default info, whose IsName matches nothing.
AnimatorStateInfo Animator::InfoOf(size_t li, const Playing& p) const {
    AnimatorStateInfo info;
    if (p.state < 0) return info;
    const AnimatorLayer& layer = m_controller->layers()[li];
    const AnimatorState& st = layer.states[static_cast<size_t>(p.state)];
    const AnimationClip& clip = ClipOf(li, p.state);
    info.stateName = st.name;
    info.layerName = layer.name;
    info.normalizedTime = static_cast<float>(p.clock.NormalizedTime(clip));
    info.length = clip.length();
    info.speed = st.speed;
    info.loop = st.loop;
    return info;
}

// During a fade this is still the state fading out.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    return ValidLayer(layer) ? InfoOf(static_cast<size_t>(layer), m_layers[static_cast<size_t>(layer)].cur)
                             : AnimatorStateInfo{};
}
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    // next keeps its old content after a fade ends, so fading alone decides whether it means
    // anything.
    if (!ValidLayer(layer) || !m_layers[static_cast<size_t>(layer)].fading) return {};
    return InfoOf(static_cast<size_t>(layer), m_layers[static_cast<size_t>(layer)].next);
}
bool Animator::IsInTransition(int layer) const {
    return ValidLayer(layer) && m_layers[static_cast<size_t>(layer)].fading;
}
AnimatorClipInfo Animator::GetCurrentAnimatorClipInfo(int layer) const {
    if (!ValidLayer(layer)) return {};
    const Playing& p = m_layers[static_cast<size_t>(layer)].cur;
    if (p.state < 0) return {};
    const AnimatorState& st =
        m_controller->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)];
    // The weight only says whether the state has a clip; layer weight and fade progress are not in
    // it.
    return {st.clip.get(), st.clip ? 1.f : 0.f};
}

void Animator::OnEnable() {
    // The reset also returns layer weights to their defaults, losing values given to
    // SetLayerWeight.
    if (m_wasDisabled && !keepAnimatorStateOnDisable) ResetToDefaults();
    World::Current().GetOrAddSystem<AnimationSystem>().Add(this);
}

void Animator::OnDisable() {
    m_wasDisabled = true;
    // The world may already be gone, and GetSystem avoids creating a system just to leave it. The
    // system holds a raw pointer, so a disabled animator has to be taken out.
    if (World* w = World::CurrentOrNull())
        if (auto* s = w->GetSystem<AnimationSystem>()) s->Remove(this);
}

}  // namespace engine
