#pragma once
// Numeric component properties that float tracks can drive. A property is found on an object once,
// when a clip is bound to an animator, and then read and written through plain function pointers, so
// sampling costs no lookup. The built-in ids are fixed; games may register more at start-up.
#include <string>
#include <string_view>

namespace engine {

class Component;
class GameObject;

struct FloatProperty {
    std::string name;                 // as written in clip files, e.g. "CanvasGroup.alpha"
    Component* (*find)(GameObject&);  // the component carrying it, or none
    float (*get)(const Component&);
    void (*set)(Component&, float);
};

namespace AnimProp {
enum : int {
    CanvasGroupAlpha = 0,
    ImageFillAmount,
    GraphicColorR,
    GraphicColorG,
    GraphicColorB,
    GraphicColorA,
    SpriteColorR,
    SpriteColorG,
    SpriteColorB,
    SpriteColorA,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    AnchoredPositionX,
    AnchoredPositionY,
    BuiltInCount
};
}  // namespace AnimProp

class AnimatedProperties {
public:
    // Main thread, before the clips that use it are bound. Returns the new id; a name already
    // registered keeps its id and is not replaced;
    // a property missing one of its functions is refused with -1.
    static int Register(FloatProperty property);
    // -1 when no property has that name.
    static int Find(std::string_view name);
    // Null for an unknown id.
    static const FloatProperty* Get(int id);
};

}  // namespace engine
