/*
 * Keeps one table of float properties and turns a name into an id, and an id into the functions
 * that find, read and write the property. Small templates build the entries, one for each colour
 * channel or axis. An id is an index into the table, so entries are only ever appended. The
 * component given to an entry's get and set must come from that same entry's find, because they
 * cast it without checking its type.
 */
#include "engine/animation/AnimatedProperties.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

template <class T>
Component* FindComponent(GameObject& go) {
    // Null when the object has no such component, which tells the caller that the property can't
    // be driven there.
    return go.GetComponent<T>();
}
Component* FindTransform(GameObject& go) {
    return go.transform;
}
Component* FindRect(GameObject& go) {
    // An object with a plain Transform yields null here, so anchored position properties are found
    // only on UI rectangles.
    return dynamic_cast<RectTransform*>(go.transform);
}

// The channel is a template argument rather than a parameter because a lambda that captured it
// could not convert to the plain function pointers FloatProperty holds.
template <class T, float Color::*Channel>
FloatProperty ColorChannel(const char* name) {
    return {name, &FindComponent<T>,
            [](const Component& c) { return static_cast<const T&>(c).color.*Channel; },
            [](Component& c, float v) { static_cast<T&>(c).color.*Channel = v; }};
}

template <int Axis>
FloatProperty ScaleAxis(const char* name) {
    return {name, &FindTransform,
            [](const Component& c) { return static_cast<const Transform&>(c).localScale()[Axis]; },
            [](Component& c, float v) {
                auto& t = static_cast<Transform&>(c);
                // The setter takes a whole vector, so the current one is read first to keep the
                // other two axes: scale (1, 2, 3) with Axis 1 and v 5 becomes (1, 5, 3).
                Vector3 s = t.localScale();
                s[Axis] = v;
                t.SetLocalScale(s);
            }};
}

template <int Axis>
FloatProperty PositionAxis(const char* name) {
    return {name, &FindTransform,
            [](const Component& c) { return static_cast<const Transform&>(c).localPosition()[Axis]; },
            [](Component& c, float v) {
                auto& t = static_cast<Transform&>(c);
                Vector3 p = t.localPosition();
                p[Axis] = v;
                t.SetLocalPosition(p);
            }};
}

template <float Vector2::*Axis>
FloatProperty AnchoredAxis(const char* name) {
    return {name, &FindRect,
            [](const Component& c) { return static_cast<const RectTransform&>(c).anchoredPosition.*Axis; },
            [](Component& c, float v) { static_cast<RectTransform&>(c).anchoredPosition.*Axis = v; }};
}

// Built on first use, so a Register call made during static initialisation still finds the
// built-in entries in place. They take ids 0 to 17, and the first property registered after them
// gets 18.
std::vector<FloatProperty>& Table() {
    // Order matches the AnimProp ids.
    static std::vector<FloatProperty> table = {
        {"CanvasGroup.alpha", &FindComponent<CanvasGroup>,
         [](const Component& c) { return static_cast<const CanvasGroup&>(c).alpha; },
         [](Component& c, float v) { static_cast<CanvasGroup&>(c).alpha = v; }},
        {"Image.fillAmount", &FindComponent<Image>,
         [](const Component& c) { return static_cast<const Image&>(c).fillAmount(); },
         [](Component& c, float v) { static_cast<Image&>(c).SetFillAmount(v); }},
        ColorChannel<Graphic, &Color::r>("Graphic.color.r"),
        ColorChannel<Graphic, &Color::g>("Graphic.color.g"),
        ColorChannel<Graphic, &Color::b>("Graphic.color.b"),
        ColorChannel<Graphic, &Color::a>("Graphic.color.a"),
        ColorChannel<SpriteRenderer, &Color::r>("SpriteRenderer.color.r"),
        ColorChannel<SpriteRenderer, &Color::g>("SpriteRenderer.color.g"),
        ColorChannel<SpriteRenderer, &Color::b>("SpriteRenderer.color.b"),
        ColorChannel<SpriteRenderer, &Color::a>("SpriteRenderer.color.a"),
        ScaleAxis<0>("Transform.localScale.x"),
        ScaleAxis<1>("Transform.localScale.y"),
        ScaleAxis<2>("Transform.localScale.z"),
        PositionAxis<0>("Transform.localPosition.x"),
        PositionAxis<1>("Transform.localPosition.y"),
        PositionAxis<2>("Transform.localPosition.z"),
        AnchoredAxis<&Vector2::x>("RectTransform.anchoredPosition.x"),
        AnchoredAxis<&Vector2::y>("RectTransform.anchoredPosition.y"),
    };
    return table;
}

}  // namespace

int AnimatedProperties::Register(FloatProperty property) {
    if (!property.find || !property.get || !property.set) return -1;
    // The name decides, not the functions: registering "Image.fillAmount" again returns 1 and
    // drops the new accessors.
    if (int id = Find(property.name); id >= 0) return id;
    auto& t = Table();
    t.push_back(std::move(property));
    return static_cast<int>(t.size() - 1);
}

int AnimatedProperties::Find(std::string_view name) {
    const auto& t = Table();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].name == name) return static_cast<int>(i);
    return -1;
}

const FloatProperty* AnimatedProperties::Get(int id) {
    const auto& t = Table();
    // An id of -1, as Find returns for an unknown name, gives null. The pointer refers to an
    // element of the vector, so it holds only until the next Register that appends.
    return id >= 0 && static_cast<size_t>(id) < t.size() ? &t[static_cast<size_t>(id)] : nullptr;
}

}  // namespace engine
