#include "ui/PauseKey.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/GamePlay.h"
#include "ui/CoinReward.h"
#include "ui/MainScreen.h"
#include "ui/PausedScreen.h"
#include "ui/SettingScreen.h"
#include "ui/ShopPage.h"
#include "ui/ShopScreen.h"
#include "ui/SkinReward.h"
#include "ui/UIManager.h"

namespace {

bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}

// A reward scene lies over the whole interface. It closes the way its no-thanks button does, and
// only once that button is offered; until then, and while it pays out, the key is its own and does
// nothing.
template <class Reward>
bool RewardBack() {
    Reward* reward = engine::FindObjectOfType<Reward>();
    if (!reward) return false;
    if (Shown(reward->BtnNoThank) && !Shown(reward->TouchMask)) reward->OnClickNoThank();
    return true;
}

// The topmost screen of the layer that nothing empties, if it is one the key closes.
bool TopLayerBack(UIManager& ui) {
    engine::RectTransform* top = ui.Top.get();
    for (int i = top ? top->childCount() : 0; i-- > 0;) {
        engine::GameObject* go = top->GetChild(i)->gameObject;
        if (!go->activeInHierarchy() || go->IsDestroying()) continue;
        if (auto* shop = go->GetComponent<ShopScreen>()) {
            shop->OnClickClose();
            return true;
        }
        if (auto* settings = go->GetComponent<SettingScreen>()) {
            settings->OnClickClose();
            return true;
        }
    }
    return false;
}

bool PopupShown(UIManager& ui) {
    engine::RectTransform* popup = ui.Popup.get();
    for (int i = popup ? popup->childCount() : 0; i-- > 0;) {
        engine::GameObject* go = popup->GetChild(i)->gameObject;
        if (go->activeInHierarchy() && !go->IsDestroying()) return true;
    }
    return false;
}

// What the key does now; false when nothing on screen takes it.
bool Back() {
    if (RewardBack<CoinReward>() || RewardBack<SkinReward>()) return true;
    UIManager* ui = UIManager::Instance.get();
    if (!ui) return false;
    if (TopLayerBack(*ui)) return true;
    if (PausedScreen* open = PausedScreen::Instance.get(); open && !open->IsDestroying()) {
        engine::Destroy(open->gameObject);
        return true;
    }
    if (::MainScreen* home = ui->MainScreen.get(); home && home->gameObject->activeInHierarchy()) {
        if (!Shown(home->LevelList)) return false;
        home->OnClickCloseLevels();
        return true;
    }
    GamePlay* gp = GamePlay::Instance.get();
    if (!gp || gp->GameState != GameState::Gaming || PopupShown(*ui)) return false;
    ui->ShowPausedScreen();
    return true;
}

}  // namespace

void PauseKey::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Back();
}
