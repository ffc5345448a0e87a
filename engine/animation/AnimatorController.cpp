/*
 * Builds the tables of a state machine: parameters, layers, and each layer's states and
 * transitions. Names are turned into indices by linear search, and transitions store those
 * indices, so both states must be added before a transition names them. Failed lookups are logged,
 * and the caller still gets a transition it can write to. The transition references handed out
 * point into a layer's vector, so fill one in before adding the next to that layer.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/core/Log.h"

namespace engine {

int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::AddParameter(std::string paramName, AnimatorParameterType type) {
    // A repeated name yields the existing index, and the parameter keeps its first type.
    if (int i = FindParameter(paramName); i >= 0) return i;
    AnimatorParameter p;
    p.name = std::move(paramName);
    p.type = type;
    m_params.push_back(std::move(p));
    return static_cast<int>(m_params.size() - 1);
}

int AnimatorController::AddLayer(std::string layerName, float defaultWeight) {
    AnimatorLayer l;
    l.name = std::move(layerName);
    l.defaultWeight = defaultWeight;
    m_layers.push_back(std::move(l));
    return static_cast<int>(m_layers.size() - 1);
}

// Missing layers up to the index are created: layer 2 on an empty controller makes "Base Layer",
// "Layer" and "Layer".
int AnimatorController::AddState(int layer, std::string stateName, ClipPtr clip, float speed) {
    while (layer >= static_cast<int>(m_layers.size())) AddLayer(m_layers.empty() ? "Base Layer" : "Layer");
    AnimatorState s;
    s.name = std::move(stateName);
    // Read before the clip is moved from on the next line; a null clip gives false.
    s.loop = clip && clip->isLooping();
    s.clip = std::move(clip);
    s.speed = speed;
    auto& states = m_layers[static_cast<size_t>(layer)].states;
    states.push_back(std::move(s));
    return static_cast<int>(states.size() - 1);
}

AnimatorTransition& AnimatorController::AddTransition(int layer, std::string_view from, std::string_view to) {
    if (layer < 0 || layer >= static_cast<int>(m_layers.size())) {
        Log::Error("AnimatorController \"" + name + "\": no layer " + std::to_string(layer));
        // Resetting the scratch transition drops whatever a caller wrote into it after an earlier
        // failure.
        return m_discard = {};
    }
    AnimatorLayer& l = m_layers[static_cast<size_t>(layer)];
    int f = from.empty() ? kAnyState : l.FindState(from);
    int t = l.FindState(to);
    // A failed lookup and kAnyState are both -1, so an empty source name is what tells them apart.
    if ((f < 0 && !from.empty()) || t < 0) {
        Log::Error("AnimatorController \"" + name + "\": transition between unknown states \"" +
                   std::string(from) + "\" and \"" + std::string(to) + "\"");
        return m_discard = {};
    }
    AnimatorTransition tr;
    tr.from = f;
    tr.to = t;
    // Any-state transitions are looked at before the current state's own.
    if (f == kAnyState) {
        // Inserting after the last any-state entry keeps these in the order added: with [any, any,
        // 0 to 1], the new one lands at index 2.
        auto it = l.transitions.begin();
        while (it != l.transitions.end() && it->from == kAnyState) ++it;
        return *l.transitions.insert(it, std::move(tr));
    }
    l.transitions.push_back(std::move(tr));
    return l.transitions.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(int layer, std::string_view to) {
    return AddTransition(layer, {}, to);
}

int AnimatorController::FindParameter(std::string_view paramName) const {
    for (size_t i = 0; i < m_params.size(); ++i)
        if (m_params[i].name == paramName) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
