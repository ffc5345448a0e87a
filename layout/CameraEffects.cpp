#include "layout/CameraEffects.h"

#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "game/CameraShake.h"
#include "game/CameraTransition.h"
#include "game/HomeCameraBlend.h"

using engine::GameObject;
using engine::Vector3;

namespace layout {
namespace {

// A hit turns the view up to this many degrees of yaw, settling within about half a second.
constexpr float kShakeDegrees = 2.5f;
constexpr float kShakeDuration = 0.5f;
// The flash's own tint: the shake animates the sprite from white to half opacity on top of it, so
// the screen reddens for a moment rather than going blank.
const engine::Color kFlashTint = engine::Color::FromBytes(255, 70, 60, 110);
// Just beyond the near plane, and wide enough to cover any screen shape at the play camera's field
// of view.
constexpr float kFlashDistance = 0.35f;
constexpr float kFlashSize = 1.6f;

// The home view: above and behind the figure's right shoulder, on the side the light falls on, with
// the track ahead of it. It looks straight down the track, not across it: turned aside, the line
// where the ground meets the sky runs aslant over the screen.
constexpr Vector3 kHomePosition{0.45f, 3.1f, -4.8f};
constexpr Vector3 kHomeTarget{0.45f, 1.1f, 0.4f};

}  // namespace

void BuildCameraEffects(GameObject* playCamera) {
    auto* shake = playCamera->AddComponent<CameraShake>();
    shake->shakeAmount = kShakeDegrees;
    shake->shakeDuration = kShakeDuration;
    GameObject* flash = GameObject::Create("Flash", playCamera->transform);
    flash->transform->SetLocalPosition({0.f, 0.f, kFlashDistance});
    flash->transform->SetLocalScale({kFlashSize, kFlashSize, 1.f});
    auto* sprite = flash->AddComponent<engine::SpriteRenderer>();
    auto tint = std::make_shared<engine::Material>(std::string("Sprites/Default"));
    tint->name = "Flash";
    tint->SetColor(kFlashTint);
    tint->renderQueue = 4000;
    sprite->SetSharedMaterial(tint);
    flash->SetActive(false);
    shake->Flash = sprite;

    const engine::Camera* play = playCamera->GetComponent<engine::Camera>();
    GameObject* home = GameObject::Create("Home Camera");
    home->transform->SetPosition(kHomePosition);
    home->transform->LookAt(kHomeTarget);
    auto* homeCamera = home->AddComponent<engine::Camera>();
    homeCamera->fieldOfView = 60.f;
    homeCamera->farClipPlane = play ? play->farClipPlane : homeCamera->farClipPlane;
    homeCamera->depth = -1.f;
    auto* transition = playCamera->AddComponent<CameraTransition>();
    transition->material = CameraTransition::MakeMaterial();
    transition->SecondCamera = homeCamera;
    playCamera->AddComponent<HomeCameraBlend>()->Transition = transition;
}

}  // namespace layout
