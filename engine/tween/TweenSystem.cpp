#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Same slack as the scheduler's wake-ups: sums of float frame deltas must not cost a frame.
constexpr double kTimeTolerance = 1e-5;
constexpr size_t kLookAhead = 8;

// Generations come from one counter for every world, so a handle kept from an earlier world (tests
// make one per case) can never match a record of a later one.
uint32_t g_nextGeneration = 1;

const char* CallbackName(int which) {
    switch (which) {
        case TweenSystem::kOnStart:
            return "OnStart";
        case TweenSystem::kOnUpdate:
            return "OnUpdate";
        case TweenSystem::kOnComplete:
            return "OnComplete";
        default:
            return "OnKill";
    }
}

template <class R>
bool Has(const R& r, int which) {
    return (r.callbackMask & (1u << which)) != 0;
}

float NonNegative(float v) {
    return v > 0.f ? v : 0.f;
}  // NaN becomes 0 too

}  // namespace

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Get() {
    return World::Current().GetOrAddSystem<TweenSystem>();
}

TweenSystem* TweenSystem::Find() {
    World* w = World::CurrentOrNull();
    return w ? w->GetSystem<TweenSystem>() : nullptr;
}

// ---- Records -------------------------------------------------------------------------------------

uint32_t TweenSystem::Allocate(Kind kind) {
    uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        if ((m_recordCount & (kPageSize - 1)) == 0) {
            m_pages.push_back(std::make_unique<Record[]>(kPageSize));
            m_extraPages.push_back(std::make_unique<Extra[]>(kPageSize));
        }
        index = m_recordCount++;
    }
    Record& r = At(index);
    r.generation = g_nextGeneration++;
    if (g_nextGeneration == 0) g_nextGeneration = 1;
    r.state = State::Alive;
    r.kind = kind;
    r.ease = kind == Kind::Sequence ? Ease::Linear : kDefaultEase;
    r.targetKind = TargetKind::None;
    r.drivenKind = TargetKind::None;
    r.playing = true;
    r.started = false;
    r.complete = false;
    r.autoKill = true;
    r.unscaled = false;
    r.callbackMask = 0;
    r.targetSlot = UINT32_MAX;
    r.targetGeneration = 0;
    r.drivenSlot = UINT32_MAX;
    r.drivenGeneration = 0;
    World* w = World::CurrentOrNull();
    r.createdFrame = w ? static_cast<uint32_t>(w->time().frameCount) : 0;
    r.delay = 0.f;
    r.duration = 0.f;
    r.elapsed = 0.0;
    std::fill(std::begin(r.from), std::end(r.from), 0.f);
    std::fill(std::begin(r.to), std::end(r.to), 0.f);
    r.parent = kNone;
    r.position = 0.f;
    r.lastPosition = 0.f;
    r.targetPrev = r.targetNext = kNone;
    m_active.push_back(index);
    return index;
}

void TweenSystem::Recycle(uint32_t index) {
    Record& r = At(index);
    Extra& x = Cold(index);
    if (r.kind == Kind::Sequence)
        for (uint32_t c : x.children) Recycle(c);
    for (auto& fn : x.callbacks) fn = nullptr;
    x.getter = nullptr;
    x.setter = nullptr;
    x.children.clear();  // keeps its capacity for the next sequence
    r.state = State::Free;
    m_free.push_back(index);
}

TweenSystem::Record* TweenSystem::Live(detail::TweenId id) {
    if (id.index >= m_recordCount) return nullptr;
    Record& r = At(id.index);
    return r.state == State::Alive && r.generation == id.generation ? &r : nullptr;
}

const TweenSystem::Record* TweenSystem::Live(detail::TweenId id) const {
    if (id.index >= m_recordCount) return nullptr;
    const Record& r = At(id.index);
    return r.state == State::Alive && r.generation == id.generation ? &r : nullptr;
}

TweenSystem::Record* TweenSystem::LiveTopLevel(detail::TweenId id, const char* operation) {
    Record* r = Live(id);
    if (r && r->parent != kNone) {
        Log::Warning(std::string("Tween: ") + operation + " ignored on a tween inside a sequence");
        return nullptr;
    }
    return r;
}

// ---- Targets -------------------------------------------------------------------------------------

