/*
 * Edits transforms in small steps: one axis of a position or scale, a whole local pose, or the
 * objects below a node. The axis setters all go through two templates, Replace and Offset, which
 * read a vector with a getter, change one component and write the whole vector back with the
 * matching setter. Nothing is stored between calls, so each one works from the transform's present
 * values.
 */
#include "foundation/TransformExtension.h"

#include <string>

#include "engine/core/World.h"
#include "foundation/CUtils.h"

void TransformExtension::DestroyChildren(engine::Transform* trans) {
    if (!trans) return;
    for (engine::Transform* c : trans->children()) engine::Destroy(c->gameObject);
}

// Despite the name, root's own transform is the first entry. A null root gives an empty list.
std::vector<engine::Transform*> TransformExtension::GetAllChildren(engine::Transform* root) {
    std::vector<engine::Transform*> out;
    if (!root) return out;
    for (engine::GameObject* go : CUtils::GetAllObjects(root->gameObject)) out.push_back(go->transform);
    return out;
}

// Copies values relative to the parent, so two transforms under different parents can still end up
// at different world poses. Neither pointer may be null.
void TransformExtension::MatchLocal(engine::Transform* trans, const engine::Transform* other) {
    trans->SetLocalPosition(other->localPosition());
    trans->SetLocalRotation(other->localRotation());
    trans->SetLocalScale(other->localScale());
}

engine::Transform* TransformExtension::AddChildFromPrefab(engine::Transform* trans,
                                                          std::string_view templateName,
                                                          std::string_view name) {
    engine::GameObject* go = engine::Templates::Instantiate(templateName);
    if (!go) return nullptr;
    // False keeps the template's local position, rotation and scale as they are, now read relative
    // to trans, instead of preserving its world pose.
    go->transform->SetParent(trans, false);
    // An empty name leaves the one the new object got from Instantiate.
    if (!name.empty()) go->name = std::string(name);
    return go->transform;
}

namespace {
// get and set must belong to the same space. Reading a world position and writing it as a local
// one would also move the two axes that are meant to stay.
template <class Get, class Set>
void Replace(engine::Transform* t, int axis, float v, Get get, Set set) {
    engine::Vector3 p = (t->*get)();
    p[axis] = v;
    (t->*set)(p);
}
// Adds to the present value, so repeated calls accumulate: 2 with d 0.5 becomes 2.5, then 3.
template <class Get, class Set>
void Offset(engine::Transform* t, int axis, float d, Get get, Set set) {
    engine::Vector3 p = (t->*get)();
    p[axis] += d;
    (t->*set)(p);
}
using T = engine::Transform;
}  // namespace

// Axis 0 is x, 1 is y, 2 is z. From (1, 2, 3), a v of 5 writes (5, 2, 3).
void TransformExtension::SetWorldX(T* t, float v) {
    Replace(t, 0, v, &T::position, &T::SetPosition);
}
void TransformExtension::SetWorldY(T* t, float v) {
    Replace(t, 1, v, &T::position, &T::SetPosition);
}
void TransformExtension::SetWorldZ(T* t, float v) {
    Replace(t, 2, v, &T::position, &T::SetPosition);
}
void TransformExtension::SetLocalX(T* t, float v) {
    Replace(t, 0, v, &T::localPosition, &T::SetLocalPosition);
}
void TransformExtension::SetLocalY(T* t, float v) {
    Replace(t, 1, v, &T::localPosition, &T::SetLocalPosition);
}
void TransformExtension::SetLocalZ(T* t, float v) {
    Replace(t, 2, v, &T::localPosition, &T::SetLocalPosition);
}
void TransformExtension::SetScaleX(T* t, float v) {
    Replace(t, 0, v, &T::localScale, &T::SetLocalScale);
}
void TransformExtension::SetScaleY(T* t, float v) {
    Replace(t, 1, v, &T::localScale, &T::SetLocalScale);
}
void TransformExtension::SetScaleZ(T* t, float v) {
    Replace(t, 2, v, &T::localScale, &T::SetLocalScale);
}
void TransformExtension::SetLocalXOffset(T* t, float d) {
    Offset(t, 0, d, &T::localPosition, &T::SetLocalPosition);
}
void TransformExtension::SetLocalYOffset(T* t, float d) {
    Offset(t, 1, d, &T::localPosition, &T::SetLocalPosition);
}
void TransformExtension::SetLocalZOffset(T* t, float d) {
    Offset(t, 2, d, &T::localPosition, &T::SetLocalPosition);
}
// Shifts along the world's x axis, whereas SetLocalXOffset shifts in the parent's space.
void TransformExtension::SetWorldXOffset(T* t, float d) {
    Offset(t, 0, d, &T::position, &T::SetPosition);
}
void TransformExtension::SetWorldYOffset(T* t, float d) {
    Offset(t, 1, d, &T::position, &T::SetPosition);
}

void TransformExtension::SetAnchoredPosY(engine::RectTransform* rect, float y) {
    rect->anchoredPosition.y = y;
}
void TransformExtension::SetAnchoredPosYOffset(engine::RectTransform* rect, float offset) {
    rect->anchoredPosition.y += offset;
}
