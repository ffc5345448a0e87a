/*
 * Creates tweens, advances them once a frame and ends them. Animate adds the frame's delta to each
 * playing top-level record and hands the total to Goto, which resolves the driven object, waits
 * out the delay, captures the start value, applies the eased value or plays a sequence's children,
 * and runs the callbacks. Callbacks can kill or create tweens at nearly any step, so the code
 * rechecks a record's generation after running them. Killing only marks a record and puts it in
 * the graveyard; Animate frees it after its pass. Beside the active list, a linked list per object
 * slot finds tweens by target.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using Slot = TweenCallbackSlot;
using State = TweenRecord::State;
using Type = TweenRecord::Type;

constexpr size_t kLookAhead = 8;

const char* CallbackName(Slot which) {
    switch (which) {
        case Slot::OnStart:
            return "OnStart";
        case Slot::OnUpdate:
            return "OnUpdate";
        case Slot::OnComplete:
            return "OnComplete";
        default:
            return "OnKill";
    }
}

// The bit number is the slot's index in the callbacks array, so slot 2 gives 4; the 8-bit mask has
// room for eight slots.
uint8_t Bit(Slot which) {
    return static_cast<uint8_t>(1u << static_cast<int>(which));
}

// The dynamic casts are done once, when an object is attached to a tween, so that the per-frame
// ResolveLive can manage with static casts.
TweenObjectKind KindOf(const Object* o) {
    if (!o) return TweenObjectKind::None;
    if (dynamic_cast<const Component*>(o)) return TweenObjectKind::Component;
    if (dynamic_cast<const GameObject*>(o)) return TweenObjectKind::GameObject;
    return TweenObjectKind::Other;
}

// An object marked for destruction is gone for the game already; writing to it, or calling the
// completion of a tween on it, would act on a screen or effect that is going away.
Object* ResolveLive(TweenObjectKind kind, uint32_t slot, uint32_t generation) {
    Object* o = ObjectRegistry::Resolve(slot, generation);
    if (!o) return nullptr;
    // The cast is unchecked: kind must be the one KindOf gave for this same object.
    if (kind == TweenObjectKind::Component && static_cast<Component*>(o)->IsDestroying()) return nullptr;
    if (kind == TweenObjectKind::GameObject && static_cast<GameObject*>(o)->IsDestroying()) return nullptr;
    return o;
}

}  // namespace

// The table's address is taken once, while kinds may be registered later, so the table must stay
// where it is.
TweenSystem::TweenSystem() : m_properties(TweenKinds::Table()) {}
TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Get() {
    return World::Current().GetOrAddSystem<TweenSystem>();
}

TweenSystem* TweenSystem::Find() {
    World* w = World::CurrentOrNull();
    return w ? w->GetSystem<TweenSystem>() : nullptr;
}

uint32_t TweenSystem::Allocate(Type type) {
    const uint32_t index = m_pool.Allocate(type);
    Record& r = m_pool.At(index);
    // A sequence starts out linear so that its children play at their own pace; any other ease
    // would warp the whole timeline.
    if (type == Type::Sequence) r.ease = Ease::Linear;
    World* w = World::CurrentOrNull();
    // Animate passes over a record whose createdFrame is the current frame, cut to the same 32
    // bits, which is what delays the first step to the next frame.
    r.createdFrame = w ? static_cast<uint32_t>(w->time().frameCount) : 0;
    m_active.push_back(index);
    return index;
}

// A dead handle gives null silently, as tweens end on their own; a nested tween gives null with a
// warning that names the operation.
TweenSystem::Record* TweenSystem::LiveTopLevel(detail::TweenId id, const char* operation) {
    Record* r = m_pool.Live(id);
    if (r && r->parent != kNone) {
        Log::Warning(std::string("Tween: ") + operation + " ignored on a tween inside a sequence");
        return nullptr;
    }
    return r;
}

// ---- Targets -------------------------------------------------------------------------------------

void TweenSystem::LinkTarget(uint32_t index, Object* target) {
    Record& r = m_pool.At(index);
    TweenRecordExtra& x = m_pool.Cold(index);
    // Must come before the slot is overwritten, since the old slot tells which list the record is
    // in.
    UnlinkTarget(index);
    r.targetKind = KindOf(target);
    if (!target) {
        x.targetSlot = UINT32_MAX;
        x.targetGeneration = 0;
        r.targetIsDriven = false;
        return;
    }
    x.targetSlot = target->InstanceSlot();
    x.targetGeneration = target->InstanceGeneration();
    // Lets ResolveDriven skip a second lookup in the usual case. The driven fields have to be
    // filled in before this call.
    r.targetIsDriven = x.targetSlot == r.drivenSlot && x.targetGeneration == r.drivenGeneration;
    if (r.parent != kNone) return;  // nested tweens are found through their sequence
    // The table is indexed by object slot and grows on demand; kNone marks an empty list.
    if (m_targetHead.size() <= x.targetSlot) m_targetHead.resize(x.targetSlot + 1, kNone);
    uint32_t head = m_targetHead[x.targetSlot];
    x.targetPrev = kNone;
    x.targetNext = head;
    if (head != kNone) m_pool.Cold(head).targetPrev = index;
    m_targetHead[x.targetSlot] = index;
}

void TweenSystem::UnlinkTarget(uint32_t index) {
    TweenRecordExtra& x = m_pool.Cold(index);
    if (x.targetSlot == UINT32_MAX || x.targetSlot >= m_targetHead.size()) return;
    // A record without a predecessor is in the list only if the head names it. Nested and already
    // unlinked records fail both tests, so calling this again does nothing.
    bool linked = x.targetPrev != kNone || m_targetHead[x.targetSlot] == index;
    if (!linked) return;
    // With a list 7, 4, 2, taking out 4 makes 2 the next of 7 and 7 the previous of 2; taking out
    // 7 makes 4 the head.
    if (x.targetPrev != kNone)
        m_pool.Cold(x.targetPrev).targetNext = x.targetNext;
    else
        m_targetHead[x.targetSlot] = x.targetNext;
    if (x.targetNext != kNone) m_pool.Cold(x.targetNext).targetPrev = x.targetPrev;
    x.targetPrev = x.targetNext = kNone;
}

bool TweenSystem::ResolveDriven(uint32_t index, Object*& out) const {
    const Record& r = m_pool.At(index);
    out = nullptr;
    // Float tweens, callbacks and sequences drive no object: they pass with out null and end early
    // only if a target set on them goes away.
    if (r.drivenKind != TweenObjectKind::None) {
        out = ResolveLive(r.drivenKind, r.drivenSlot, r.drivenGeneration);
        if (!out) return false;
    }
    if (r.targetKind == TweenObjectKind::None || r.targetIsDriven) return true;
    const TweenRecordExtra& x = m_pool.Cold(index);
    return ResolveLive(r.targetKind, x.targetSlot, x.targetGeneration) != nullptr;
}

// ---- Creation ------------------------------------------------------------------------------------

detail::TweenId TweenSystem::CreateTweener(TweenKind kind, Object* driven, TweenValue end, float duration) {
    const TweenProperty* property = TweenKinds::Find(kind);
    if (!property || !driven) {
        Log::Error(property ? "Tween: a tween of " + std::string(property->name) + " needs an object to drive"
                            : "Tween: kind " + std::to_string(static_cast<int>(kind)) +
                                  " is not registered; the layer that owns the tweened type registers it");
        // Where asserts are compiled out, the caller gets a default id instead of a tween.
        assert(!"a tween of an unregistered kind, or without an object to drive");
        return {};
    }
    uint32_t i = Allocate(Type::Property);
    Record& r = m_pool.At(i);
    r.kind = kind;
    r.duration = NonNegative(duration);
    r.to = end;
    r.drivenKind = KindOf(driven);
    r.drivenSlot = driven->InstanceSlot();
    r.drivenGeneration = driven->InstanceGeneration();
    // Comes after the driven fields, which LinkTarget compares with the target.
    LinkTarget(i, driven);
    return m_pool.IdOf(i);
}

// No object is attached, so nothing ends this tween early, and KillTarget cannot find it, until
// SetTarget gives it a target.
detail::TweenId TweenSystem::CreateFloat(std::function<float()> getter, std::function<void(float)> setter,
                                         float end, float duration) {
    uint32_t i = Allocate(Type::Float);
    Record& r = m_pool.At(i);
    r.duration = NonNegative(duration);
    r.to.v[0] = end;
    m_pool.Cold(i).getter = std::move(getter);
    m_pool.Cold(i).setter = std::move(setter);
    return m_pool.IdOf(i);
}

detail::TweenId TweenSystem::CreateCallback(float delay, TweenCallback fn, bool ignoreTimeScale) {
    uint32_t i = Allocate(Type::Callback);
    Record& r = m_pool.At(i);
    r.delay = NonNegative(delay);
    r.unscaled = ignoreTimeScale;
    if (fn) {
        // The function sits in the OnComplete slot, so a later SetCallback for OnComplete replaces
        // it. With an empty fn the tween still runs out its delay and completes.
        m_pool.Cold(i).callbacks[static_cast<int>(Slot::OnComplete)] = std::move(fn);
        r.callbackMask |= Bit(Slot::OnComplete);
    }
    return m_pool.IdOf(i);
}

detail::TweenId TweenSystem::CreateSequence() {
    return m_pool.IdOf(Allocate(Type::Sequence));
}

// ---- Playing -------------------------------------------------------------------------------------

void TweenSystem::Animate() {
    World& w = World::Current();
    const TimeState& ts = w.time();
    const uint64_t frame = ts.frameCount;
    const size_t n = m_active.size();  // tweens made by callbacks below wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        // The pass is bound by fetching objects scattered over the heap; asking a few records ahead
        // lets those fetches overlap. A prefetch of an object that is gone by then is harmless.
        if (i + kLookAhead < n) {
            const Record& ahead = m_pool.At(m_active[i + kLookAhead]);
            if (ahead.drivenKind != TweenObjectKind::None)
                if (Object* o = ObjectRegistry::Resolve(ahead.drivenSlot, ahead.drivenGeneration)) {
                    __builtin_prefetch(o);
                    __builtin_prefetch(reinterpret_cast<const char*>(o) + 64);
                }
        }
        // Read by index on every turn, because a callback may create tweens and make the vector
        // reallocate.
        uint32_t index = m_active[i];
        Record& r = m_pool.At(index);
        if (r.state != State::Alive || r.parent != kNone || r.createdFrame == static_cast<uint32_t>(frame))
            continue;
        if (!r.playing) {
            // A paused tween still lets go of a destroyed object.
            Object* driven;
            if (!ResolveDriven(index, driven)) KillNow(index);
            continue;
        }
        // The total includes the delay, which Goto subtracts. A nested record never gets here; its
        // time comes from its sequence.
        r.elapsed += r.unscaled ? ts.unscaledDeltaTime : ts.deltaTime;
        uint32_t gen = r.generation;
        // The callbacks may have killed the tween, so complete is read only while the generation
        // still matches.
        if (Goto(index, r.elapsed) && m_pool.Alive(index, gen) && r.complete) {
            r.playing = false;
            // With autoKill off, the finished record stays in the list as not playing, until it is
            // killed or its object is destroyed.
            if (r.autoKill) KillNow(index);
        }
    }
    // Sweeping waits until the loop is over, as erasing inside it would shift the entries. It must
    // also precede the frees below: a freed index left in the list would appear twice once
    // Allocate reused it, and its tween would advance twice a frame.
    if (m_activeDirty) {
        std::erase_if(m_active, [this](uint32_t index) {
            const Record& r = m_pool.At(index);
            return r.state != State::Alive || r.parent != kNone;
        });
        m_activeDirty = false;
    }
    // Only now, with no callback of theirs on the stack, can killed records be reused.
    for (uint32_t index : m_graveyard) m_pool.Free(index);
    m_graveyard.clear();
}

bool TweenSystem::Goto(uint32_t index, double time) {
    Record* r = &m_pool.At(index);
    const uint32_t gen = r->generation;
    Object* driven;
    // Tested before anything else, so a tween that is still waiting out its delay also ends with
    // its object.
    if (!ResolveDriven(index, driven)) {
        KillNow(index);
        return false;
    }
    if (r->complete) return true;
    if (time + kTimeTolerance < r->delay) return true;
    const double local = time - r->delay;
    // With delay 0.5 and duration 2, time 1.5 gives local 1 and progress 0.5. Time 2.499995 falls
    // short by less than the tolerance, so it counts as done and progress becomes exactly 1.
    const bool done = local + kTimeTolerance >= r->duration;
    if (!r->started) {
        // From here SetDelay and new children are refused. The start value is read after the delay
        // and before OnStart, so changes that OnStart makes to the object do not alter it.
        r->started = true;
        CaptureStart(index, driven);
        if (r->Has(Slot::OnStart) && (!Invoke(index, Slot::OnStart) || !m_pool.Alive(index, gen)))
            return false;
    }
    if (r->type == Type::Sequence) {
        double t = done ? r->duration : local;
        // The ease bends the sequence's clock: 2 s into a 4 s sequence, an eased value of 0.25
        // plays the children to 1 s. The final step uses the full duration, unbent, so the
        // children reach their ends.
        if (!done && r->duration > 0.f && r->ease != Ease::Linear)
            t = EvaluateEase(r->ease, static_cast<float>(t / r->duration)) * r->duration;
        if (!GotoChildren(index, t)) return false;
    } else if (r->type != Type::Callback) {
        // The duration test guards the division; a zero-length tween goes straight to its end.
        float p = done || r->duration <= 0.f ? 1.f : static_cast<float>(local / r->duration);
        Apply(index, *r, driven, EvaluateEase(r->ease, p));
    }
    if (r->Has(Slot::OnUpdate) && !Invoke(index, Slot::OnUpdate)) return false;
    if (done) {
        // Set before the callback runs, so that completing the tween from its own OnComplete
        // returns at once instead of recursing.
        r->complete = true;
        if (r->Has(Slot::OnComplete) && !Invoke(index, Slot::OnComplete)) return false;
    }
    return true;
}

// Returns false when the callback killed its own tween, which tells the caller to stop using the
// record. OnKill is exempt, because its record is already killed when it runs.
bool TweenSystem::Invoke(uint32_t index, Slot which) {
    Record& r = m_pool.At(index);
    if (!r.Has(which)) return true;
    const uint32_t gen = r.generation;
    try {
        m_pool.Cold(index).callbacks[static_cast<int>(which)]();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in tween ") + CallbackName(which) + ": " + e.what());
    } catch (...) {
        Log::Error(std::string("Exception in tween ") + CallbackName(which));
    }
    return which == Slot::OnKill || m_pool.Alive(index, gen);
}

// Runs once, when the tween really begins. In a sequence of two appended moves, the second
// therefore starts from where the first left the object. A float tween without a getter starts
// from 0.
void TweenSystem::CaptureStart(uint32_t index, Object* driven) {
    Record& r = m_pool.At(index);
    if (r.type == Type::Property) {
        r.from = m_properties[static_cast<int>(r.kind)].read(*driven);
    } else if (r.type == Type::Float) {
        const TweenRecordExtra& x = m_pool.Cold(index);
        r.from.v[0] = x.getter ? x.getter() : 0.f;
    }
}

void TweenSystem::Apply(uint32_t index, Record& r, Object* driven, float e) {
    if (r.type == Type::Property) {
        // All four lanes whatever the kind uses (the others go from 0 to 0): one vector operation.
        TweenValue value;
        // From 10 to 20 with e at 0.25 gives 12.5. Nothing clamps e, so an ease that goes past 1
        // overshoots the end value.
        for (int c = 0; c < 4; ++c) value.v[c] = r.from.v[c] + (r.to.v[c] - r.from.v[c]) * e;
        m_properties[static_cast<int>(r.kind)].write(*driven, value);
    } else if (r.type == Type::Float) {
        const TweenRecordExtra& x = m_pool.Cold(index);
        if (x.setter) x.setter(r.from.v[0] + (r.to.v[0] - r.from.v[0]) * e);
    }
}

void TweenSystem::CompleteNow(uint32_t index) {
    Record& r = m_pool.At(index);
    if (r.complete) return;
    const uint32_t gen = r.generation;
    // Twice the tolerance past the end, so rounding cannot fail Goto's tests: delay 1 and duration
    // 2 give 3.00002. A tween that never began gets its start capture, OnStart, OnUpdate and
    // OnComplete within this one call.
    double end = static_cast<double>(r.delay) + r.duration + 2.0 * kTimeTolerance;
    if (r.parent == kNone) r.elapsed = std::max(r.elapsed, end);
    if (!Goto(index, end) || !m_pool.Alive(index, gen)) return;
    r.playing = false;
    if (r.parent == kNone && r.autoKill) KillNow(index);
}

void TweenSystem::KillNow(uint32_t index) {
    Record& r = m_pool.At(index);
    if (r.state != State::Alive) return;
    // Marked first, so a kill of the same tween from a callback below returns at once.
    r.state = State::Killed;
    r.playing = false;
    UnlinkTarget(index);
    if (r.type == Type::Sequence)
        for (uint32_t c : m_pool.Cold(index).children) KillNow(c);
    if (r.parent == kNone) {
        // Nested records are reused together with their sequence.
        m_graveyard.push_back(index);
        m_activeDirty = true;
    }
    // Runs last, when the record is already unlinked and queued. The children's OnKill callbacks
    // have run by then, ahead of the sequence's own.
    Invoke(index, Slot::OnKill);
}

// ---- Handle operations ---------------------------------------------------------------------------

bool TweenSystem::IsPlaying(detail::TweenId id) const {
    // A nested tween's own flag stays true while its sequence is paused, so the walk goes up to
    // the outermost sequence. It stops early at a finished record, which counts as not playing.
    const Record* r = m_pool.Live(id);
    while (r && r->parent != kNone && !r->complete) r = &m_pool.At(r->parent);
    return r && r->playing && !r->complete;
}

bool TweenSystem::IsComplete(detail::TweenId id) const {
    const Record* r = m_pool.Live(id);
    return r && r->complete;
}

float TweenSystem::Duration(detail::TweenId id) const {
    const Record* r = m_pool.Live(id);
    // Leaves out the record's own delay; for a sequence it is the whole timeline, with the
    // children's delays and the intervals.
    return r ? r->duration : 0.f;
}

float TweenSystem::Elapsed(detail::TweenId id) const {
    const Record* r = m_pool.Live(id);
    // Counts from the first update, delay included. Nested records read 0, because only top-level
    // ones gather time.
    return r ? static_cast<float>(r->elapsed) : 0.f;
}

void TweenSystem::SetDelay(detail::TweenId id, float seconds) {
    // A nested tween's delay is part of its span on the sequence's timeline, fixed when it joined.
    Record* r = LiveTopLevel(id, "SetDelay");
    if (!r) return;
    // Goto subtracts the delay from the total time, so changing it in mid-play would make the
    // tween jump.
    if (r->started) {
        Log::Warning("Tween: SetDelay ignored on a tween that has started");
        return;
    }
    r->delay = NonNegative(seconds);
}

void TweenSystem::SetEase(detail::TweenId id, Ease ease) {
    // Allowed on nested and running tweens: Goto reads the ease at each step, so a change shows at
    // the next one.
    if (Record* r = m_pool.Live(id)) r->ease = ease;
}

void TweenSystem::SetUpdate(detail::TweenId id, bool ignoreTimeScale) {
    if (Record* r = LiveTopLevel(id, "SetUpdate")) r->unscaled = ignoreTimeScale;
}

void TweenSystem::SetAutoKill(detail::TweenId id, bool autoKill) {
    if (Record* r = LiveTopLevel(id, "SetAutoKill")) r->autoKill = autoKill;
}

void TweenSystem::SetTarget(detail::TweenId id, Object* target) {
    if (!m_pool.Live(id)) return;
    // For a nested tween this stores the new target without linking it; the tween still ends if
    // that target is destroyed.
    LinkTarget(id.index, target);
}

void TweenSystem::SetCallback(detail::TweenId id, Slot which, TweenCallback fn) {
    Record* r = m_pool.Live(id);
    if (!r || which >= Slot::Count) return;
    // The mask and the slot must change together: Invoke trusts the mask, and calling an empty
    // std::function throws. An empty fn therefore removes the callback.
    if (fn)
        r->callbackMask |= Bit(which);
    else
        r->callbackMask &= static_cast<uint8_t>(~Bit(which));
    m_pool.Cold(id.index).callbacks[static_cast<int>(which)] = std::move(fn);
}

void TweenSystem::Pause(detail::TweenId id) {
    if (Record* r = LiveTopLevel(id, "Pause")) r->playing = false;
}

void TweenSystem::Play(detail::TweenId id) {
    // A finished tween is not restarted: Goto would do nothing with it.
    if (Record* r = LiveTopLevel(id, "Play"); r && !r->complete) r->playing = true;
}

void TweenSystem::TogglePause(detail::TweenId id) {
    if (Record* r = LiveTopLevel(id, "TogglePause"); r && !r->complete) r->playing = !r->playing;
}

void TweenSystem::Kill(detail::TweenId id, bool complete) {
    if (!LiveTopLevel(id, "Kill")) return;
    if (complete) CompleteNow(id.index);
    // Completing already kills a tween with autoKill on, so the handle is looked up again; with it
    // off, the tween is still alive and ends here.
    if (m_pool.Live(id)) KillNow(id.index);
}

void TweenSystem::Complete(detail::TweenId id) {
    if (LiveTopLevel(id, "Complete")) CompleteNow(id.index);
}

int TweenSystem::KillTarget(const Object* target, bool complete) {
    if (!target || target->InstanceSlot() >= m_targetHead.size()) return 0;
    // Gather first: completing runs callbacks, which may make or kill tweens on the same target.
    // The list is taken out of the member so that a KillTweensOf from one of those callbacks gets its own.
    std::vector<detail::TweenId> ids;
    ids.swap(m_scratch);
    ids.clear();
    for (uint32_t i = m_targetHead[target->InstanceSlot()]; i != kNone; i = m_pool.Cold(i).targetNext)
        if (m_pool.Cold(i).targetGeneration == target->InstanceGeneration()) ids.push_back(m_pool.IdOf(i));
    int killed = 0;
    for (detail::TweenId id : ids) {
        // A callback of an earlier tween may have killed this one; it is then not counted.
        if (!m_pool.Live(id)) continue;
        Kill(id, complete);
        ++killed;
    }
    // Hands the larger buffer back for the next call, as a nested call may have left its own in
    // the member.
    if (ids.capacity() > m_scratch.capacity()) ids.swap(m_scratch);
    return killed;
}

void TweenSystem::KillAll(bool complete) {
    std::vector<detail::TweenId> ids;
    ids.reserve(m_active.size());
    // Works on a snapshot, so tweens made by callbacks meanwhile survive. Until the next sweep the
    // active list can hold killed and newly nested records, which are filtered out here.
    for (uint32_t i : m_active)
        if (m_pool.At(i).state == State::Alive && m_pool.At(i).parent == kNone) ids.push_back(m_pool.IdOf(i));
    for (detail::TweenId id : ids)
        if (m_pool.Live(id)) Kill(id, complete);
}

int TweenSystem::CountTarget(const Object* target) const {
    if (!target || target->InstanceSlot() >= m_targetHead.size()) return 0;
    int count = 0;
    // Paused tweens count too, and so do finished ones kept by autoKill off.
    for (uint32_t i = m_targetHead[target->InstanceSlot()]; i != kNone; i = m_pool.Cold(i).targetNext)
        if (m_pool.Cold(i).targetGeneration == target->InstanceGeneration() &&
            m_pool.At(i).state == State::Alive)
            ++count;
    return count;
}

int TweenSystem::PlayingCount() const {
    int count = 0;
    for (uint32_t i : m_active) {
        const Record& r = m_pool.At(i);
        // A tween waiting out its delay counts as playing.
        if (r.state == State::Alive && r.parent == kNone && r.playing && !r.complete) ++count;
    }
    return count;
}

}  // namespace engine