TweenSystem::TargetKind TweenSystem::KindOf(const Object* o) {
    if (!o) return TargetKind::None;
    if (dynamic_cast<const Component*>(o)) return TargetKind::Component;
    if (dynamic_cast<const GameObject*>(o)) return TargetKind::GameObject;
    return TargetKind::Other;
}

void TweenSystem::LinkTarget(uint32_t index, Object* target) {
    Record& r = At(index);
    UnlinkTarget(index);
    r.targetKind = KindOf(target);
    if (!target) {
        r.targetSlot = UINT32_MAX;
        r.targetGeneration = 0;
        return;
    }
    r.targetSlot = target->InstanceSlot();
    r.targetGeneration = target->InstanceGeneration();
    if (r.parent != kNone) return;  // nested tweens are found through their sequence
    if (m_targetHead.size() <= r.targetSlot) m_targetHead.resize(r.targetSlot + 1, kNone);
    uint32_t head = m_targetHead[r.targetSlot];
    r.targetPrev = kNone;
    r.targetNext = head;
    if (head != kNone) At(head).targetPrev = index;
    m_targetHead[r.targetSlot] = index;
}

void TweenSystem::UnlinkTarget(uint32_t index) {
    Record& r = At(index);
    if (r.targetSlot == UINT32_MAX || r.targetSlot >= m_targetHead.size()) return;
    bool linked = r.targetPrev != kNone || m_targetHead[r.targetSlot] == index;
    if (!linked) return;
    if (r.targetPrev != kNone)
        At(r.targetPrev).targetNext = r.targetNext;
    else
        m_targetHead[r.targetSlot] = r.targetNext;
    if (r.targetNext != kNone) At(r.targetNext).targetPrev = r.targetPrev;
    r.targetPrev = r.targetNext = kNone;
}

// An object marked for destruction is gone for the game already; writing to it, or calling the
// completion of a tween on it, would act on a screen or effect that is going away.
Object* TweenSystem::ResolveLive(TargetKind kind, uint32_t slot, uint32_t generation) {
    Object* o = ObjectRegistry::Resolve(slot, generation);
    if (!o) return nullptr;
    if (kind == TargetKind::Component && static_cast<Component*>(o)->IsDestroying()) return nullptr;
    if (kind == TargetKind::GameObject && static_cast<GameObject*>(o)->IsDestroying()) return nullptr;
    return o;
}

bool TweenSystem::ResolveDriven(const Record& r, Object*& out) const {
    out = nullptr;
    if (r.drivenKind != TargetKind::None) {
        out = ResolveLive(r.drivenKind, r.drivenSlot, r.drivenGeneration);
        if (!out) return false;
    }
    if (r.targetKind == TargetKind::None) return true;
    // The usual case: the target is the driven object, just checked.
    if (r.targetSlot == r.drivenSlot && r.targetGeneration == r.drivenGeneration) return true;
    return ResolveLive(r.targetKind, r.targetSlot, r.targetGeneration) != nullptr;
}

// ---- Creation ------------------------------------------------------------------------------------

detail::TweenId TweenSystem::CreateTweener(Kind kind, Object* driven, const float* end, float duration) {
    uint32_t i = Allocate(kind);
    Record& r = At(i);
    r.duration = NonNegative(duration);
    std::copy(end, end + 4, r.to);
    r.drivenKind = KindOf(driven);
    if (driven) {
        r.drivenSlot = driven->InstanceSlot();
        r.drivenGeneration = driven->InstanceGeneration();
    }
    LinkTarget(i, driven);
    return IdOf(i);
}

detail::TweenId TweenSystem::CreateFloat(std::function<float()> getter, std::function<void(float)> setter,
                                         float end, float duration) {
    uint32_t i = Allocate(Kind::Float);
    Record& r = At(i);
    r.duration = NonNegative(duration);
    r.to[0] = end;
    Cold(i).getter = std::move(getter);
    Cold(i).setter = std::move(setter);
    return IdOf(i);
}

detail::TweenId TweenSystem::CreateCallback(float delay, TweenCallback fn, bool ignoreTimeScale) {
    uint32_t i = Allocate(Kind::Callback);
    Record& r = At(i);
    r.delay = NonNegative(delay);
    r.unscaled = ignoreTimeScale;
    if (fn) {
        Cold(i).callbacks[kOnComplete] = std::move(fn);
        r.callbackMask |= 1u << kOnComplete;
    }
    return IdOf(i);
}

