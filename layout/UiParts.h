#pragma once
// Building blocks of the interface layouts: rectangles, images, texts, buttons and the small
// animator controllers of the widgets.
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace layout::ui {

// The interface's colours, so every screen speaks alike.
namespace palette {
inline const engine::Color Dim = engine::Color::FromBytes(10, 10, 30, 170);
inline const engine::Color Card = engine::Color::FromBytes(255, 250, 240, 245);
inline const engine::Color Gold = engine::Color::FromBytes(255, 200, 60);
inline const engine::Color Green = engine::Color::FromBytes(70, 200, 100);
inline const engine::Color Orange = engine::Color::FromBytes(255, 140, 40);
inline const engine::Color Red = engine::Color::FromBytes(255, 85, 80);
inline const engine::Color Ink = engine::Color::FromBytes(60, 40, 20);
inline const engine::Color White = engine::Color::white();
// The rim round texts over the scene.
inline const engine::Color Rim = engine::Color::FromBytes(44, 30, 48);
}  // namespace palette

// A rectangle anchored at anchor (fractions of the parent) with its centre at pos from there.
engine::GameObject* Rect(std::string name, engine::Transform* parent, engine::Vector2 anchor,
                         engine::Vector2 pos, engine::Vector2 size);
// A rectangle covering its parent.
engine::GameObject* Stretch(std::string name, engine::Transform* parent);
engine::Image* AddImage(engine::GameObject* go, engine::Color color, std::string sprite = {});
// A picture whose corners keep their size while its middle stretches (buttons, panels, pills).
engine::Image* AddSlicedImage(engine::GameObject* go, engine::Color color, std::string sprite);
engine::Text* AddText(engine::GameObject* go, std::string text, int fontSize,
                      engine::Color color = engine::Color::white());
// A text over the scene: a dark rim round its glyphs keeps it readable on the lightest sky and the
// darkest alike.
engine::Text* Outlined(engine::Text* text, float width = 6.f);
// A bar that fills from the left, a dark track in a light rim: one of the two stands out from any
// sky, the lightest or the darkest. Returns the fill (empty), a child of the bar drawn over its
// "Track".
engine::Image* ProgressBar(std::string name, engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 pos, engine::Vector2 size);
// An image with a button and a label (none when label is empty).
engine::Button* MakeButton(std::string name, engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 pos, engine::Vector2 size, std::string label,
                           engine::Color fill = palette::Gold, int fontSize = 48,
                           engine::Color labelColor = palette::Ink);
// Binds a click of the button to a handler of a component; a destroyed component is not called.
template <class T>
void OnClick(engine::Button* button, T* target, void (T::*handler)()) {
    engine::Ref<T> ref = target;
    button->onClick.AddListener([ref, handler] {
        if (T* t = ref.get()) (t->*handler)();
    });
}
// Each state a short scale pulse of the animated object, so a widget's named states all exist.
engine::ControllerPtr PulseController(std::string name, std::initializer_list<std::string_view> states);
// Each state pops the object in, holds it and shrinks it to nothing by `seconds`: a widget that
// nothing hides shows for a moment only.
engine::ControllerPtr FlashController(std::string name, std::initializer_list<std::string_view> states,
                                      float seconds);
// One state that pops the object in and holds it for `seconds` in all, so its end can move a
// screen on.
engine::ControllerPtr ShowController(std::string name, std::string_view state, float seconds);
engine::RectTransform* RectOf(engine::GameObject* go);
// A screen's panel: "Open" pops it in over openSeconds (the default state), "Close" shrinks it to
// nothing over closeSeconds; the layout binds the ends of both to the screen.
engine::ControllerPtr OpenCloseController(std::string name, float openSeconds, float closeSeconds);
// One looping state "Slide" that moves the child at `path` from `reach` units left of its place to
// as far right and back, easing at the ends, over `seconds`.
engine::ControllerPtr LoopSlideController(std::string name, std::string path, float reach, float seconds);
// One looping state "Pulse" that swells the object gently and back, for elements that draw the eye.
engine::ControllerPtr LoopPulseController(std::string name, float seconds);

}  // namespace layout::ui
