/*
 * Fills a skin cell from the data it is given and switches its backgrounds and its effect. Setup
 * stores a copy and reads the registry's current skin once, so a later change of that skin needs a
 * SetSelect call.
 */
#include "ui/CarSkinItemUI.h"

#include "engine/core/GameObject.h"
#include "model/Game.h"
#include "ui/ScreenHelpers.h"

using screen_steps::Show;

void CarSkinItemUI::Awake() {
    if (engine::Animator* anim = Anim.get()) anim->gameObject->SetActive(false);
}

void CarSkinItemUI::Setup(const CarSkinInfo& data) {
    Data = data;
    if (engine::Image* icon = Icon.get())
        icon->sprite = Data.IsUnlock ? Data.GetIconprite().value_or(std::string()) : UnlockSprite;
    SetSelect(GGame::Game::SkinManager().CurrentSkinId.Value() == Data.SkinId);
    SetRandoming(false);
}

void CarSkinItemUI::SetSelect(bool b) {
    Show(BgSelect, b);
}

void CarSkinItemUI::SetRandoming(bool b) {
    Show(BgRandoming, b);
}

void CarSkinItemUI::PlayunlockAnim() {
    engine::Animator* anim = Anim.get();
    if (!anim) return;
    // Awake switched this object off, so it has to be active again before the state plays.
    anim->gameObject->SetActive(true);
    anim->Play("Play", -1, 0.f);
}

void CarSkinItemUI::OnClick() {
    onClick.Invoke(this);
}