detail::TweenId TweenSystem::CreateSequence() {
    return IdOf(Allocate(Kind::Sequence));
}

// ---- Playing -------------------------------------------------------------------------------------

void TweenSystem::Animate() {
    World& w = World::Current();
    const TimeState& ts = w.time();
    const uint64_t frame = ts.frameCount;
    const size_t n = m_active.size();  // tweens made by callbacks below wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        // The pass is bound by fetching targets scattered over the heap; asking a few records ahead
        // lets those fetches overlap. A prefetch of an object that is gone by then is harmless.
        if (i + kLookAhead < n) {
            const Record& ahead = At(m_active[i + kLookAhead]);
            if (ahead.drivenKind != TargetKind::None)
                if (Object* o = ObjectRegistry::Resolve(ahead.drivenSlot, ahead.drivenGeneration)) {
                    __builtin_prefetch(o);
                    __builtin_prefetch(reinterpret_cast<const char*>(o) + 64);
                }
        }
        uint32_t index = m_active[i];
        Record& r = At(index);
        if (r.state != State::Alive || r.parent != kNone || r.createdFrame == static_cast<uint32_t>(frame))
            continue;
        if (!r.playing) {
            // A paused tween still lets go of a destroyed object.
            Object* driven;
            if (!ResolveDriven(r, driven)) KillNow(index);
            continue;
        }
        r.elapsed += r.unscaled ? ts.unscaledDeltaTime : ts.deltaTime;
        uint32_t gen = r.generation;
        if (Goto(index, r.elapsed) && Alive(index, gen) && r.complete) {
            r.playing = false;
            if (r.autoKill) KillNow(index);
        }
    }
    if (m_activeDirty) {
        std::erase_if(m_active, [this](uint32_t index) {
            const Record& r = At(index);
            return r.state != State::Alive || r.parent != kNone;
        });
        m_activeDirty = false;
    }
    // Only now, with no callback of theirs on the stack, can killed records be reused.
    for (uint32_t index : m_graveyard) Recycle(index);
    m_graveyard.clear();
}

bool TweenSystem::Goto(uint32_t index, double time) {
    Record* r = &At(index);
    const uint32_t gen = r->generation;
    Object* driven;
    if (!ResolveDriven(*r, driven)) {
        KillNow(index);
        return false;
    }
    if (r->complete) return true;
    if (time + kTimeTolerance < r->delay) return true;
    const double local = time - r->delay;
    const bool done = local + kTimeTolerance >= r->duration;
    if (!r->started) {
        r->started = true;
        CaptureStart(index, driven);
        if (Has(*r, kOnStart) && (!Invoke(index, kOnStart) || !Alive(index, gen))) return false;
    }
    if (r->kind == Kind::Sequence) {
        double t = done ? r->duration : local;
        if (!done && r->duration > 0.f && r->ease != Ease::Linear)
            t = EvaluateEase(r->ease, static_cast<float>(t / r->duration)) * r->duration;
        if (!GotoChildren(index, t)) return false;
    } else if (r->kind != Kind::Callback) {
        float p = done || r->duration <= 0.f ? 1.f : static_cast<float>(local / r->duration);
        Apply(index, driven, EvaluateEase(r->ease, p));
    }
    if (Has(*r, kOnUpdate) && !Invoke(index, kOnUpdate)) return false;
    if (done) {
        r->complete = true;
        if (Has(*r, kOnComplete) && !Invoke(index, kOnComplete)) return false;
    }
    return true;
}

bool TweenSystem::GotoChildren(uint32_t index, double local) {
    const uint32_t gen = At(index).generation;
    // Children are sorted by position and a started sequence takes no new ones, so the list is
    // stable here even when a callback makes other tweens.
    const size_t n = Cold(index).children.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = Cold(index).children[i];
        const Record& cr = At(c);
        if (cr.state != State::Alive || cr.complete) continue;
        double childTime = local - cr.position;
        if (childTime + kTimeTolerance < 0.0) break;
        Goto(c, childTime);
        if (!Alive(index, gen)) return false;
    }
    return true;
}

