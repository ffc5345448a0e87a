/*
 * Composes position, rotation and scale up a chain of parents into world values, and edits that
 * chain. A local setter that changes a value drops the cached local matrix, notes the change with
 * the parent and raises the version of the whole subtree; localToWorldMatrix later compares
 * versions and rebuilds only what is stale. The world setters convert into the parent's space and
 * go through the local ones. SetParent also keeps the root lists and active flags of World in step
 * with the links.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// An axis scaled to almost nothing inverts to 0 rather than infinity, so (2, 0, 4) gives (0.5, 0,
// 0.25) and no NaN spreads from a flattened transform.
Vector3 SafeInverse(Vector3 s) {
    auto inv = [](float v) { return std::fabs(v) < 1e-12f ? 0.f : 1.f / v; };
    return {inv(s.x), inv(s.y), inv(s.z)};
}
}  // namespace

namespace {
// The product of two matrices whose last rows are (0, 0, 0, 1), as every transform's are.
Matrix4x4 AffineProduct(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    // Elements are indexed [column][row]. Only column 3, the translation, adds a's own
    // translation; row 3 is not written and keeps what the default constructor gave it.
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 3; ++row)
            r.m[c][row] = a.m[0][row] * b.m[c][0] + a.m[1][row] * b.m[c][1] + a.m[2][row] * b.m[c][2] +
                          (c == 3 ? a.m[3][row] : 0.f);
    return r;
}
}  // namespace

// The reference points at the cached member, so its contents change when a later call rebuilds the
// matrix.
const Matrix4x4& Transform::localToWorldMatrix() const {
    if (!m_worldMatrixValid || m_worldMatrixVersion != m_version) {
        // A parent that moved leaves the local matrix as it was.
        if (!m_localMatrixValid) {
            m_localMatrix = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
            m_localMatrixValid = true;
        }
        // The recursive call brings the parent's matrix up to date first, so a stale chain is
        // rebuilt from the top down.
        m_worldMatrix =
            m_parent ? AffineProduct(m_parent->localToWorldMatrix(), m_localMatrix) : m_localMatrix;
        m_worldMatrixVersion = m_version;
        m_worldMatrixValid = true;
    }
    return m_worldMatrix;
}

// Recurses through every descendant but computes no matrix: several moves before a read cost
// several walks and a single rebuild.
void Transform::Touch() {
    ++m_version;
    for (Transform* c : m_children) c->Touch();
}

// Setting the value a transform already has changes nothing, so nothing under it counts as moved.
void Transform::SetLocalPosition(Vector3 p) {
    if (p == m_localPosition) return;
    m_localPosition = p;
    m_localMatrixValid = false;
    NoteLocalChange();
    Touch();
}
void Transform::SetLocalRotation(Quaternion q) {
    // Normalized before the comparison, since the stored rotation is normalized too; otherwise a
    // scaled copy of the same rotation would count as a change.
    q = q.normalized();
    if (q == m_localRotation) return;
    m_localRotation = q;
    m_localMatrixValid = false;
    NoteLocalChange();
    Touch();
}
void Transform::SetLocalScale(Vector3 s) {
    if (s == m_localScale) return;
    m_localScale = s;
    m_localMatrixValid = false;
    NoteLocalChange();
    Touch();
}

Vector3 Transform::position() const {
    return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
}
Quaternion Transform::rotation() const {
    return m_parent ? m_parent->rotation() * m_localRotation : m_localRotation;
}
Vector3 Transform::lossyScale() const {
    return m_parent ? Vector3::Scale(m_parent->lossyScale(), m_localScale) : m_localScale;
}

// Where the parent's scale is 0 on an axis, the local value becomes 0 there and the requested
// world position cannot be reached.
void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(Quaternion q) {
    // World rotation is parent * local, so the local one is the parent's inverse applied from the
    // left.
    SetLocalRotation(m_parent ? m_parent->rotation().Inverse() * q : q);
}

// Scales, rotates, then translates, and hands the result to the parent. With position (1, 0, 0),
// scale 2 and no rotation, (3, 0, 0) becomes (7, 0, 0).
Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 v = m_localPosition + m_localRotation * Vector3::Scale(m_localScale, p);
    return m_parent ? m_parent->TransformPoint(v) : v;
}
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    // Undoes the chain from the root down, then this transform's steps in reverse: translation,
    // rotation, scale.
    Vector3 v = m_parent ? m_parent->InverseTransformPoint(p) : p;
    return Vector3::Scale(SafeInverse(m_localScale), m_localRotation.Inverse() * (v - m_localPosition));
}
Vector3 Transform::TransformVector(Vector3 v) const {
    Vector3 r = m_localRotation * Vector3::Scale(m_localScale, v);
    return m_parent ? m_parent->TransformVector(r) : r;
}
Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Vector3 r = m_parent ? m_parent->InverseTransformVector(v) : v;
    return Vector3::Scale(SafeInverse(m_localScale), m_localRotation.Inverse() * r);
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 d = worldTarget - position();
    // The limit is on the squared length: a target within about 1e-6 units gives no usable
    // direction, so the rotation stays.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == m_parent) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("SetParent: '" + name() + "' cannot become a child of itself or of its descendant");
        return;
    }
    // The world pose must be read before the links change, as it is computed through the old
    // parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    World& w = World::Current();
    Scene* scene = gameObject->scene();
    // Called once under the old parent and again under the new one, so that caches over either
    // list of children see the move.
    NoteLocalChange();
    if (m_parent)
        std::erase(m_parent->m_children, this);
    else
        w.RemoveRoot(gameObject);
    m_parent = newParent;
    NoteLocalChange();
    if (newParent)
        newParent->m_children.push_back(this);
    else
        w.AddRoot(gameObject, scene ? scene : &w.activeScene());
    // A marked object normally goes with its dying ancestor. Under a parent that stays, or none,
    // nothing above would take it along, so the world is told.
    if (gameObject->IsDestroying() && !(newParent && newParent->gameObject->IsDestroying()))
        w.KeepMarked(gameObject);
    // Writes the fields directly, leaving one Touch below for all three. A world scale of 2 under
    // a parent scaled by 4 becomes a local 0.5.
    if (worldPositionStays) {
        m_localPosition = newParent ? newParent->InverseTransformPoint(worldPos) : worldPos;
        m_localRotation = newParent ? (newParent->rotation().Inverse() * worldRot).normalized() : worldRot;
        m_localScale =
            newParent ? Vector3::Scale(worldScale, SafeInverse(newParent->lossyScale())) : worldScale;
        m_localMatrixValid = false;
    }
    // Needed even when the local values stay, because the world matrix now depends on another
    // parent.
    Touch();
    // Comes last because it can run enable and disable hooks, which must see the finished links
    // and pose.
    w.RefreshActive(gameObject);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!m_parent) {
        if (Scene* s = gameObject->scene()) {
            auto it = std::find(s->roots.begin(), s->roots.end(), gameObject);
            return it == s->roots.end() ? 0 : static_cast<int>(it - s->roots.begin());
        }
        return 0;
    }
    auto& v = m_parent->m_children;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& v = m_parent->m_children;
    std::erase(v, this);
    // Clamped after the removal: moving A of A, B, C to index 2 gives B, C, A. A reorder raises no
    // version counter.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (!m_parent) return;
    auto& v = m_parent->m_children;
    std::erase(v, this);
    v.push_back(this);
}

// Takes the first child matching each part and never backtracks, so "a/b" fails if the first "a"
// has no "b", even when a later "a" has one. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->m_children)
            if (c->gameObject->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

}  // namespace engine
