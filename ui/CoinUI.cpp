/*
 * Keeps a text in step with the player's coin total. Start shows the present value and subscribes
 * to changes, and OnDestroy ends the subscription by the stored id.
 */
#include "ui/CoinUI.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "foundation/EngineExtension.h"
#include "model/Game.h"

void CoinUI::Start() {
    IntAttrValue& coins = GGame::Game::User().Coins;
    // The listener hears only later changes, so the first value is set by hand.
    SetNum(coins.Value());
    engine::Ref<CoinUI> self = this;
    m_listener = coins.onChanged.Add([self](int32_t v) {
        if (CoinUI* c = self.get()) c->SetNum(v);
    });
}

void CoinUI::OnDestroy() {
    // An id of 0 means that Start never subscribed.
    if (m_listener) GGame::Game::User().Coins.onChanged.Remove(m_listener);
}

void CoinUI::SetNum(int32_t num) {
    engine::Text* text = CoinNum.get();
    if (!text) return;
    text->text = std::to_string(num);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(text->transform)) {
        // "7" gives 160, "300" gives 200 and "12345" gives 240; a minus sign counts as a digit.
        float width = 160.f + 20.f * static_cast<float>(text->text.size() - 1);
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width < 160.f ? 160.f : width);
    }
}

void CoinUI::PlayNumAnim() {
    if (engine::Animation* a = Num.get()) EngineExtension::PlayFromStart(a);
}

void CoinUI::StopNumAnim() {
    engine::Animation* a = Num.get();
    if (!a) return;
    a->Stop();
    // Rewinding before disabling keeps the number from freezing in the middle of a pose.
    EngineExtension::MoveToNormalizedTime(a, 0.f);
    a->SetEnabled(false);
    a->Stop();
}