bool TweenSystem::Invoke(uint32_t index, int which) {
    Record& r = At(index);
    if (!(r.callbackMask & (1u << which))) return true;
    const uint32_t gen = r.generation;
    try {
        Cold(index).callbacks[which]();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in tween ") + CallbackName(which) + ": " + e.what());
    } catch (...) {
        Log::Error(std::string("Exception in tween ") + CallbackName(which));
    }
    return which == kOnKill || Alive(index, gen);
}

void TweenSystem::CaptureStart(uint32_t index, Object* target) {
    Record& r = At(index);
    switch (r.kind) {
        case Kind::Move:
        case Kind::LocalMove:
        case Kind::Scale: {
            auto* t = static_cast<Transform*>(static_cast<Component*>(target));
            Vector3 v = r.kind == Kind::Move        ? t->position()
                        : r.kind == Kind::LocalMove ? t->localPosition()
                                                    : t->localScale();
            r.from[0] = v.x;
            r.from[1] = v.y;
            r.from[2] = v.z;
            break;
        }
        case Kind::AnchorPos: {
            auto* t = static_cast<RectTransform*>(static_cast<Component*>(target));
            r.from[0] = t->anchoredPosition.x;
            r.from[1] = t->anchoredPosition.y;
            break;
        }
        case Kind::GraphicColor:
        case Kind::GraphicAlpha:
        case Kind::SpriteColor:
        case Kind::SpriteAlpha: {
            bool graphic = r.kind == Kind::GraphicColor || r.kind == Kind::GraphicAlpha;
            Color c = graphic ? static_cast<Graphic*>(static_cast<Component*>(target))->color
                              : static_cast<SpriteRenderer*>(static_cast<Component*>(target))->color;
            r.from[0] = c.r;
            r.from[1] = c.g;
            r.from[2] = c.b;
            r.from[3] = c.a;
            break;
        }
        case Kind::GroupAlpha:
            r.from[0] = static_cast<CanvasGroup*>(static_cast<Component*>(target))->alpha;
            break;
        case Kind::FillAmount:
            r.from[0] = static_cast<Image*>(static_cast<Component*>(target))->fillAmount();
            break;
        case Kind::Float:
            r.from[0] = Cold(index).getter ? Cold(index).getter() : 0.f;
            break;
        case Kind::Sequence:
        case Kind::Callback:
            break;
    }
}

void TweenSystem::Apply(uint32_t index, Object* target, float e) {
    Record& r = At(index);
    auto lerp = [&](int i) { return r.from[i] + (r.to[i] - r.from[i]) * e; };
    auto* component = static_cast<Component*>(target);
    switch (r.kind) {
        case Kind::Move:
            static_cast<Transform*>(component)->SetPosition({lerp(0), lerp(1), lerp(2)});
            break;
        case Kind::LocalMove:
            static_cast<Transform*>(component)->SetLocalPosition({lerp(0), lerp(1), lerp(2)});
            break;
        case Kind::Scale:
            static_cast<Transform*>(component)->SetLocalScale({lerp(0), lerp(1), lerp(2)});
            break;
        case Kind::AnchorPos:
            static_cast<RectTransform*>(component)->anchoredPosition = {lerp(0), lerp(1)};
            break;
        case Kind::GraphicColor:
            static_cast<Graphic*>(component)->color = {lerp(0), lerp(1), lerp(2), lerp(3)};
            break;
        case Kind::GraphicAlpha:
            static_cast<Graphic*>(component)->color.a = lerp(3);
            break;
        case Kind::SpriteColor:
            static_cast<SpriteRenderer*>(component)->color = {lerp(0), lerp(1), lerp(2), lerp(3)};
            break;
        case Kind::SpriteAlpha:
            static_cast<SpriteRenderer*>(component)->color.a = lerp(3);
            break;
        case Kind::GroupAlpha:
            static_cast<CanvasGroup*>(component)->alpha = lerp(0);
            break;
        case Kind::FillAmount:
            static_cast<Image*>(component)->SetFillAmount(lerp(0));  // clamps overshooting eases
            break;
        case Kind::Float:
            if (Cold(index).setter) Cold(index).setter(lerp(0));
            break;
        case Kind::Sequence:
        case Kind::Callback:
            break;
    }
}

