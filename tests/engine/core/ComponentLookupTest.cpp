// Lookup by type finds the first component, in order of addition, that is a T: of exactly that
// type, of a type derived from it, or beside it through another base; never one being destroyed.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

struct Base : Component {};
struct Left : Base {};
struct Right final : Base {};
struct Plain : Component {};
// Not a Component, so a lookup for it can succeed only by a cast across to another base of the
// found object.
struct Talking {
    virtual ~Talking() = default;
};
struct Speaker : Component, Talking {};
struct TallTransform : Transform {};

class ComponentLookup : public testing_support::WorldFixture {};

// Objects a and b hold Left and Right in opposite orders, so a lookup by Base that preferred one
// type over the order of addition would fail on one of them.
TEST_F(ComponentLookup, FindsTheFirstComponentThatIsAT) {
    GameObject* a = GameObject::Create("a");
    Plain* aPlain = a->AddComponent<Plain>();
    Left* aLeft = a->AddComponent<Left>();
    Right* aRight = a->AddComponent<Right>();
    GameObject* b = GameObject::Create("b");
    Right* bRight = b->AddComponent<Right>();
    Left* bLeft = b->AddComponent<Left>();
    Speaker* bSpeaker = b->AddComponent<Speaker>();
    // The derived transform takes the place of the ordinary one, so it must be found through
    // GetComponent<Transform> as well as through the transform field.
    GameObject* tall = GameObject::CreateWith<TallTransform>("tall");

    struct Case {
        const char* what;
        // Results are compared as bare addresses. Converting to void* keeps the address of the
        // base part that was returned, which is why the Talking row casts its expected pointer to
        // Talking* first: that part need not start where the Speaker does.
        std::function<const void*()> found;
        const void* expected;
    };
    const Case cases[] = {
        {"a derived type, the first one added", [&] { return a->GetComponent<Base>(); }, aLeft},
        {"a derived type on another object", [&] { return b->GetComponent<Base>(); }, bRight},
        {"the exact type", [&] { return a->GetComponent<Left>(); }, aLeft},
        {"the exact final type", [&] { return a->GetComponent<Right>(); }, aRight},
        {"the exact type, added later", [&] { return b->GetComponent<Left>(); }, bLeft},
        {"the base of everything", [&] { return a->GetComponent<Component>(); }, a->transform},
        {"a type the object lacks", [&] { return b->GetComponent<Plain>(); }, nullptr},
        {"one of a line the object lacks", [&] { return tall->GetComponent<Base>(); }, nullptr},
        {"beside its own line", [&] { return b->GetComponent<Talking>(); }, static_cast<Talking*>(bSpeaker)},
        {"the transform by its base", [&] { return tall->GetComponent<Transform>(); }, tall->transform},
        {"a derived transform it lacks", [&] { return a->GetComponent<TallTransform>(); }, nullptr},
        {"a plain component", [&] { return a->GetComponent<Plain>(); }, aPlain},
    };
    // Twice: the second round asks again what the first one learned of each type.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(c.found(), c.expected);
        }

    // The list keeps the order of addition too, and leaves out the transform and the Plain, which
    // are not Base.
    EXPECT_EQ(a->GetComponents<Base>(), (std::vector<Base*>{aLeft, aRight}));
    EXPECT_EQ(b->GetComponents<Base>(), (std::vector<Base*>{bRight, bLeft}));
}

TEST_F(ComponentLookup, AComponentBeingDestroyedIsNotFoundInTheSameFrame) {
    GameObject* go = GameObject::Create("go");
    Left* left = go->AddComponent<Left>();
    Right* right = go->AddComponent<Right>();
    // No frame runs between this call and the lookups, so they must skip the component on its own
    // state, without waiting for the deferred removal. Left was added first, so the lookup by Base
    // has to move on to Right.
    Destroy(left);
    EXPECT_EQ(go->GetComponent<Left>(), nullptr);
    EXPECT_EQ(go->GetComponent<Base>(), right);
    EXPECT_EQ(go->GetComponents<Base>(), std::vector<Base*>{right});
}

}  // namespace
