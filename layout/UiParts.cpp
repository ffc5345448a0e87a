/*
 * Makes the basic pieces the screen layouts are put together from: rectangles, images, texts,
 * buttons, bars and small animator controllers. Objects are created by Rect and Stretch, always
 * with a RectTransform, and the Add functions put a component on an object the caller passes in.
 * The controller functions only build and return a controller; it starts to work when the caller
 * sets it on an Animator.
 */
#include "layout/UiParts.h"

#include <memory>

namespace layout::ui {

engine::RectTransform* RectOf(engine::GameObject* go) {
    // The cast is unchecked, so go must have been created with a RectTransform, as Rect and
    // Stretch do. An object with a plain Transform would give undefined behaviour.
    return static_cast<engine::RectTransform*>(go->transform);
}

engine::GameObject* Rect(std::string name, engine::Transform* parent, engine::Vector2 anchor,
                         engine::Vector2 pos, engine::Vector2 size) {
    engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>(std::move(name), parent);
    engine::RectTransform* rt = RectOf(go);
    // With both anchors on one point, sizeDelta is the size itself and pos is the offset from that
    // point of the parent.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go;
}

engine::GameObject* Stretch(std::string name, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>(std::move(name), parent);
    engine::RectTransform* rt = RectOf(go);
    // With the anchors on opposite corners, sizeDelta is the difference from the parent's size, so
    // 0 fills the parent and follows it when it changes.
    rt->anchorMin = {0.f, 0.f};
    rt->anchorMax = {1.f, 1.f};
    rt->anchoredPosition = {};
    rt->sizeDelta = {};
    return go;
}

engine::Image* AddImage(engine::GameObject* go, engine::Color color, std::string sprite) {
    auto* img = go->AddComponent<engine::Image>();
    img->color = color;
    img->sprite = std::move(sprite);
    return img;
}

engine::Image* AddSlicedImage(engine::GameObject* go, engine::Color color, std::string sprite) {
    engine::Image* img = AddImage(go, color, std::move(sprite));
    // Slicing keeps the corners of the sprite in shape when the rectangle is stretched.
    img->type = engine::Image::Type::Sliced;
    return img;
}

engine::Text* AddText(engine::GameObject* go, std::string text, int fontSize, engine::Color color) {
    auto* t = go->AddComponent<engine::Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    // Labels lie on top of buttons, so a text that took raycasts would catch the tap meant for the
    // button.
    t->raycastTarget = false;
    return t;
}

engine::Text* Outlined(engine::Text* text, float width) {
    text->outlineWidth = width;
    text->outlineColor = palette::Rim;
    // Returns its argument so that it can be wrapped around an AddText call.
    return text;
}

engine::Image* ProgressBar(std::string name, engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 pos, engine::Vector2 size) {
    engine::GameObject* bar = Rect(std::move(name), parent, anchor, pos, size);
    AddImage(bar, palette::White, "UI/Bar")->raycastTarget = false;
    engine::Image* parts[2] = {};
    // Track is made before Fill, so the fill lies over it. Both are inset by 5 on each side, which
    // leaves the white bar visible as a rim: in a bar of 300 x 40 they measure 290 x 30.
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* inner = Stretch(i == 0 ? "Track" : "Fill", bar->transform);
        RectOf(inner)->SetOffsetMin({5.f, 5.f});
        RectOf(inner)->SetOffsetMax({-5.f, -5.f});
        parts[i] = AddImage(inner, i == 0 ? palette::Rim : palette::Gold, "UI/Bar");
        parts[i]->raycastTarget = false;
    }
    engine::Image* fill = parts[1];
    // Only the upper image is cut to the progress. The caller gets this image, not the bar, and
    // moves it with SetFillAmount from the 0 set here.
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->SetFillAmount(0.f);
    return fill;
}

engine::Button* MakeButton(std::string name, engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 pos, engine::Vector2 size, std::string label, engine::Color fill,
                           int fontSize, engine::Color labelColor) {
    engine::GameObject* go = Rect(std::move(name), parent, anchor, pos, size);
    AddSlicedImage(go, fill, "UI/Button");
    auto* button = go->AddComponent<engine::Button>();
    // An empty label creates no child at all, which suits buttons that show only a picture.
    if (!label.empty()) AddText(Stretch("Label", go->transform), std::move(label), fontSize, labelColor);
    return button;
}

// Gives each named state its own clip with the same pop: from 0.6 up to 1.25 at 0.15 s, then back
// to 1 at 0.4 s, where Clamp holds it. The empty track path means the object with the Animator.
engine::ControllerPtr PulseController(std::string name, std::initializer_list<std::string_view> states) {
    auto c = std::make_shared<engine::AnimatorController>(std::move(name));
    int layer = c->AddLayer("Base Layer");
    for (std::string_view s : states) {
        auto clip = std::make_shared<engine::AnimationClip>(std::string(s), 0.4f);
        clip->wrapMode = engine::WrapMode::Clamp;
        auto& scale = clip->ScaleTrack("");
        scale.AddKey(0.f, engine::Vector3::one() * 0.6f);
        scale.AddKey(0.15f, engine::Vector3::one() * 1.25f);
        scale.AddKey(0.4f, engine::Vector3::one());
        c->AddState(layer, std::string(s), clip);
    }
    return c;
}

}  // namespace layout::ui

