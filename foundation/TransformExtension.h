#pragma once
// Transform shortcuts of the helper library.
#include <string_view>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

class TransformExtension {
public:
    // Destroys (deferred) the object of every direct child.
    static void DestroyChildren(engine::Transform* trans);
    // Every transform under root, root first, in the same stack order as CUtils::GetAllObjects.
    static std::vector<engine::Transform*> GetAllChildren(engine::Transform* root);
    static void MatchLocal(engine::Transform* trans, const engine::Transform* other);
    // Instantiates the named template under trans keeping its local values; names it when a name
    // is given. None when the template is unknown.
    static engine::Transform* AddChildFromPrefab(engine::Transform* trans, std::string_view templateName,
                                                 std::string_view name = {});

    static void SetWorldX(engine::Transform* t, float v);
    static void SetWorldY(engine::Transform* t, float v);
    static void SetWorldZ(engine::Transform* t, float v);
    static void SetLocalX(engine::Transform* t, float v);
    static void SetLocalY(engine::Transform* t, float v);
    static void SetLocalZ(engine::Transform* t, float v);
    static void SetScaleX(engine::Transform* t, float v);
    static void SetScaleY(engine::Transform* t, float v);
    static void SetScaleZ(engine::Transform* t, float v);
    static void SetLocalXOffset(engine::Transform* t, float d);
    static void SetLocalYOffset(engine::Transform* t, float d);
    static void SetLocalZOffset(engine::Transform* t, float d);
    static void SetWorldXOffset(engine::Transform* t, float d);
    static void SetWorldYOffset(engine::Transform* t, float d);
    static void SetAnchoredPosY(engine::RectTransform* rect, float y);
    static void SetAnchoredPosYOffset(engine::RectTransform* rect, float offset);
};
