#include "layout/FigureLayout.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/FigureIdle.h"
#include "game/FigureRig.h"
#include "game/GlassPlayer.h"
#include "game/PlayerContral.h"
#include "game/PlayerShadow.h"
#include "game/TemplateNames.h"
#include "layout/Materials.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace layout {
namespace {

enum class Body { Physical, Shadow };

// The figure's back, where the probe that meets pass zones sits: a zone is reached only once every
// body part has cleared the wall's solid boxes in front of it.
constexpr Vector3 kProbeCenter{0.f, 1.f, FigureRig::kProbeBack - 0.005f};
constexpr Vector3 kProbeSize{0.1f, 0.1f, 0.01f};
// How quickly the figure's push-back fades as it falls.
constexpr float kFallDrag = 4.f;

void AddCollider(GameObject* part, const FigurePart& desc) {
    switch (desc.shape) {
        case FigureShape::Box: {
            auto* c = part->AddComponent<engine::BoxCollider>();
            c->SetCenter(desc.Center());
            c->SetSize(desc.boxSize);
            break;
        }
        case FigureShape::Sphere: {
            auto* c = part->AddComponent<engine::SphereCollider>();
            c->SetCenter(desc.Center());
            c->SetRadius(desc.radius);
            break;
        }
        case FigureShape::Capsule: {
            auto* c = part->AddComponent<engine::CapsuleCollider>();
            c->SetCenter(desc.Center());
            c->SetRadius(desc.radius);
            c->SetHeight(desc.length + desc.radius * 2.f);
            c->SetDirection(1);
            break;
        }
    }
}

// The animator and the body parts under a "root" child, in the neutral pose. Returns the root.
GameObject* BuildBody(GameObject* figure, Body kind) {
    figure->AddComponent<engine::Animator>()->SetController(FigureRig::PoseController());
    GameObject* root = GameObject::Create(std::string(FigureRig::kRootName), figure->transform);
    const char* materialName = kind == Body::Physical ? "Figure" : "Shadow";
    auto material = SharedMaterial(materialName);
    auto placed = FigureRig::Place(FigureRig::PoseAt(0.5f));
    const auto& parts = FigureRig::Parts();
    for (size_t i = 0; i < parts.size(); ++i) {
        GameObject* part = GameObject::Create(std::string(parts[i].name), root->transform);
        part->transform->SetLocalPosition(placed[i].position);
        part->transform->SetLocalRotation(placed[i].rotation);
        part->AddComponent<engine::MeshFilter>()->sharedMesh = FigureRig::PartMesh(static_cast<int>(i));
        part->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
        if (kind == Body::Physical) {
            part->tag = "Player";
            AddCollider(part, parts[i]);
            part->AddComponent<engine::Rigidbody>()->isKinematic = true;
        }
    }
    return root;
}

GameObject* BuildPlayer(Transform* parent) {
    GameObject* figure = GameObject::Create(std::string(TemplateNames::Player), parent);
    auto* body = figure->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    auto* probe = figure->AddComponent<engine::BoxCollider>();
    probe->isTrigger = true;
    probe->SetCenter(kProbeCenter);
    probe->SetSize(kProbeSize);
    auto* control = figure->AddComponent<PlayerContral>();
    figure->AddComponent<FigureIdle>();
    GameObject* root = BuildBody(figure, Body::Physical);
    auto* rootBody = root->AddComponent<engine::Rigidbody>();
    rootBody->isKinematic = true;
    rootBody->drag = kFallDrag;
    control->root = root;
    control->anim = figure->GetComponent<engine::Animator>();
    return figure;
}

// A glass figure holds one pose for its whole level: it is drawn as one mesh of that pose (chosen
// when it starts) and its animator keeps the pose's time without parts to move.
GameObject* BuildGlassPlayer(Transform* parent) {
    GameObject* figure = GameObject::Create(std::string(TemplateNames::GlassPlayer), parent);
    auto* anim = figure->AddComponent<engine::Animator>();
    anim->SetController(FigureRig::PoseController());
    figure->AddComponent<engine::MeshFilter>()->sharedMesh = FigureRig::PoseMesh(0.5f);
    figure->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(SharedMaterial("Glass"));
    auto* glass = figure->AddComponent<GlassPlayer>();
    glass->anim = anim;
    return figure;
}

}  // namespace

void RegisterFigureTemplates() {
    engine::Templates::Register(std::string(TemplateNames::Player), BuildPlayer);
    engine::Templates::Register(std::string(TemplateNames::GlassPlayer), BuildGlassPlayer);
}

GameObject* BuildPlayerShadow(Transform* parent) {
    GameObject* shadow = GameObject::Create("PlayerShadow", parent);
    GameObject* root = BuildBody(shadow, Body::Shadow);
    // Flat against the wall it stands on.
    root->transform->SetLocalScale({1.f, 1.f, 0.05f});
    auto* component = shadow->AddComponent<PlayerShadow>();
    component->anim = shadow->GetComponent<engine::Animator>();
    shadow->SetActive(false);
    return shadow;
}

}  // namespace layout
