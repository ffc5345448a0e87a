#pragma once
// The fields tweens can drive, as a table of kinds: each kind reads and writes up to four floats of
// one type of object. The layer that owns a type registers the kinds of its fields and makes the
// shortcuts that use them, so the tween module knows no type above the core.
//
// Registration is explicit and made by the owning layer's shortcuts on their first use (a function-
// local table of kinds), never by a static object's constructor: a static library's unreferenced
// objects are dropped at link time, and their order of construction is not defined.
#include <cstdint>
#include <string_view>

#include "engine/tween/Tween.h"

namespace engine {

class Object;

// Up to four floats: x y z, r g b a, or one value first. Passed by value, so that it travels in
// registers from the tween to the field; lanes a kind does not use are 0.
struct TweenValue {
    float v[4] = {};
};

struct TweenProperty {
    const char* name;  // for messages, like "Graphic.color"
    // The object is always the one the tween was made on, of the type the kind was made for.
    TweenValue (*read)(const Object& driven);
    void (*write)(Object& driven, TweenValue value);
};

// A registered property's number in the table; None is no kind.
enum class TweenKind : uint8_t { None = 0 };

namespace TweenKinds {
inline constexpr int kCapacity = 64;
// Adds the property to the table (for the whole process) and returns its new kind; each property
// is registered once. A property without both functions, or a full table, is a programming error
// and stops the program.
TweenKind Register(const TweenProperty& property);
// The kind's property; null when the kind was never registered.
const TweenProperty* Find(TweenKind kind);
// The table itself, indexed by kind (entries past the registered ones are empty).
const TweenProperty* Table();
}  // namespace TweenKinds

// What every shortcut of a kind does: a tween of driven from its value when the tween starts to
// end. A null driven object gives an inactive handle and a warning naming the shortcut. A kind that
// was never registered stops a debug build; a release build logs an error and makes no tween.
Tween MakeTween(std::string_view shortcut, TweenKind kind, Object* driven, TweenValue end, float duration);

}  // namespace engine
