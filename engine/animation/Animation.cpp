/*
 * Plays named clips on one object, with a state per clip that owns its clock and its binding to
 * the hierarchy. Play and Stop only change states; the pose is written by Apply, reached from
 * Update or Sample. Tick picks the scaled or unscaled delta and passes it to Update, which
 * advances each playing state, dispatches its events and then applies the pose. Handlers may stop,
 * move or replace a state in the middle of that, so such changes bump the state's serial, which
 * Update compares to notice them.
 */
#include "engine/animation/Animation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void AnimationState::SetEnabled(bool on) {
    // Returning early keeps the serial unchanged, so a handler that calls Play on the state
    // already playing does not cut its update short.
    if (on == m_enabled) return;
    m_enabled = on;
    ++m_serial;
    if (on) m_clock.fresh = true;
}

void AnimationState::SetTime(float seconds) {
    m_clock.Restart(seconds);
    ++m_serial;
}

AnimationState& Animation::AddClip(ClipPtr clip, std::string name) {
    if (name.empty() && clip) name = clip->name;
    AnimationState* s = GetState(name);
    if (!s) {
        m_states.push_back(std::make_unique<AnimationState>());
        s = m_states.back().get();
        s->m_name = std::move(name);
    }
    if (!clip) clip = std::make_shared<AnimationClip>(s->m_name, 0.f);
    s->wrapMode = clip->wrapMode;
    s->m_clip = std::move(clip);
    // A replaced clip has other tracks, so the old binding is dropped and Apply binds again. The
    // enabled flag is kept: a state that was playing goes on with the new clip from 0.
    s->m_binding.Invalidate();
    s->m_clock.Restart(0.0);
    ++s->m_serial;
    return *s;
}

void Animation::SetClip(ClipPtr clip) {
    m_default = clip;
    if (clip && !GetState(clip->name)) AddClip(std::move(clip));
}

AnimationState* Animation::GetState(std::string_view name) {
    for (auto& s : m_states)
        if (s->m_name == name) return s.get();
    return nullptr;
}
const AnimationState* Animation::GetState(std::string_view name) const {
    for (auto& s : m_states)
        if (s->m_name == name) return s.get();
    return nullptr;
}

bool Animation::Play() {
    if (!m_default) return false;
    return Play(m_default->name);
}

bool Animation::Play(std::string_view name) {
    AnimationState* target = GetState(name);
    if (!target) {
        Log::Warning("Animation on \"" + gameObject->name + "\": no clip named \"" + std::string(name) +
                     "\"");
        return false;
    }
    // Stopped states go back to 0 while the target keeps its time. A target paused at 0.4 through
    // SetEnabled(false) therefore resumes from 0.4.
    for (auto& s : m_states)
        if (s.get() != target && s->m_enabled) {
            s->m_enabled = false;
            s->m_clock.Restart(0.0);
            ++s->m_serial;
        }
    target->SetEnabled(true);
    return true;
}

void Animation::Stop() {
    for (auto& s : m_states) {
        s->m_enabled = false;
        s->m_clock.Restart(0.0);
        ++s->m_serial;
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = GetState(name)) {
        s->m_enabled = false;
        s->m_clock.Restart(0.0);
        ++s->m_serial;
    }
}

void Animation::Rewind() {
    for (auto& s : m_states) s->SetTime(0.f);
}

bool Animation::isPlaying() const {
    for (auto& s : m_states)
        if (s->m_enabled) return true;
    return false;
}

bool Animation::IsPlaying(std::string_view name) const {
    const AnimationState* s = GetState(name);
    return s && s->m_enabled;
}

void Animation::Apply(AnimationState& s) {
    // Binding is left until the first pose is needed, so AddClip and Rebind only have to
    // invalidate.
    if (!s.m_binding.IsBoundTo(s.m_clip.get())) s.m_binding.Bind(*s.m_clip, *transform);
    s.m_binding.Sample(s.m_clock.ClipTime(*s.m_clip, s.wrapMode == WrapMode::Loop), s.weight);
}

void Animation::Sample() {
    for (auto& s : m_states)
        if (s->m_enabled) Apply(*s);
}

void Animation::Rebind() {
    for (auto& s : m_states) s->m_binding.Invalidate();
}

void Animation::Update(float dt) {
    // Handlers may add clips; states are owned through pointers and stay where they are.
    for (size_t i = 0; i < m_states.size(); ++i) {
        AnimationState& s = *m_states[i];
        // The flag is read when the loop gets here, so a state started by an earlier state's
        // handler advances in this same pass, while one at a lower index waits for the next
        // Update.
        if (!s.m_enabled) continue;
        ClipPtr keep = s.m_clip;  // a handler may replace the clip under this state
        const uint32_t serial = s.m_serial;
        const bool loop = s.wrapMode == WrapMode::Loop;
        // The flag alone is not enough: a handler that calls Stop and then Play leaves the state
        // enabled, but the serial has moved on by two, so the old step is abandoned.
        auto alive = [&] { return s.m_serial == serial && s.m_enabled; };
        bool ended = false;
        bool ok = Advance(
            s.m_clock, *keep, loop, double(dt) * s.speed,
            [&](const ClipEvent& e) {
                AnimationEventInfo info;
                info.event = &e;
                info.functionName = e.functionName;
                info.intParameter = e.intParameter;
                info.floatParameter = e.floatParameter;
                info.stringParameter = e.stringParameter;
                info.clip = keep.get();
                info.stateName = s.m_name;
                info.source = this;
                m_hub.DispatchEvent(*this, info);
                return alive();
            },
            [&] {
                // Set before the dispatch and only for non-looping states; a loop reaching its end
                // carries on.
                ended = !loop;
                m_hub.DispatchStateEnd(*this, 0, s.m_name);
                return alive();
            });
        // A handler took over the state, so the pose and the ending below must not be applied on
        // top of its change.
        if (!ok) continue;
        Apply(s);
        // Comes after Apply, so the last pose is written before the clock returns to 0. A Clamp
        // state skips this and stays enabled.
        if (ended && s.wrapMode == WrapMode::Once) {
            s.m_enabled = false;
            s.m_clock.Restart(0.0);
            ++s.m_serial;
        }
    }
}

void Animation::Tick(float scaledDelta, float unscaledDelta) {
    Update(useUnscaledTime ? unscaledDelta : scaledDelta);
}

void Animation::OnEnable() {
    World::Current().GetOrAddSystem<AnimationSystem>().Add(this);
    if (playAutomatically && m_default) Play();
}

void Animation::OnDisable() {
    // The world may already be gone at shutdown, and neither it nor the system should be created
    // just to unregister. The states stay as they are, so isPlaying can still be true while
    // disabled.
    if (World* w = World::CurrentOrNull())
        if (auto* s = w->GetSystem<AnimationSystem>()) s->Remove(this);
}

}  // namespace engine
