#pragma once
// Position, rotation and scale relative to a parent, and the ordered list of children.
// Accessors named in lower case read like the properties they stand for; Set* change them.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

class Transform : public Component {
public:
    Transform() = default;

    Vector3 localPosition() const { return m_localPosition; }
    Quaternion localRotation() const { return m_localRotation; }
    Vector3 localScale() const { return m_localScale; }
    Vector3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    // Product of the scales up the chain (exact without rotated, non-uniform parents).
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;

    void Translate(Vector3 delta) { SetLocalPosition(m_localPosition + delta); }
    void TranslateWorld(Vector3 delta) { SetPosition(position() + delta); }
    void Rotate(Vector3 eulerDegrees) { SetLocalRotation(m_localRotation * Quaternion::Euler(eulerDegrees)); }
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());

    Transform* parent() const { return m_parent; }
    // Set for a RectTransform, so that the UI's per-frame walks tell one without a dynamic_cast.
    bool IsRectTransform() const { return m_isRectTransform; }
    Transform* root();
    // Keeping the world position recomputes the local values under the new parent. A parent that
    // is this transform or one of its descendants is refused (logged).
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    bool IsChildOf(const Transform* other) const;

    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;

    // Bumped on every change of this transform or an ancestor; lets caches see movement cheaply.
    uint32_t version() const { return m_version; }
    // Bumped whenever the local position, rotation or scale of a direct child changes, or SetParent
    // moves a child in or out: a cache of the children's local values is good while it stands.
    uint32_t childrenVersion() const { return m_childrenVersion; }
    // The same for the transforms without a parent (of every world at once).
    static uint32_t rootsVersion() { return s_rootsVersion; }
    // Local to world, composed up the parents; kept until this transform or a parent changes, so
    // the transforms under a moving parent each cost one product, not a walk up the chain.
    const Matrix4x4& localToWorldMatrix() const;

protected:
    bool m_isRectTransform = false;

private:
    friend class GameObject;
    friend class World;
    void Touch();
    // This transform's local values changed, or it moved to another parent.
    void NoteLocalChange() {
        if (m_parent)
            ++m_parent->m_childrenVersion;
        else
            ++s_rootsVersion;
    }
    static inline uint32_t s_rootsVersion = 0;
    Vector3 m_localPosition{};
    Quaternion m_localRotation{};
    Vector3 m_localScale = Vector3::one();
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    uint32_t m_version = 0;
    uint32_t m_childrenVersion = 0;
    mutable Matrix4x4 m_localMatrix;
    mutable Matrix4x4 m_worldMatrix;
    mutable uint32_t m_worldMatrixVersion = 0;
    mutable bool m_localMatrixValid = false;
    mutable bool m_worldMatrixValid = false;
};

}  // namespace engine
