/*
 * Fills a level progress widget from given values or, for a result, from the flow controller.
 * RefreshResultUI reads level and progress once, passes them to the two setters, then shows one of
 * the two result lines and hides the other. Unset references are skipped.
 */
#include "ui/ProgressUI.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "game/GamePlay.h"

namespace {
void SetText(const engine::Ref<engine::Text>& ref, const std::string& s) {
    if (engine::Text* t = ref.get()) t->text = s;
}
void Show(const engine::Ref<engine::Text>& ref, bool on) {
    if (engine::Text* t = ref.get()) t->gameObject->SetActive(on);
}
}  // namespace

void ProgressUI::SetLevel(int32_t lv) {
    const std::string current = std::to_string(lv), next = std::to_string(lv + 1);
    SetText(CurrLevelNum1, current);
    SetText(CurrLevelNum2, current);
    SetText(NextLevelNum1, next);
    SetText(NextLevelNum2, next);
}

void ProgressUI::SetProgresss(float p) {
    // With a range of 0.1 to 0.9, p = 0.25 gives a fill of 0.3 and p = 2 gives 0.9.
    if (engine::Image* bar = ProgressBar.get())
        bar->SetFillAmount(
            engine::Mathf::Lerp(ProgressBarRange.x, ProgressBarRange.y, engine::Mathf::Clamp01(p)));
}

void ProgressUI::RefreshResultUI(bool succ) {
    GamePlay* gp = GamePlay::Instance.get();
    const int32_t level = gp ? gp->CurrentLevel : 0;
    const float progress = gp ? gp->Progress() : 0.f;
    SetLevel(level);
    SetProgresss(progress);
    if (succ) {
        SetText(CleardText, "Level " + std::to_string(level) + " cleared!");
        Show(CleardText, true);
        Show(CompletedText, false);
    } else {
        Show(CleardText, false);
        // The cast drops the fraction: a progress of 0.996 reads 99%.
        SetText(CompletedText, std::to_string(static_cast<int>(progress * 100.f)) + "% completed");
        Show(CompletedText, true);
    }
}
