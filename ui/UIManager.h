#pragma once
// The screen manager of the main scene. It holds the screens that always exist (home screen, HUD,
// touch area, combo number and word) and creates the others from their templates on one of two
// layers: Top (settings, shop, flying gem icons), which nothing empties, and Popup (result, revive,
// pause and reward screens), emptied at every change of the game state. The first manager keeps the
// instance; it lives with its scene.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/WorldInstance.h"
#include "engine/math/Vector.h"
#include "engine/ui/RectTransform.h"

class CoinUI;
class EncourageWord;
class GameScreen;
class Gem;
class MainScreen;
class Number;
class SkinReward;
class TouchPad;

class UIManager : public engine::Behaviour {
public:
    static inline engine::WorldInstance<UIManager> Instance;

    engine::Ref<engine::RectTransform> Top;
    engine::Ref<engine::RectTransform> Popup;
    engine::Ref<::MainScreen> MainScreen;
    engine::Ref<::GameScreen> GameScreen;
    engine::Ref<::TouchPad> TouchPad;
    engine::Ref<Number> number;
    engine::Ref<EncourageWord> word;
    // Templates of the screens made on demand.
    std::string SuccScreenPrefab = "SuccScreen";
    std::string FailureScreenPrefab = "FailScreen";
    std::string CompleteScreenPrefab = "CompleteScreen";
    std::string ReviveScreenPrefab = "ReviveScreen";
    // The revive countdown with the enemy's shot, placed by the failure offers.
    std::string ReviveScreen2Prefab = "ReviveScreen2";
    std::string PausedScreenPrefab = "PausedScreen";
    std::string SkinRewardPrefab = "SkinReward";
    std::string SettingScreenPrefab = "SettingScreen";
    std::string ShopScreenPrefab = "ShopScreen";
    // The flying gem icon.
    std::string gem = "GemIcon";

    void ShowHallUI();
    void ShowGameUI();
    void ShowResultUI();
    // The HUD's level label; progress and score are not shown.
    void ResetGameScreen(int32_t levelNum, float progress, int32_t score);
    // Each of these makes no second live screen of its class.
    void ShowSuccScreen();
    void ShowFailUI();
    void ShowPausedScreen();
    // These make a new screen at every call.
    void ShowCompleteScreen();
    void ShowReviveScreen();
    SkinReward* ShowSkinReward();
    void ShowSettingScreen();
    void ShowShopScreen();

    // One combo step of the running level: from the sixth in a row the figure is invincible.
    void ShowComb();
    // Flies a gem icon from the collected gem to the HUD's coin counter; one coin on arrival.
    void ShowGem(Gem* ge);
    // A line the player must know of (a level that could not be read and was skipped), across the
    // screen below the HUD's buttons for 5 s; it takes no taps. A second replaces the first.
    void ShowNotice(std::string text);
    // A world position as a point of the manager's own rectangle.
    engine::Vector3 GetUIPos(engine::Vector3 v3);

    // Makes a screen from its template on a layer. Every screen the manager makes comes through
    // here; one still alive at the end of its first frame is reported as shown (ScreenVisits).
    engine::GameObject* Create(const std::string& templateName, engine::RectTransform* layer);

    // The flow controller hands over its score and progress; no widget of this interface shows them
    // (the HUD's bar fills wall by wall through AddProcess).
    void SetScore(int32_t) {}
    void SetProgresss(float) {}

protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    bool m_live = false;
    // Screens made this frame, reported once the frame has shown they stay.
    std::vector<engine::Ref<engine::GameObject>> m_made;
    int m_sceneLoaded = 0;
    engine::Ref<engine::GameObject> m_notice;
};
