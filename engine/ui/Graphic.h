#pragma once
// Drawable UI elements: a colour with alpha, and for images a sprite and a fill amount.
//
// What is drawn is color × the renderer colour × the alpha of the canvas groups above. The renderer
// colour is the tint that CrossFadeColor animates (buttons tint their target graphic with it), so a
// fade never overwrites `color` that game code sets.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    // Whether the element takes pointer events (the UI event system reads it).
    bool raycastTarget = true;

    // Fades the renderer colour to target over duration seconds, on real time when ignoreTimeScale
    // (so it runs while the game is paused) and on game time otherwise. useAlpha = false keeps the
    // current alpha; useRGB = false keeps the current colour channels. A duration of 0, or an inactive
    // graphic, takes the target at once. A new fade replaces a running one from where it is.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha,
                        bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    Color rendererColor() const { return m_rendererColor; }
    // Stops a running fade.
    void SetRendererColor(Color c);
    bool isFading() const { return m_fading; }
    // The colour a backend draws.
    Color drawColor() const;

    // Null when the object was not made with a RectTransform.
    RectTransform* rectTransform() const;
    // The nearest enabled canvas above (or on) the object; null outside any.
    Canvas* canvas() const;

protected:
    // Subclasses that override these call the base.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UISystem;
    // Advances a running fade; false once it has ended.
    bool StepFade(float scaledDt, float unscaledDt);
    void StopFade();

    Color m_rendererColor = Color::white();
    Color m_fadeFrom{}, m_fadeTo{};
    float m_fadeElapsed = 0.f, m_fadeDuration = 0.f;
    bool m_fadeIgnoreTimeScale = true, m_fadeAlpha = true, m_fadeRGB = true;
    bool m_fading = false;
    bool m_registered = false;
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
    // Always kept within [0, 1]; NaN counts as 0.
    void SetFillAmount(float v) { m_fillAmount = v == v ? Mathf::Clamp01(v) : 0.f; }

private:
    float m_fillAmount = 1.f;
};

// Where the lines of a text sit in its rectangle.
enum class TextAnchor : int {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// A label: UTF-8 text in canvas units of fontSize, wrapped at word breaks to the rectangle's width
// (a word longer than the width stands on a line of its own) and placed by alignment; '\n' breaks a
// line. Lines that do not fit the height still show. Centred by default, as the game's labels are.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    // A font file under the assets folder ("Fonts/Title" for Fonts/Title.ttf); empty, or a file
    // that is missing, draws in the default font.
    std::string font;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // A rim this many canvas units wide round every glyph, in outlineColor (0: none), so that a
    // label over the scene reads against whatever is behind it. Its alpha follows the text's.
    float outlineWidth = 0.f;
    Color outlineColor = Color::black();
};

}  // namespace engine
