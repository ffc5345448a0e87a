#include <string>

#include "engine/animation/Animator.h"
#include "engine/ui/Canvas.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/EncourageWord.h"
#include "ui/GameScreen.h"
#include "ui/MainScreen.h"
#include "ui/Number.h"
#include "ui/ScreenOffers.h"
#include "ui/TouchPad.h"
#include "ui/UIManager.h"

namespace layout {

namespace {

// A portrait canvas laid out for 1080 x 1920, scaled so that the whole of it fits the screen: a
// screen wider than 9:16 (a tablet) gets a wider canvas, not a shorter one that would push the
// layout's top and middle into each other.
engine::GameObject* MakeCanvas(std::string name, engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::CreateWith<engine::RectTransform>(std::move(name), parent);
    root->AddComponent<engine::Canvas>();
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080.f, 1920.f};
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    return root;
}

}  // namespace

// A null parent makes the canvas a top-level object, independent of the main interface, so hiding
// the interface does not hide it.
engine::GameObject* BuildOverlayCanvas(std::string name) {
    engine::GameObject* root = MakeCanvas(std::move(name), nullptr);
    // Above the main interface, which the reward scenes hide while they are up anyway.
    root->GetComponent<engine::Canvas>()->sortingOrder = 10;
    return root;
}

engine::GameObject* BuildInterface(engine::Transform* parent) {
    engine::GameObject* root = MakeCanvas("Interface", parent);
    auto* manager = root->AddComponent<UIManager>();
    // The build setting "offers" chooses the flow: with it, the revive countdowns and the reward
    // scenes are offered; without it, the failure screen follows every failure and no flow opens
    // a reward scene.
    if (ScreenOffers::EnabledByBuild()) root->AddComponent<ScreenOffers>();

    // Later siblings are drawn, and take presses, above earlier ones.
    engine::GameObject* touch = ui::Stretch("TouchPad", root->transform);
    ui::AddImage(touch, engine::Color::clear());
    manager->TouchPad = touch->AddComponent<TouchPad>();
    manager->MainScreen = BuildMainScreen(root->transform)->GetComponent<MainScreen>();
    manager->GameScreen = BuildGameScreen(root->transform)->GetComponent<GameScreen>();

    engine::GameObject* number = ui::Rect("Number", root->transform, {0.5f, 0.64f}, {}, {300.f, 300.f});
    auto* numberAnim = number->AddComponent<engine::Animator>();
    numberAnim->SetController(ui::PulseController("Number", {"NumbShack4_5", "NumbShack_6"}));
    for (int i = 1; i <= 6; ++i)
        ui::Outlined(ui::AddText(ui::Stretch(std::to_string(i), number->transform), "x" + std::to_string(i),
                                 200, engine::Color::FromBytes(255, 225, 60)),
                     10.f);
    auto* numberWidget = number->AddComponent<Number>();
    numberWidget->ani = numberAnim;
    number->SetActive(false);
    manager->number = numberWidget;

    // Nothing hides the word: each of its animations pops it in and shrinks it away again.
    engine::GameObject* word = ui::Rect("Word", root->transform, {0.5f, 0.72f}, {}, {900.f, 140.f});
    word->transform->SetLocalScale(engine::Vector3::zero());
    auto* wordText = ui::Outlined(ui::AddText(word, "", 96, engine::Color::FromBytes(255, 255, 255)), 7.f);
    word->AddComponent<engine::Animator>()->SetController(
        ui::FlashController("Word", {"EncourageWord1-5", "EncourageWord6"}, 0.9f));
    auto* wordWidget = word->AddComponent<EncourageWord>();
    wordWidget->text = wordText;
    manager->word = wordWidget;

    manager->Popup = ui::RectOf(ui::Stretch("Popup", root->transform));
    manager->Top = ui::RectOf(ui::Stretch("Top", root->transform));
    return root;
}

}  // namespace layout
