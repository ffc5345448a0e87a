/*
 * Switches the main scene between its home, play and result displays and makes the remaining
 * screens from templates. ShowHallUI, ShowGameUI and ShowResultUI toggle the permanent screens and
 * empty Popup, so a result screen must be created after ShowResultUI, not before it. Create queues
 * new objects in m_made while someone listens to ScreenVisits, and LateUpdate reports the
 * survivors and clears the queue. Gem icons and notices go on Top, which these switches leave
 * alone.
 */
#include "ui/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "foundation/TransformExtension.h"
#include "game/GamePlay.h"
#include "game/Gem.h"
#include "game/Level.h"
#include "game/PlayerContral.h"
#include "model/Game.h"
#include "services/AudioManager.h"
#include "ui/EncourageWord.h"
#include "ui/FailScreen.h"
#include "ui/GameScreen.h"
#include "ui/MainScreen.h"
#include "ui/Number.h"
#include "ui/PausedScreen.h"
#include "ui/ScreenVisits.h"
#include "ui/ScreensView.h"
#include "ui/SkinReward.h"
#include "ui/SuccScreen.h"
#include "ui/TouchPad.h"

namespace {

// A reference that is empty or whose object is gone is passed over, so the switches work with a
// screen missing.
template <class T>
void SetShown(const engine::Ref<T>& ref, bool on) {
    if (T* c = ref.get()) c->gameObject->SetActive(on);
}

void EmptyLayer(const engine::Ref<engine::RectTransform>& layer) {
    if (engine::RectTransform* t = layer.get()) TransformExtension::DestroyChildren(t);
}

}  // namespace

void UIManager::Awake() {
    // A surplus manager returns before m_live, Instance and the scene listener are set, so its
    // OnDestroy neither clears the live manager's Instance nor removes a listener.
    if (UIManager* live = Instance.get(); live && live != this) {
        engine::Destroy(gameObject);
        return;
    }
    m_live = true;
    Instance = this;
    ScreensView::InstallForFlow();
    // Registered for the manager's whole life: it is hidden while a reward scene is up.
    m_sceneLoaded =
        engine::SceneManager::AddSceneLoaded([](engine::Scene& scene, engine::LoadSceneMode mode) {
            // Only screens in a scene laid over the current ones are reported here.
            if (mode != engine::LoadSceneMode::Additive) return;
            for (engine::GameObject* root : scene.GetRootGameObjects())
                if (root && !root->IsDestroying()) ScreenVisits::ShownScreensOf(*root);
        });
}

void UIManager::OnDestroy() {
    if (m_sceneLoaded) engine::SceneManager::RemoveListener(m_sceneLoaded);
    if (m_live && Instance.get() == this) Instance.reset();
}

void UIManager::LateUpdate() {
    if (m_made.empty()) return;
    // A screen made and destroyed within one frame (the settings screen of the start step) was
    // never seen.
    for (const engine::Ref<engine::GameObject>& ref : m_made)
        if (engine::GameObject* go = ref.get(); go && !go->IsDestroying()) ScreenVisits::ShownScreensOf(*go);
    m_made.clear();
}

