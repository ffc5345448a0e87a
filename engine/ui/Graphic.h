#pragma once
// Drawable UI elements: a colour with alpha, and for images a sprite and a fill amount.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"

namespace engine {

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    // Whether the element takes pointer events (the UI event system reads it).
    bool raycastTarget = true;
};

class Image : public Graphic {
public:
    enum class Type : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    // A sprite is named by its asset path; drawing backends look it up.
    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;

    float fillAmount() const { return m_fillAmount; }
    // Always kept within [0, 1].
    void SetFillAmount(float v) { m_fillAmount = Mathf::Clamp01(v); }

private:
    float m_fillAmount = 1.f;
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    std::string font;
};

}  // namespace engine