void TweenSystem::CompleteNow(uint32_t index) {
    Record& r = At(index);
    if (r.complete) return;
    const uint32_t gen = r.generation;
    double end = static_cast<double>(r.delay) + r.duration + 2.0 * kTimeTolerance;
    if (r.parent == kNone) r.elapsed = std::max(r.elapsed, end);
    if (!Goto(index, end) || !Alive(index, gen)) return;
    r.playing = false;
    if (r.parent == kNone && r.autoKill) KillNow(index);
}

void TweenSystem::KillNow(uint32_t index) {
    Record& r = At(index);
    if (r.state != State::Alive) return;
    r.state = State::Killed;
    r.playing = false;
    UnlinkTarget(index);
    if (r.kind == Kind::Sequence)
        for (uint32_t c : Cold(index).children) KillNow(c);
    if (r.parent == kNone) {
        // Nested records are reused together with their sequence.
        m_graveyard.push_back(index);
        m_activeDirty = true;
    }
    Invoke(index, kOnKill);
}

// ---- Handle operations ---------------------------------------------------------------------------

bool TweenSystem::IsPlaying(detail::TweenId id) const {
    const Record* r = Live(id);
    while (r && r->parent != kNone && !r->complete) r = &At(r->parent);
    return r && r->playing && !r->complete;
}

bool TweenSystem::IsComplete(detail::TweenId id) const {
    const Record* r = Live(id);
    return r && r->complete;
}

float TweenSystem::Duration(detail::TweenId id) const {
    const Record* r = Live(id);
    return r ? r->duration : 0.f;
}

float TweenSystem::Elapsed(detail::TweenId id) const {
    const Record* r = Live(id);
    return r ? static_cast<float>(r->elapsed) : 0.f;
}

void TweenSystem::SetDelay(detail::TweenId id, float seconds) {
    // A nested tween's delay is part of its span on the sequence's timeline, fixed when it joined.
    Record* r = LiveTopLevel(id, "SetDelay");
    if (!r) return;
    if (r->started) {
        Log::Warning("Tween: SetDelay ignored on a tween that has started");
        return;
    }
    r->delay = NonNegative(seconds);
}

void TweenSystem::SetEase(detail::TweenId id, Ease ease) {
    if (Record* r = Live(id)) r->ease = ease;
}

void TweenSystem::SetUpdate(detail::TweenId id, bool ignoreTimeScale) {
    if (Record* r = LiveTopLevel(id, "SetUpdate")) r->unscaled = ignoreTimeScale;
}

void TweenSystem::SetAutoKill(detail::TweenId id, bool autoKill) {
    if (Record* r = LiveTopLevel(id, "SetAutoKill")) r->autoKill = autoKill;
}

void TweenSystem::SetTarget(detail::TweenId id, Object* target) {
    if (!Live(id)) return;
    LinkTarget(id.index, target);
}

void TweenSystem::SetCallback(detail::TweenId id, int which, TweenCallback fn) {
    Record* r = Live(id);
    if (!r || which < 0 || which >= kCallbackCount) return;
    if (fn)
        r->callbackMask |= static_cast<uint8_t>(1u << which);
    else
        r->callbackMask &= static_cast<uint8_t>(~(1u << which));
    Cold(id.index).callbacks[which] = std::move(fn);
}

void TweenSystem::Pause(detail::TweenId id) {
    if (Record* r = LiveTopLevel(id, "Pause")) r->playing = false;
}

void TweenSystem::Play(detail::TweenId id) {
    if (Record* r = LiveTopLevel(id, "Play"); r && !r->complete) r->playing = true;
}

void TweenSystem::TogglePause(detail::TweenId id) {
    if (Record* r = LiveTopLevel(id, "TogglePause"); r && !r->complete) r->playing = !r->playing;
}

void TweenSystem::Kill(detail::TweenId id, bool complete) {
    if (!LiveTopLevel(id, "Kill")) return;
    if (complete) CompleteNow(id.index);
    if (Live(id)) KillNow(id.index);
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
    for (uint32_t i = m_targetHead[target->InstanceSlot()]; i != kNone; i = At(i).targetNext)
        if (At(i).targetGeneration == target->InstanceGeneration()) ids.push_back(IdOf(i));
    int killed = 0;
    for (detail::TweenId id : ids) {
        if (!Live(id)) continue;
        Kill(id, complete);
        ++killed;
    }
    if (ids.capacity() > m_scratch.capacity()) ids.swap(m_scratch);
    return killed;
}