engine::GameObject* UIManager::Create(const std::string& templateName, engine::RectTransform* layer) {
    if (!layer) {
        engine::Log::Error("UIManager: no layer to put \"" + templateName + "\" on");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(templateName, layer);
    // Queued rather than reported, because the caller may still destroy it this frame; with no
    // listener there is nothing to queue for.
    if (go && !ScreenVisits::onShown.Empty()) m_made.push_back(go);
    return go;
}

void UIManager::ShowHallUI() {
    SetShown(GameScreen, false);
    SetShown(MainScreen, true);
    // The home screen is switched on here, not made by Create, so LateUpdate would not report this
    // visit.
    ScreenVisits::Shown(typeid(::MainScreen));
    SetShown(TouchPad, true);
    EmptyLayer(Popup);
}

void UIManager::ShowGameUI() {
    SetShown(GameScreen, true);
    ScreenVisits::Shown(typeid(::GameScreen));
    SetShown(MainScreen, false);
    SetShown(TouchPad, true);
    EmptyLayer(Popup);
    if (::MainScreen* home = MainScreen.get()) home->NeedClickToStart = false;
}

void UIManager::ShowResultUI() {
    // The HUD is left as it is: ShowFailUI hides it, ShowSuccScreen does not touch it.
    SetShown(MainScreen, false);
    SetShown(TouchPad, false);
    EmptyLayer(Popup);
}

void UIManager::ResetGameScreen(int32_t levelNum, float, int32_t) {
    if (::GameScreen* hud = GameScreen.get()) hud->SetLevel(levelNum);
}

void UIManager::ShowSuccScreen() {
    if (!SuccScreen::Instance) Create(SuccScreenPrefab, Popup.get());
}

void UIManager::ShowFailUI() {
    SetShown(GameScreen, false);
    if (!FailScreen::Instance) Create(FailureScreenPrefab, Popup.get());
}

void UIManager::ShowPausedScreen() {
    if (!PausedScreen::Instance) Create(PausedScreenPrefab, Popup.get());
}

void UIManager::ShowCompleteScreen() {
    Create(CompleteScreenPrefab, Popup.get());
}

void UIManager::ShowReviveScreen() {
    Create(ReviveScreenPrefab, Popup.get());
}

SkinReward* UIManager::ShowSkinReward() {
    engine::GameObject* go = Create(SkinRewardPrefab, Popup.get());
    // Null when no object was made or it carries no SkinReward, so callers must check.
    return go ? go->GetComponent<SkinReward>() : nullptr;
}

void UIManager::ShowSettingScreen() {
    Create(SettingScreenPrefab, Top.get());
}

void UIManager::ShowShopScreen() {
    Create(ShopScreenPrefab, Top.get());
}

void UIManager::ShowComb() {
    GamePlay* gp = GamePlay::Instance.get();
    Level* level = gp ? gp->Level.get() : nullptr;
    if (!level) return;
    level->CombCount += 1;
    if (level->CombCount > 5) {
        // The count is held at 6: the sixth step gives 6, the seventh goes to 7 and back to 6. The
        // invincible state and the sound are thus applied again at each further step for as long
        // as the count stays there.
        level->CombCount = 6;
        if (PlayerContral* player = gp->player.get()) player->playerState = PlayerState::invincible;
        if (AudioManager* audio = AudioManager::Instance.get()) audio->PlaySound("fever_04", 1.f);
    }
    if (Number* n = number.get()) n->ShowNumber(level->CombCount);
    if (EncourageWord* w = word.get()) w->ShowEncourage(level->CombCount);
}

void UIManager::ShowGem(Gem* ge) {
    if (!ge) return;
    engine::GameObject* icon = Create(gem, Top.get());
    if (!icon) return;
    engine::Vector3 p = GetUIPos(ge->transform->position());
    if (auto* rt = dynamic_cast<engine::RectTransform*>(icon->transform)) rt->anchoredPosition = {p.x, p.y};
    engine::Ref<engine::GameObject> flying = icon;
    // A flight cut short (the icon destroyed first) kills the tween with it and pays nothing.
    engine::TweenMove(icon->transform, ge->v3, 1.f).OnComplete([flying] {
        // The callback holds the icon and not the gem, so the gem may be gone before the flight
        // ends.
        if (engine::GameObject* go = flying.get()) engine::Destroy(go);
        GGame::Game::User().Coins.Add(1);
    });
}

void UIManager::ShowNotice(std::string text) {
    engine::RectTransform* top = Top.get();
    if (!top) return;
    if (engine::GameObject* old = m_notice.get()) engine::Destroy(old);
    engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>("Notice", top);
    auto* rt = static_cast<engine::RectTransform*>(go->transform);
    // The panel is laid out by anchors alone: 4% to 96% of the layer's width and 70% to 77% of its
    // height from the bottom. With a size delta of zero it is exactly that large, 92% by 7%, at
    // any resolution.
    rt->anchorMin = {0.04f, 0.70f};
    rt->anchorMax = {0.96f, 0.77f};
    rt->anchoredPosition = {};
    rt->sizeDelta = {};
    auto* panel = go->AddComponent<engine::Image>();
    panel->color = engine::Color::FromBytes(10, 10, 30, 220);
    panel->raycastTarget = false;
    engine::GameObject* line = engine::GameObject::CreateWith<engine::RectTransform>("Text", go->transform);
    auto* lrt = static_cast<engine::RectTransform*>(line->transform);
    lrt->anchorMin = {0.f, 0.f};
    lrt->anchorMax = {1.f, 1.f};
    lrt->anchoredPosition = {};
    lrt->sizeDelta = {-40.f, 0.f};
    auto* label = line->AddComponent<engine::Text>();
    label->text = std::move(text);
    label->fontSize = 34;
    label->color = engine::Color::white();
    label->raycastTarget = false;
    m_notice = go;
    engine::Ref<engine::GameObject> shown = go;
    // The timer holds the notice it was started for, not m_notice. With one notice at 0 s and
    // another at 3 s, the first timer can reach only the first object, and the second stays until
    // 8 s.
    Invoke("HideNotice", 5.f, [shown] {
        if (engine::GameObject* g = shown.get()) engine::Destroy(g);
    });
}

engine::Vector3 UIManager::GetUIPos(engine::Vector3 v3) {
    engine::Vector3 above = v3 + engine::Vector3::up() * 0.2f;
    engine::Camera* cam = engine::Camera::main();
    // Without a main camera nothing can be projected; the origin is returned and ShowGem starts
    // its icon there.
    if (!cam) return {};
    engine::Vector3 screen = cam->WorldToScreenPoint(above);
    engine::Vector2 local{};
    auto* rect = dynamic_cast<engine::RectTransform*>(transform);
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {screen.x, screen.y}, nullptr,
                                                                     local);
    return {local.x, local.y, 0.f};
}