namespace layout::ui {

// The same pop as PulseController, followed by a hold and a shrink to nothing in the last 0.15 s.
// For 1.2 seconds the hold runs from 0.3 to 1.05. seconds must be above 0.45, or the key that ends
// the hold would not come after the one at 0.3.
engine::ControllerPtr FlashController(std::string name, std::initializer_list<std::string_view> states,
                                      float seconds) {
    auto c = std::make_shared<engine::AnimatorController>(std::move(name));
    int layer = c->AddLayer("Base Layer");
    for (std::string_view s : states) {
        auto clip = std::make_shared<engine::AnimationClip>(std::string(s), seconds);
        clip->wrapMode = engine::WrapMode::Clamp;
        auto& scale = clip->ScaleTrack("");
        scale.AddKey(0.f, engine::Vector3::one() * 0.6f);
        scale.AddKey(0.15f, engine::Vector3::one() * 1.25f);
        scale.AddKey(0.3f, engine::Vector3::one());
        scale.AddKey(seconds - 0.15f, engine::Vector3::one());
        scale.AddKey(seconds, engine::Vector3::zero());
        c->AddState(layer, std::string(s), clip);
    }
    return c;
}

// Pops in more gently than FlashController and stays at full size at the end. The last key repeats
// the scale of 1 up to the clip's full length, so seconds should be above 0.3.
engine::ControllerPtr ShowController(std::string name, std::string_view state, float seconds) {
    auto c = std::make_shared<engine::AnimatorController>(std::move(name));
    int layer = c->AddLayer("Base Layer");
    auto clip = std::make_shared<engine::AnimationClip>(std::string(state), seconds);
    clip->wrapMode = engine::WrapMode::Clamp;
    auto& scale = clip->ScaleTrack("");
    scale.AddKey(0.f, engine::Vector3::one() * 0.6f);
    scale.AddKey(0.18f, engine::Vector3::one() * 1.1f);
    scale.AddKey(0.3f, engine::Vector3::one());
    scale.AddKey(seconds, engine::Vector3::one());
    c->AddState(layer, std::string(state), clip);
    return c;
}

}  // namespace layout::ui

namespace layout::ui {

// There are no transitions between the two states, so the code that uses the controller has to
// play Open or Close by name. Keys are fractions of the length and stay in order for any positive
// time: an opening of 0.5 s peaks at 0.3 s. Close starts at the scale where Open ends, so there is
// no jump between them.
engine::ControllerPtr OpenCloseController(std::string name, float openSeconds, float closeSeconds) {
    auto c = std::make_shared<engine::AnimatorController>(std::move(name));
    int layer = c->AddLayer("Base Layer");
    auto open = std::make_shared<engine::AnimationClip>("Open", openSeconds);
    open->wrapMode = engine::WrapMode::Clamp;
    auto& in = open->ScaleTrack("");
    in.AddKey(0.f, engine::Vector3::one() * 0.3f);
    in.AddKey(openSeconds * 0.6f, engine::Vector3::one() * 1.08f);
    in.AddKey(openSeconds, engine::Vector3::one());
    c->AddState(layer, "Open", open);
    auto close = std::make_shared<engine::AnimationClip>("Close", closeSeconds);
    close->wrapMode = engine::WrapMode::Clamp;
    auto& out = close->ScaleTrack("");
    out.AddKey(0.f, engine::Vector3::one());
    out.AddKey(closeSeconds * 0.3f, engine::Vector3::one() * 1.06f);
    out.AddKey(closeSeconds, engine::Vector3::zero());
    c->AddState(layer, "Close", close);
    return c;
}

engine::ControllerPtr LoopPulseController(std::string name, float seconds) {
    auto c = std::make_shared<engine::AnimatorController>(std::move(name));
    int layer = c->AddLayer("Base Layer");
    auto clip = std::make_shared<engine::AnimationClip>("Pulse", seconds);
    clip->wrapMode = engine::WrapMode::Loop;
    auto& scale = clip->ScaleTrack("");
    // The first and last keys are equal, so the loop repeats without a jump.
    scale.AddKey(0.f, engine::Vector3::one());
    scale.AddKey(seconds * 0.5f, engine::Vector3::one() * 1.08f);
    scale.AddKey(seconds, engine::Vector3::one());
    c->AddState(layer, "Pulse", clip);
    return c;
}

engine::ControllerPtr LoopSlideController(std::string name, std::string path, float reach, float seconds) {
    auto c = std::make_shared<engine::AnimatorController>(std::move(name));
    int layer = c->AddLayer("Base Layer");
    auto clip = std::make_shared<engine::AnimationClip>("Slide", seconds);
    clip->wrapMode = engine::WrapMode::Loop;
    auto& move = clip->PositionTrack(std::move(path));
    // A cosine in short straight pieces: slow at the turns, quick in the middle, as a finger moves.
    constexpr int kPieces = 16;
    // Seventeen keys close the loop: it starts at -reach, passes 0 at a quarter, is at +reach
    // halfway and is back at -reach at the end. Stopping one key earlier would leave a jump at
    // each repeat.
    for (int k = 0; k <= kPieces; ++k) {
        const float f = static_cast<float>(k) / kPieces;
        move.AddKey(seconds * f, {-reach * std::cos(f * 6.2831853f), 0.f, 0.f});
    }
    c->AddState(layer, "Slide", clip);
    return c;
}

}  // namespace layout::ui