void TweenSystem::KillAll(bool complete) {
    std::vector<detail::TweenId> ids;
    ids.reserve(m_active.size());
    for (uint32_t i : m_active)
        if (At(i).state == State::Alive && At(i).parent == kNone) ids.push_back(IdOf(i));
    for (detail::TweenId id : ids)
        if (Live(id)) Kill(id, complete);
}

int TweenSystem::CountTarget(const Object* target) const {
    if (!target || target->InstanceSlot() >= m_targetHead.size()) return 0;
    int count = 0;
    for (uint32_t i = m_targetHead[target->InstanceSlot()]; i != kNone; i = At(i).targetNext)
        if (At(i).targetGeneration == target->InstanceGeneration() && At(i).state == State::Alive) ++count;
    return count;
}

int TweenSystem::PlayingCount() const {
    int count = 0;
    for (uint32_t i : m_active) {
        const Record& r = At(i);
        if (r.state == State::Alive && r.parent == kNone && r.playing && !r.complete) ++count;
    }
    return count;
}

// ---- Sequences -----------------------------------------------------------------------------------

bool TweenSystem::AcceptChild(uint32_t seq, uint32_t child) {
    const Record& s = At(seq);
    const Record& c = At(child);
    const char* why = nullptr;
    if (s.started || s.elapsed > 0.0)
        why = "the sequence has started";
    else if (s.parent != kNone)
        why = "the sequence is inside another sequence";
    else if (seq == child)
        why = "a sequence cannot contain itself";
    else if (c.parent != kNone)
        why = "the tween is already in a sequence";
    else if (c.started)
        why = "the tween has started";
    if (why) {
        Log::Warning(std::string("Tween: sequence refused a child: ") + why);
        return false;
    }
    return true;
}

void TweenSystem::PlaceChild(uint32_t seq, uint32_t child, float position) {
    position = NonNegative(position);
    Record& c = At(child);
    UnlinkTarget(child);
    c.parent = seq;
    c.position = position;
    c.elapsed = 0.0;
    c.playing = true;
    m_activeDirty = true;
    Record& s = At(seq);
    std::vector<uint32_t>& children = Cold(seq).children;
    // After every child at the same position, so equal positions play in the order they were added.
    auto it = std::upper_bound(children.begin(), children.end(), position,
                               [this](float p, uint32_t i) { return p < At(i).position; });
    children.insert(it, child);
    s.lastPosition = position;
    s.duration = std::max(s.duration, position + c.delay + c.duration);
}

void TweenSystem::Insert(detail::TweenId seq, float atPosition, detail::TweenId child) {
    Record* s = Live(seq);
    if (!s || s->kind != Kind::Sequence || !Live(child) || !AcceptChild(seq.index, child.index)) return;
    PlaceChild(seq.index, child.index, atPosition);
}

void TweenSystem::Append(detail::TweenId seq, detail::TweenId child) {
    Record* s = Live(seq);
    if (!s) return;
    Insert(seq, s->duration, child);
}

void TweenSystem::Join(detail::TweenId seq, detail::TweenId child) {
    Record* s = Live(seq);
    if (!s) return;
    Insert(seq, s->lastPosition, child);
}

void TweenSystem::AppendInterval(detail::TweenId seq, float seconds) {
    Record* s = Live(seq);
    if (!s || s->kind != Kind::Sequence || s->started) return;
    s->duration += NonNegative(seconds);
}

void TweenSystem::PrependInterval(detail::TweenId seq, float seconds) {
    Record* s = Live(seq);
    if (!s || s->kind != Kind::Sequence || s->started) return;
    float d = NonNegative(seconds);
    for (uint32_t c : Cold(seq.index).children) At(c).position += d;
    s->duration += d;
    s->lastPosition += d;
}

void TweenSystem::InsertCallback(detail::TweenId seq, float atPosition, TweenCallback fn) {
    Record* s = Live(seq);
    if (!s || s->kind != Kind::Sequence) return;
    if (s->started || s->parent != kNone) {
        Log::Warning("Tween: sequence refused a callback: it has started or is inside another sequence");
        return;
    }
    detail::TweenId cb = CreateCallback(0.f, std::move(fn), false);
    PlaceChild(seq.index, cb.index, atPosition);
}

