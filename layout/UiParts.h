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

// A rectangle anchored at anchor (fractions of the parent) with its centre at pos from there.
engine::GameObject* Rect(std::string name, engine::Transform* parent, engine::Vector2 anchor,
                         engine::Vector2 pos, engine::Vector2 size);
// A rectangle covering its parent.
engine::GameObject* Stretch(std::string name, engine::Transform* parent);
engine::Image* AddImage(engine::GameObject* go, engine::Color color, std::string sprite = {});
engine::Text* AddText(engine::GameObject* go, std::string text, int fontSize,
                      engine::Color color = engine::Color::white());
// An image with a button and a label.
engine::Button* MakeButton(std::string name, engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 pos, engine::Vector2 size, std::string label);
// Each state a short scale pulse of the animated object, so a widget's named states all exist.
engine::ControllerPtr PulseController(std::string name, std::initializer_list<std::string_view> states);
engine::RectTransform* RectOf(engine::GameObject* go);

}  // namespace layout::ui
