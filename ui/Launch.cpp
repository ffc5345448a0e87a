/*
 * Fills the bar over half a second, loads the main scene while this object persists across the
 * change, then destroys itself shortly after. Awake settles which copy owns Instance, and only
 * that copy's Start runs the sequence.
 */
#include "ui/Launch.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UITweens.h"
#include "game/GamePlay.h"

void Launch::Awake() {
    if (Launch* live = Instance.get(); live && live != this) {
        engine::Destroy(gameObject);
        return;
    }
    // Stays false in a duplicate, so its Start would load nothing and its OnDestroy leaves
    // Instance alone.
    m_live = true;
    engine::DontDestroyOnLoad(gameObject);
    Instance = this;
}

void Launch::Start() {
    if (m_live) StartCoroutine(Run(this));
}

void Launch::OnDestroy() {
    if (m_live && Instance.get() == this) Instance.reset();
}

void Launch::Close() {
    if (Instance.get() == this) Instance.reset();
    engine::Destroy(gameObject);
}

engine::Routine Launch::Run(Launch* self) {
    constexpr float kWait = 0.5f;
    if (engine::Image* bar = self->Progress.get()) engine::TweenFillAmount(bar, 1.f, kWait);
    co_await engine::WaitForSeconds(kWait);
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    engine::SceneManager::LoadScene(GamePlay::MainSceneName, engine::LoadSceneMode::Single);
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    co_await engine::WaitForSeconds(0.5f);
    self->Close();
}
