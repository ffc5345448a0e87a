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

// A drawn-only piece of the toy's look under a body part, in the part's own space.
void Trim(GameObject* part, const char* name, engine::PrimitiveType shape, Vector3 at, Vector3 size,
          const char* material, engine::Quaternion turn = engine::Quaternion::identity()) {
    GameObject* piece = GameObject::Create(name, part->transform);
    piece->transform->SetLocalPosition(at);
    piece->transform->SetLocalRotation(turn);
    piece->transform->SetLocalScale(size);
    piece->AddComponent<engine::MeshFilter>()->sharedMesh = engine::Mesh::Primitive(shape);
    piece->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(SharedMaterial(material));
}

// The player's figure as a toy: a rounded torso in shorts, a head with a face and a cap worn
// backwards, hands and shoes. Only drawn: each part keeps the collider the pose rig gives it, which
// the walls are cut for, and every piece stays about inside the part's own shape.
void Dress(GameObject* part, const FigurePart& desc) {
    using P = engine::PrimitiveType;
    const std::string_view name = desc.name;
    if (name == "Torso") {
        // A pill in place of the box: the primitive capsule is 2 high and 1 across.
        const Vector3 size = desc.MeshScale();
        static const std::shared_ptr<engine::Mesh> pill =
            engine::Mesh::Combine({{engine::Mesh::Primitive(P::Capsule).get(),
                                    engine::Matrix4x4::TRS(desc.Center(), engine::Quaternion::identity(),
                                                           {size.x, size.y * 0.5f, size.z})}},
                                  "Torso.Toy");
        part->GetComponent<engine::MeshFilter>()->sharedMesh = pill;
        Trim(part, "Shorts", P::Cylinder, {0.f, 0.05f, 0.f}, {size.x * 0.98f, 0.06f, size.z * 1.04f},
             "FigureShorts");
    } else if (name == "Head") {
        const Vector3 c = desc.Center();
        const float r = desc.radius;
        Trim(part, "Cap", P::Sphere, c + Vector3{0.f, r * 0.28f, 0.f}, Vector3{2.06f, 1.5f, 2.06f} * r,
             "FigureCap");
        Trim(part, "Peak", P::Cylinder, c + Vector3{0.f, r * 0.45f, -r * 0.95f},
             {r * 1.3f, r * 0.06f, r * 1.1f}, "FigureCap");
        for (float side : {-1.f, 1.f}) {
            Trim(part, side < 0.f ? "Eye.L" : "Eye.R", P::Sphere,
                 c + Vector3{side * r * 0.36f, r * 0.05f, r * 0.9f}, Vector3::one() * (r * 0.28f),
                 "FigureInk");
            Trim(part, side < 0.f ? "Cheek.L" : "Cheek.R", P::Sphere,
                 c + Vector3{side * r * 0.6f, -r * 0.3f, r * 0.72f}, Vector3::one() * (r * 0.3f),
                 "FigureCap");
        }
        Trim(part, "Smile", P::Sphere, c + Vector3{0.f, -r * 0.42f, r * 0.86f},
             {r * 0.42f, r * 0.12f, r * 0.2f}, "FigureInk");
    } else if (name.starts_with("LowerArm")) {
        Trim(part, "Hand", P::Sphere, {0.f, -desc.length - desc.radius * 0.6f, 0.f},
             Vector3::one() * (desc.radius * 2.5f), "FigureSkin");
    } else if (name.starts_with("LowerLeg")) {
        const float r = desc.radius;
        Trim(part, "Shoe", P::Sphere, {0.f, -desc.length - r * 0.55f, r * 0.7f},
             {r * 2.3f, r * 1.3f, r * 3.6f}, "FigureShoe");
    } else if (name.starts_with("UpperArm")) {
        Trim(part, "Sleeve", P::Sphere, {0.f, -desc.radius * 0.3f, 0.f},
             Vector3::one() * (desc.radius * 2.6f), "Figure");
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
            Dress(part, parts[i]);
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
