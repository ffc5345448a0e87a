#include "game/CameraShake.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/SpriteTweens.h"
#include "engine/tween/Tweening.h"

void CameraShake::Awake() {
    // The pitch is read first: a debug shake turns the camera about it from its very first frame.
    cameraXRot = transform->eulerAngles().x;
    if (debugMode) ShakeCamera();
    defaultShake = shakeAmount;
    defaultDuration = shakeDuration;
}

void CameraShake::ShakeIt() {
    shakeAmount = 0.f;
    shakeDuration = 0.f;
    ShakeCamera(defaultShake, defaultDuration);
}

void CameraShake::ShakeCamera(float amount, float duration) {
    shakeAmount += amount;
    shakeDuration += duration;
    ShakeCamera();
}

void CameraShake::ShakeCamera() {
    startAmount = shakeAmount;
    startDuration = shakeDuration;
    // A running shake reads the new totals in its next frame.
    if (!isRunning) StartCoroutine(Shake());
}

engine::Routine CameraShake::Shake() {
    isRunning = true;
    ShowFlash();
    while (shakeDuration > kEndDuration) {
        const float dt = engine::Time::deltaTime();
        // The yaw of this frame uses the amplitude before this frame's decay.
        const float yaw = engine::Random::insideUnitSphere().y * shakeAmount;
        shakePercentage = shakeDuration / startDuration;
        shakeAmount = startAmount * shakePercentage;
        shakeDuration = engine::Mathf::Lerp(shakeDuration, 0.f, dt * kDecayRate);
        const engine::Quaternion target = engine::Quaternion::Euler(cameraXRot, yaw, 0.f);
        transform->SetLocalRotation(
            smooth ? engine::Quaternion::Lerp(transform->localRotation(), target, dt * smoothAmount)
                   : target);
        co_await engine::NextFrame();
    }
    // The camera keeps the rotation of the last shake frame.
    if (Flash) Flash->gameObject->SetActive(false);
    isRunning = false;
}

void CameraShake::ShowFlash() {
    // A new flash replaces one still fading, whose end would otherwise hide this one early.
    m_flashFade.Kill();
    engine::SpriteRenderer* flash = Flash.get();
    if (!flash) return;
    flash->color = engine::Color::white();
    flash->gameObject->SetActive(true);
    m_flashFade = engine::Tweens::Sequence()
                      .Append(engine::TweenColor(flash, {1.f, 1.f, 1.f, 0.5f}, kFlashFade))
                      .AppendCallback([ref = Flash] {
                          if (ref) ref->gameObject->SetActive(false);
                      })
                      .SetUpdate(true);
}

void CameraShake::OnDisable() {
    // Switching the component off alone lets the shake run on. Deactivating or destroying the
    // camera ends the routine without letting it finish, so the shake is ended here: otherwise
    // isRunning would stay set and no later shake could start.
    if (!isRunning || (gameObject->activeInHierarchy() && !IsDestroying())) return;
    isRunning = false;
    m_flashFade.Kill();
    if (engine::SpriteRenderer* flash = Flash.get(); flash && !flash->IsDestroying())
        flash->gameObject->SetActive(false);
}
