/*
 * Keeps the process-wide table of properties that tweens can drive, and makes tweens from its
 * kinds. Register fills the next entry and returns its index as the kind, which Find turns back
 * into the entry.
 */
#include "engine/tween/TweenProperty.h"

#include <array>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {

// Constant-initialised, so it is ready before any code that could register into it runs.
constinit std::array<TweenProperty, TweenKinds::kCapacity> g_table{};
constinit int g_count = 1;  // entry 0 is TweenKind::None

// Does not return, so Register needs no error result.
[[noreturn]] void Refuse(const TweenProperty& p, const char* why) {
    Log::Error(std::string("TweenKinds: cannot register ") + (p.name ? p.name : "a property") + ": " + why);
    std::terminate();
}

}  // namespace

namespace TweenKinds {

// The struct is copied but its name is only a pointer, so the text must outlive the table. With
// entry 0 reserved, 63 properties fit.
TweenKind Register(const TweenProperty& property) {
    if (!property.read || !property.write) Refuse(property, "it needs both a read and a write function");
    if (g_count == kCapacity) Refuse(property, "the table of kinds is full");
    g_table[g_count] = property;
    return static_cast<TweenKind>(g_count++);
}

// The array never moves, so the pointer stays valid through later registrations.
const TweenProperty* Find(TweenKind kind) {
    const int i = static_cast<int>(kind);
    return i > 0 && i < g_count ? &g_table[i] : nullptr;
}

const TweenProperty* Table() {
    return g_table.data();
}

}  // namespace TweenKinds

Tween MakeTween(std::string_view shortcut, TweenKind kind, Object* driven, TweenValue end, float duration) {
    if (!driven) {
        Log::Warning(std::string(shortcut) + ": no target, no tween");
        return Tween();
    }
    return Tween(TweenSystem::Get().CreateTweener(kind, driven, end, duration));
}

}  // namespace engine
