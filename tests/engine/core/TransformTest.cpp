// World matrices kept per transform: they follow every change up the chain, and a value set again
// moves nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class WorldMatrices : public testing_support::WorldFixture {};

// Compares cell by cell with a small tolerance, since the two matrices may round differently, and
// names the row and column that differ.
void ExpectNear(const Matrix4x4& a, const Matrix4x4& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.Get(r, c), b.Get(r, c), 1e-5f) << r << "," << c;
}

// Works the world matrix out from local values alone, going up to the root and multiplying parent
// by local on the way back. It keeps nothing between calls, so a stale matrix stored in a
// transform shows as a difference.
Matrix4x4 Composed(const Transform* t) {
    Matrix4x4 local = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
    return t->parent() ? Composed(t->parent()) * local : local;
}

}  // namespace

TEST_F(WorldMatrices, WorldMatricesFollowEveryChangeUpTheChain) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root->transform);
    GameObject* leaf = GameObject::Create("leaf", mid->transform);
    GameObject* other = GameObject::Create("other");
    mid->transform->SetLocalPosition({1.f, 2.f, 3.f});
    mid->transform->SetLocalScale({2.f, 1.f, 0.5f});
    leaf->transform->SetLocalEulerAngles({0.f, 30.f, 10.f});
    // Reading the matrix before the changes gives the leaf a stored value, which every later
    // change then has to replace.
    ExpectNear(leaf->transform->localToWorldMatrix(), Composed(leaf->transform));

    // The changes add up and their order matters. They touch the root, the middle and the leaf in
    // turn, then swap the leaf's chain for another one.
    const std::function<void()> changes[] = {
        [&] {
            root->transform->SetLocalPosition({0.f, 0.f, -4.f});
        },
        [&] {
            root->transform->SetLocalEulerAngles({10.f, 0.f, 45.f});
        },
        [&] {
            mid->transform->SetLocalScale({1.f, 3.f, 1.f});
        },
        [&] {
            leaf->transform->SetLocalPosition({0.5f, 0.f, 0.f});
        },
        [&] { mid->transform->SetParent(other->transform, false); },
        [&] {
            // Reaches the leaf only because the step before hung mid under other. A link left over
            // from the old parent would miss this move.
            other->transform->SetPosition({7.f, 0.f, 0.f});
        },
    };
    for (const auto& change : changes) {
        change();
        ExpectNear(leaf->transform->localToWorldMatrix(), Composed(leaf->transform));
        // The matrix applied to the origin gives its translation, which must agree with what
        // position() reports.
        EXPECT_LT((leaf->transform->localToWorldMatrix().MultiplyPoint3x4({}) - leaf->transform->position())
                      .magnitude(),
                  1e-4f);
    }
}

TEST_F(WorldMatrices, AValueSetAgainMovesNothing) {
    GameObject* root = GameObject::Create("root");
    GameObject* leaf = GameObject::Create("leaf", root->transform);
    root->transform->SetLocalPosition({1.f, 2.f, 3.f});
    root->transform->SetLocalRotation(Quaternion::Euler(0.f, 40.f, 0.f));
    root->transform->SetLocalScale({2.f, 2.f, 2.f});
    // Read on the leaf while the changes are made on the root, so the test also shows that a
    // change is passed down the tree.
    const uint32_t before = leaf->transform->version();
    root->transform->SetLocalPosition({1.f, 2.f, 3.f});
    // The same angles are turned into a quaternion a second time, and the equal result has to
    // count as no change.
    root->transform->SetLocalRotation(Quaternion::Euler(0.f, 40.f, 0.f));
    root->transform->SetLocalScale({2.f, 2.f, 2.f});
    EXPECT_EQ(leaf->transform->version(), before);
    // One component differs, 3 against 3.5, and that is enough to move the version.
    root->transform->SetLocalPosition({1.f, 2.f, 3.5f});
    EXPECT_NE(leaf->transform->version(), before);
}

// A parent's children version moves with its direct children's own local values and with children
// moved in or out, and with nothing else: caches of the children's local bounds lean on both.
TEST_F(WorldMatrices, ChildrenVersionFollowsDirectChildrenOnly) {
    GameObject* top = GameObject::Create("top");
    GameObject* mid = GameObject::Create("mid", top->transform);
    GameObject* leaf = GameObject::Create("leaf", mid->transform);
    GameObject* other = GameObject::Create("other");
    struct Case {
        const char* what;
        // Run in list order on the same four objects, so each change starts from what the earlier
        // ones left behind.
        std::function<void()> change;
        bool topMoves, midMoves, otherMoves;
    };
    const std::vector<Case> cases{
        {"leaf moved",
         [&] {
             leaf->transform->SetLocalPosition({0.f, 1.f, 0.f});
         },
         false, true, false},
        {"leaf turned",
         [&] {
             leaf->transform->SetLocalEulerAngles({0.f, 30.f, 0.f});
         },
         false, true, false},
        {"leaf scaled",
         [&] {
             leaf->transform->SetLocalScale({2.f, 1.f, 1.f});
         },
         false, true, false},
        {"leaf set to what it has",
         [&] {
             // Repeats the scale that the case before has just set. Put ahead of that case it
             // would be a real change and mid would move.
             leaf->transform->SetLocalScale({2.f, 1.f, 1.f});
         },
         false, false, false},
        {"mid moved",
         [&] {
             // Counts for top, whose direct child moved. The version of mid speaks of its own
             // children and stays.
             mid->transform->SetLocalPosition({3.f, 0.f, 0.f});
         },
         true, false, false},
        {"top moved",
         [&] {
             // top has no parent to record its move, so this shows in the roots version instead.
             top->transform->SetLocalPosition({0.f, 0.f, 5.f});
         },
         false, false, false},
        {"leaf to other", [&] { leaf->transform->SetParent(other->transform); }, false, true, true},
        {"child made", [&] { GameObject::Create("new", mid->transform); }, false, true, false},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, because the versions keep the changes of earlier cases.
        const uint32_t t = top->transform->childrenVersion(), m = mid->transform->childrenVersion(),
                       o = other->transform->childrenVersion(), roots = Transform::rootsVersion();
        c.change();
        EXPECT_EQ(top->transform->childrenVersion() != t, c.topMoves) << c.what;
        EXPECT_EQ(mid->transform->childrenVersion() != m, c.midMoves) << c.what;
        EXPECT_EQ(other->transform->childrenVersion() != o, c.otherMoves) << c.what;
        // Of these cases, just one changes an object without a parent. The others must leave the
        // roots version alone, even where a child is made or moved to another parent.
        EXPECT_EQ(Transform::rootsVersion() != roots, std::string(c.what) == "top moved") << c.what;
    }
}