// ---- Free functions behind the handles -----------------------------------------------------------

namespace detail {
namespace {
template <class F>
void With(F&& f) {
    if (TweenSystem* s = TweenSystem::Find()) f(*s);
}
}  // namespace

bool TweenIsActive(TweenId id) {
    TweenSystem* s = TweenSystem::Find();
    return s && s->IsActive(id);
}
bool TweenIsPlaying(TweenId id) {
    TweenSystem* s = TweenSystem::Find();
    return s && s->IsPlaying(id);
}
bool TweenIsComplete(TweenId id) {
    TweenSystem* s = TweenSystem::Find();
    return s && s->IsComplete(id);
}
float TweenDuration(TweenId id) {
    TweenSystem* s = TweenSystem::Find();
    return s ? s->Duration(id) : 0.f;
}
float TweenElapsed(TweenId id) {
    TweenSystem* s = TweenSystem::Find();
    return s ? s->Elapsed(id) : 0.f;
}
void TweenSetDelay(TweenId id, float seconds) {
    With([&](TweenSystem& s) { s.SetDelay(id, seconds); });
}
void TweenSetEase(TweenId id, Ease ease) {
    With([&](TweenSystem& s) { s.SetEase(id, ease); });
}
void TweenSetUpdate(TweenId id, bool ignoreTimeScale) {
    With([&](TweenSystem& s) { s.SetUpdate(id, ignoreTimeScale); });
}
void TweenSetAutoKill(TweenId id, bool autoKill) {
    With([&](TweenSystem& s) { s.SetAutoKill(id, autoKill); });
}
void TweenSetTarget(TweenId id, Object* target) {
    With([&](TweenSystem& s) { s.SetTarget(id, target); });
}
void TweenOnStart(TweenId id, TweenCallback fn) {
    With([&](TweenSystem& s) { s.SetCallback(id, TweenSystem::kOnStart, std::move(fn)); });
}
void TweenOnUpdate(TweenId id, TweenCallback fn) {
    With([&](TweenSystem& s) { s.SetCallback(id, TweenSystem::kOnUpdate, std::move(fn)); });
}
void TweenOnComplete(TweenId id, TweenCallback fn) {
    With([&](TweenSystem& s) { s.SetCallback(id, TweenSystem::kOnComplete, std::move(fn)); });
}
void TweenOnKill(TweenId id, TweenCallback fn) {
    With([&](TweenSystem& s) { s.SetCallback(id, TweenSystem::kOnKill, std::move(fn)); });
}
void TweenPause(TweenId id) {
    With([&](TweenSystem& s) { s.Pause(id); });
}
void TweenPlay(TweenId id) {
    With([&](TweenSystem& s) { s.Play(id); });
}
void TweenTogglePause(TweenId id) {
    With([&](TweenSystem& s) { s.TogglePause(id); });
}
void TweenKill(TweenId id, bool complete) {
    With([&](TweenSystem& s) { s.Kill(id, complete); });
}
void TweenComplete(TweenId id) {
    With([&](TweenSystem& s) { s.Complete(id); });
}
void SequenceInsert(TweenId seq, float atPosition, TweenId child) {
    With([&](TweenSystem& s) { s.Insert(seq, atPosition, child); });
}
void SequenceAppend(TweenId seq, TweenId child) {
    With([&](TweenSystem& s) { s.Append(seq, child); });
}
void SequenceJoin(TweenId seq, TweenId child) {
    With([&](TweenSystem& s) { s.Join(seq, child); });
}
void SequenceAppendInterval(TweenId seq, float seconds) {
    With([&](TweenSystem& s) { s.AppendInterval(seq, seconds); });
}
void SequencePrependInterval(TweenId seq, float seconds) {
    With([&](TweenSystem& s) { s.PrependInterval(seq, seconds); });
}
void SequenceInsertCallback(TweenId seq, float atPosition, TweenCallback fn) {
    With([&](TweenSystem& s) { s.InsertCallback(seq, atPosition, std::move(fn)); });
}
void SequenceAppendCallback(TweenId seq, TweenCallback fn) {
    With([&](TweenSystem& s) {
        float at = s.Duration(seq);
        s.InsertCallback(seq, at, std::move(fn));
    });
}
}  // namespace detail

}  // namespace engine
