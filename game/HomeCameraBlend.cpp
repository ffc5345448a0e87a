/*
 * Watches the game state each frame and starts a fade only when it changes between hall and not
 * hall. Drawing is switched on before a fade in, but switched off only once a fade out completes.
 */
#include "game/HomeCameraBlend.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Ease.h"
#include "game/GamePlay.h"

void HomeCameraBlend::Start() {
    SetDrawn(false);
    if (CameraTransition* t = Transition.get()) t->SetBlend(0.f);
}

bool HomeCameraBlend::Blending() const {
    const CameraTransition* t = Transition.get();
    return t && t->enabled();
}

void HomeCameraBlend::Update() {
    GamePlay* gp = GamePlay::Instance.get();
    const bool home = gp && gp->GameState == GameState::Hall;
    if (home != m_home) Show(home);
}

void HomeCameraBlend::Show(bool home) {
    m_home = home;
    CameraTransition* t = Transition.get();
    if (!t || !t->material || !t->SecondCamera) return;
    // A leftover fade would drive the same blend value, and an old fade out could switch off the
    // home view when it ended.
    m_fade.Kill();
    if (home) SetDrawn(true);
    // On real time: a screen that holds game time still must not hold the view half-way.
    m_fade = t->TweenBlend(home ? 1.f : 0.f, kSeconds).SetEase(engine::Ease::InOutSine).SetUpdate(true);
    if (!home) {
        // The callback goes through a ref because it runs later and must find the component still
        // there.
        engine::Ref<HomeCameraBlend> self = this;
        m_fade.OnComplete([self] {
            if (HomeCameraBlend* b = self.get()) b->SetDrawn(false);
        });
    }
}

void HomeCameraBlend::SetDrawn(bool on) {
    CameraTransition* t = Transition.get();
    if (!t) return;
    t->SetEnabled(on);
    if (engine::Camera* second = t->SecondCamera.get()) second->SetEnabled(on);
}

void HomeCameraBlend::OnDestroy() {
    m_fade.Kill();
}
