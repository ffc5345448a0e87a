/*
 * Builds the pieces of a level as templates: each Build function makes one object with its
 * colliders, game component and picture, and RegisterPropTemplates enters them under the names in
 * TemplateNames. Walls and glass props are tagged and carry a PropComplete with a trigger zone,
 * while gems, breakers and wall blocks are plain triggers. Meshes and the chest's controller are
 * made once and shared by all copies. A glass prop instantiates another template inside itself, so
 * that one must be registered by the time a prop is built.
 */
#include "layout/PropLayout.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/Gem.h"
#include "game/GlassPlayer.h"
#include "game/LevelResource.h"
#include "game/ObstaclProp.h"
#include "game/PropComplete.h"
#include "game/SimpleProp.h"
#include "game/TemplateNames.h"
#include "game/WoedenChestProp.h"
#include "layout/Materials.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace layout {
namespace {

// A primitive turned and scaled once into a mesh of its own, for props drawn by their own object.
std::shared_ptr<engine::Mesh> Shaped(engine::PrimitiveType type, engine::Quaternion rotation, Vector3 scale) {
    // Baking the turn and size into the vertices leaves the owner's transform at its plain scale,
    // so a collider on the same object keeps the radius it is given.
    return engine::Mesh::Combine(
        {{engine::Mesh::Primitive(type).get(), engine::Matrix4x4::TRS({}, rotation, scale)}});
}

// Puts the picture on the owner itself, for meshes that already have their final shape. AddMesh is
// for parts that need a place and scale of their own.
void Draw(GameObject* owner, const std::shared_ptr<engine::Mesh>& mesh, const char* material) {
    owner->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    owner->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(SharedMaterial(material));
}

// The primitive mesh is shared, so the size goes on a new child; scaling the owner instead would
// also stretch its colliders and other children.
GameObject* AddMesh(GameObject* owner, engine::PrimitiveType type, const char* material, Vector3 position,
                    Vector3 scale, std::string name = "Mesh") {
    GameObject* mesh = GameObject::Create(std::move(name), owner->transform);
    mesh->transform->SetLocalPosition(position);
    mesh->transform->SetLocalScale(scale);
    mesh->AddComponent<engine::MeshFilter>()->sharedMesh = engine::Mesh::Primitive(type);
    mesh->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(SharedMaterial(material));
    return mesh;
}

// The zone keeps its default size and the mesh filter stays empty here, so a wall is not usable
// until the level has filled in both.
GameObject* BuildWall(Transform* parent) {
    GameObject* wall = GameObject::Create(std::string(TemplateNames::Wall), parent);
    wall->tag = PropComplete::kTag;
    auto* zone = wall->AddComponent<engine::BoxCollider>();
    zone->isTrigger = true;
    auto* body = wall->AddComponent<engine::Rigidbody>();
    // Forces and gravity must not move the wall; it goes only where code puts it.
    body->isKinematic = true;
    wall->AddComponent<PropComplete>()->ri = body;
    // The level fills in one mesh of all the wall's blocks, drawn at once.
    wall->AddComponent<engine::MeshFilter>();
    wall->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(SharedMaterial("Wall"));
    return wall;
}

// Unit size; the level scales it to the box it stands for. Its wall's mesh draws it.
GameObject* BuildWallBlock(Transform* parent) {
    GameObject* block = GameObject::Create(std::string(TemplateNames::WallBlock), parent);
    block->AddComponent<engine::BoxCollider>()->isTrigger = true;
    block->AddComponent<ObstaclProp>();
    return block;
}

GameObject* BuildGem(Transform* parent) {
    // Made at the first gem and shared by all later ones. The turn stands the small cube on a
    // corner rather than flat.
    static const auto mesh = Shaped(engine::PrimitiveType::Cube, engine::Quaternion::Euler(45.f, 0.f, 45.f),
                                    Vector3::one() * 0.15f);
    GameObject* gem = GameObject::Create(std::string(TemplateNames::Gem), parent);
    auto* c = gem->AddComponent<engine::SphereCollider>();
    c->isTrigger = true;
    // Trigger size comes from the level's constant and not from the mesh, so changing the picture
    // does not change how easily a gem is taken.
    c->SetRadius(LevelResource::kGemRadius);
    gem->AddComponent<Gem>();
    Draw(gem, mesh, "Gem");
    return gem;
}

GameObject* BuildComboBreaker(Transform* parent) {
    // Twice the radius is the scale for a sphere one unit across, so the picture and the trigger
    // below have the same size.
    static const auto mesh = Shaped(engine::PrimitiveType::Sphere, engine::Quaternion::identity(),
                                    Vector3::one() * (LevelResource::kBreakerRadius * 2.f));
    GameObject* breaker = GameObject::Create(std::string(TemplateNames::ComboBreaker), parent);
    auto* c = breaker->AddComponent<engine::SphereCollider>();
    c->isTrigger = true;
    c->SetRadius(LevelResource::kBreakerRadius);
    breaker->AddComponent<SimpleProp>();
    Draw(breaker, mesh, "Breaker");
    return breaker;
}

// A glass figure with its pass zone right behind it; the zone hides the figure when it closes.
GameObject* BuildGlassProp(Transform* parent) {
    GameObject* prop = GameObject::Create(std::string(TemplateNames::GlassProp), parent);
    prop->tag = PropComplete::kTag;
    auto* zone = prop->AddComponent<engine::BoxCollider>();
    zone->isTrigger = true;
    // Adding half the depth puts the zone's near face exactly at kGlassZoneOffset, however deep
    // the zone is. In height, a centre of 1.3 and a size of 2.6 span 0 to 2.6, so it stands on the
    // prop's floor.
    zone->SetCenter({0.f, 1.3f, LevelResource::kGlassZoneOffset + LevelResource::kZoneDepth * 0.5f});
    zone->SetSize({3.2f, 2.6f, LevelResource::kZoneDepth});
    auto* complete = prop->AddComponent<PropComplete>();
    // If the template cannot be instantiated the prop is still returned, with a working zone and
    // nothing for it to hide.
    GameObject* glass = engine::Instantiate(TemplateNames::GlassPlayer, prop->transform);
    if (glass) complete->obj.push_back(glass);
    return prop;
}

// All chests share this one controller; which state a chest is in belongs to its own Animator.
engine::ControllerPtr ChestController() {
    static const engine::ControllerPtr controller = [] {
        auto closed = std::make_shared<engine::AnimationClip>("ChestClosed", 0.f);
        // A single key in a clip of no length: it holds the lid shut until the trigger comes. The
        // path "Lid" must match the child's name in BuildChest.
        closed->RotationTrackAt("Lid").AddKey(0.f, engine::Quaternion::identity());
        auto open = std::make_shared<engine::AnimationClip>("ChestOpen", 0.6f);
        // Clamping keeps the lid at its last key, 110 degrees back, after the 0.6 s are over.
        open->wrapMode = engine::WrapMode::Clamp;
        open->RotationTrackAt("Lid").AddKey(0.f, engine::Quaternion::identity());
        open->RotationTrackAt("Lid").AddKey(0.6f, engine::Quaternion::Euler(-110.f, 0.f, 0.f));
        auto c = std::make_shared<engine::AnimatorController>("Chest");
        c->AddParameter("Open", engine::AnimatorParameterType::Trigger);
        int layer = c->AddLayer("Base Layer");
        c->AddState(layer, "Closed", closed);
        c->AddState(layer, "Open", open);
        // The trigger and the state are both called "Open": setting the first leads to the second
        // from any state, and no transition leads back.
        c->AddAnyStateTransition(layer, "Open")
            .conditions.push_back({"Open", engine::ConditionMode::If, 0.f});
        return engine::ControllerPtr(std::move(c));
    }();
    return controller;
}

GameObject* BuildChest(Transform* parent) {
    GameObject* chest = GameObject::Create(std::string(TemplateNames::WoedenChest), parent);
    AddMesh(chest, engine::PrimitiveType::Cube, "Chest", {0.f, 0.3f, 0.f}, {1.f, 0.6f, 0.7f}, "Base");
    // The lid turns about its back edge.
    GameObject* lid = GameObject::Create("Lid", chest->transform);
    // The pivot sits on the base's top back edge: the base is 0.6 high and reaches 0.35 back.
    lid->transform->SetLocalPosition({0.f, 0.6f, 0.35f});
    // Shifting the mesh by -0.35 undoes the pivot's offset, so the closed lid is centred over the
    // base. At 1.04 by 0.74 it overhangs the 1 by 0.7 base by 0.02 on every side.
    AddMesh(lid, engine::PrimitiveType::Cube, "Lid", {0.f, 0.1f, -0.35f}, {1.04f, 0.2f, 0.74f});
    auto* anim = chest->AddComponent<engine::Animator>();
    anim->SetController(ChestController());
    chest->AddComponent<WoedenChestProp>()->anim = anim;
    return chest;
}

}  // namespace

// Nothing is built here; each function runs when its template is instantiated.
void RegisterPropTemplates() {
    engine::Templates::Register(std::string(TemplateNames::Wall), BuildWall);
    engine::Templates::Register(std::string(TemplateNames::WallBlock), BuildWallBlock);
    engine::Templates::Register(std::string(TemplateNames::Gem), BuildGem);
    engine::Templates::Register(std::string(TemplateNames::ComboBreaker), BuildComboBreaker);
    engine::Templates::Register(std::string(TemplateNames::GlassProp), BuildGlassProp);
    engine::Templates::Register(std::string(TemplateNames::WoedenChest), BuildChest);
}

}  // namespace layout
