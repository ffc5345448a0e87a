#include "ui/GameScreen.h"

#include <string>

#include "engine/core/GameObject.h"
#include "game/GamePlay.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& ref, bool on) {
    if (engine::GameObject* go = ref.get()) go->SetActive(on);
}
}  // namespace

void GameScreen::Awake() {
    SetLevel(1);
}

void GameScreen::SetLevel(int32_t lv) {
    engine::Text* text = LevelText.get();
    if (!text) return;
    if (lv == 1) {
        text->gameObject->SetActive(false);
        return;
    }
    text->text = "LEVEL " + std::to_string(lv - 1);
    text->gameObject->SetActive(true);
}

void GameScreen::OnGameStart() {
    Show(IdleScreen, true);
    if (engine::Animator* reset = BtnReset.get()) reset->gameObject->SetActive(true);
    engine::Image* bar = Process.get();
    GamePlay* gp = GamePlay::Instance.get();
    if (bar && bar->transform->parent() && !(gp && gp->CurrentLevel == 1))
        bar->transform->parent()->gameObject->SetActive(true);
    if (bar) bar->SetFillAmount(0.f);
    OpenGuide();
}

void GameScreen::OpenGuide() {
    Show(guide1, true);
    Show(guide2, true);
}

void GameScreen::CloseGuide() {
    Show(guide1, false);
    Show(guide2, false);
    if (GamePlay* gp = GamePlay::Instance.get()) gp->gamestart = true;
}

void GameScreen::AddProcess() {
    engine::Image* bar = Process.get();
    if (bar && bar->fillAmount() < 1.f) StartCoroutine(Fill(this));
}

engine::Routine GameScreen::Fill(GameScreen* self) {
    for (int i = 0; i < 25; ++i) {
        if (engine::Image* bar = self->Process.get()) bar->SetFillAmount(bar->fillAmount() + 0.004f);
        co_await engine::WaitForSeconds(0.01f);
    }
}

void GameScreen::Hide() {
    gameObject->SetActive(false);
}

void GameScreen::OnStartGame() {
    Show(IdleScreen, false);
}
