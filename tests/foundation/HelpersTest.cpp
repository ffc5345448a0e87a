/*
 * Checks small helpers for random picks, ranges, singletons, lists, devices, object trees, fades
 * and timed removal. Plain tests work on values or on worlds they make themselves, while those on
 * HelperWorld run frames so that coroutines and destruction can take effect. Some helpers read
 * process-wide state, namely the random generator, the wall clock, the device profile and the time
 * scale, so tests set it before use. Clock, profile and time scale are put back afterwards; the
 * generator is left as the last test set it.
 */
#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <list>
#include <set>
#include <stdexcept>

#include "engine/core/DeviceProfile.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "foundation/AutoDesactive.h"
#include "foundation/CUtils.h"
#include "foundation/RandomTools.h"
#include "foundation/Ranges.h"
#include "foundation/Singleton.h"
#include "foundation/TransformExtension.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

TEST(RandomTools, WeightedPicks) {
    RandomTools::Rand = std::make_unique<RandomTools::Generator>(7);
    const std::vector<std::string> three{"a", "b", "c"};
    const std::vector<std::string> one{"only"};
    for (int i = 0; i < 200; ++i) {
        // Weights go by position: with 0, 0 and 5 only "c" can be drawn, whatever the seed.
        EXPECT_EQ(RandomTools::PickRandomOne(three, {0, 0, 5}), "c");
        EXPECT_EQ(RandomTools::PickRandomOne(one, {1, 1}), "only")
            << "weights past the list fold onto its end";
    }
}

TEST(RandomTools, PickRandomGivesDistinctElementsAndOneFewerWhenAskedForAll) {
    RandomTools::Rand = std::make_unique<RandomTools::Generator>(3);
    const std::vector<int> four{1, 2, 3, 4};
    // The result is capped at one less than the list size: asking four elements for 4 or for 9
    // gives 3, while asking for 2 gives 2.
    for (auto [ask, expect] : {std::pair{4, 3}, std::pair{2, 2}, std::pair{9, 3}}) {
        auto got = RandomTools::PickRandom(four, ask);
        EXPECT_EQ(got.size(), static_cast<size_t>(expect));
        // A set drops repeats, so equal sizes mean that no element was picked twice.
        EXPECT_EQ(std::set<int>(got.begin(), got.end()).size(), got.size());
    }
}

TEST(RandomTools, SeededOnFirstUseFromTheLocalMillisecond) {
    // Without a generator, the next pick has to create and seed one.
    RandomTools::Rand.reset();
    WallClock::SetFixed(1772366400123, 60);
    int first = RandomTools::PickRandomIndex(1000000);
    // 1772366400123 ms ends in 123, the millisecond within its second, and that is the seed. A
    // generator made with it must draw the same first number.
    RandomTools::Generator expected(123);
    EXPECT_EQ(first, expected.Next(0, 1000000));
    // Without this, later tests would still see the fixed time.
    WallClock::UseSystemClock();
}

TEST(Ranges, ParseCompareAndContain) {
    FloatRange r = FloatRange::Parse("1.5-3");
    EXPECT_FLOAT_EQ(r.Min, 1.5f);
    EXPECT_FLOAT_EQ(r.Max, 3.f);
    // (2.25 - 1.5) / (3 - 1.5) = 0.75 / 1.5 = 0.5.
    EXPECT_FLOAT_EQ(r.Percent(2.25f), 0.5f);
    struct Case {
        const char* text;
        float min, max;
    };
    // Blanks and line ends around the numbers are ignored, and so is anything after a second dash:
    // "+1-2-9" is 1 to 2. The first dash separates the bounds, so "-3" has no lower bound and is
    // rejected below.
    const Case good[] = {
        {" 1.5 - 3 ", 1.5f, 3.f}, {"2-4\r\n", 2.f, 4.f}, {"+1-2-9", 1.f, 2.f}, {".5-5.", 0.5f, 5.f}};
    for (const Case& c : good) {
        FloatRange g = FloatRange::Parse(c.text);
        EXPECT_FLOAT_EQ(g.Min, c.min) << c.text;
        EXPECT_FLOAT_EQ(g.Max, c.max) << c.text;
    }
    // Infinities and NaN are spelt as numbers but are none: no range can be made of them.
    for (const char* bad :
         {"1.5", "a-3", "-3", "1.5-", "1-2x", "1 2-3", "inf-1", "1-infinity", "nan-nan", "0-NAN"})
        EXPECT_THROW(FloatRange::Parse(bad), std::invalid_argument) << bad;
    // Only Min is compared, with a small tolerance: the Max values 2 and 9 do not matter, a Min
    // difference of 0.00005 passes and one of 0.001 does not.
    EXPECT_TRUE(FloatRangeCompare{}.Equals({1.f, 2.f}, {1.00005f, 9.f}));
    EXPECT_FALSE(FloatRangeCompare{}.Equals({1.f, 2.f}, {1.001f, 2.f}));
    IntRange ir{2, 5};
    EXPECT_TRUE(ir.In(2));
    // Both ends belong to the range.
    EXPECT_TRUE(ir.In(5));
    EXPECT_FALSE(ir.In(6));
}

TEST(Ranges, PolarFromPointAndBack) {
    // The point (0, 2) seen from the origin has radius 2 and an angle of 90 degrees. ToVector2
    // gives the point back, while ToVector2Start gives the point at angle zero, (2, 0).
    Polar p({0.f, 0.f}, Vector2{0.f, 2.f});
    EXPECT_FLOAT_EQ(p.radius, 2.f);
    EXPECT_NEAR(p.angle, 90.f, 1e-4f);
    EXPECT_NEAR(p.ToVector2().x, 0.f, 1e-5f);
    EXPECT_NEAR(p.ToVector2().y, 2.f, 1e-5f);
    EXPECT_NEAR(p.ToVector2Start().x, 2.f, 1e-5f);
    EXPECT_NEAR(p.ToVector2Start().y, 0.f, 1e-5f);
}

namespace {
class Module {
public:
    int value = 0;

private:
    // The constructor is private, so Singleton must be a friend to build the object, and other
    // code cannot make one directly.
    friend class GGame::Singleton<Module>;
    Module() = default;
};
}  // namespace

TEST(Singleton, NeverCreatesByItselfAndCreateReplaces) {
    engine::World world;
    EXPECT_EQ(GGame::Singleton<Module>::Instance(), nullptr);
    Module* a = GGame::Singleton<Module>::Create();
    a->value = 4;
    Module* b = GGame::Singleton<Module>::Create();
    EXPECT_EQ(GGame::Singleton<Module>::Instance(), b);
    // A value of 0 rather than 4 shows that the second Create built a new object instead of
    // handing back the first.
    EXPECT_EQ(b->value, 0);
    GGame::Singleton<Module>::Destroy();
    EXPECT_EQ(GGame::Singleton<Module>::Instance(), nullptr);
}

TEST(Singleton, IsEachWorldsOwn) {
    // Held by pointer so that the world can be ended in the middle of the test.
    auto game = std::make_unique<engine::World>();
    GGame::Singleton<Module>::Create()->value = 1;
    {
        // While this inner world lives, Instance and Create work on it. When the block ends, the
        // outer world is current again and its value is still 1, not 2.
        engine::World check;
        EXPECT_EQ(GGame::Singleton<Module>::Instance(), nullptr) << "the other world's is not seen";
        GGame::Singleton<Module>::Create()->value = 2;
    }
    ASSERT_NE(GGame::Singleton<Module>::Instance(), nullptr);
    EXPECT_EQ(GGame::Singleton<Module>::Instance()->value, 1);
    game.reset();
    EXPECT_EQ(GGame::Singleton<Module>::Instance(), nullptr) << "gone with its world";
}

TEST(CUtils, NextAndPreviousWrap) {
    std::list<int> l{1, 2, 3};
    // From the last element Next goes on to the first, and Previous from the first goes to the
    // last.
    EXPECT_EQ(*CUtils::Next(l, std::prev(l.end())), 1);
    EXPECT_EQ(*CUtils::Previous(l, l.begin()), 3);
    EXPECT_EQ(*CUtils::Next(l, l.begin()), 2);
}

TEST(DeviceChecks, IphoneXAndIpad) {
    struct Case {
        const char* model;
        int w, h;
        bool iphoneX, ipad;
    };
    // A Pixel at 1125 x 2436 counts as an iPhone X, so that screen size is enough whatever the
    // model says, while 1080 x 2340 is not. The iPad check ignores case and leading spaces in the
    // model.
    const Case cases[] = {
        {"iPhone10,3", 1170, 2532, true, false}, {"Pixel", 1125, 2436, true, false},
        {"Pixel", 1080, 2340, false, false},     {"  iPad8,1 ", 1668, 2388, false, true},
        {"IPAD mini", 1536, 2048, false, true},  {"iPhone11,2", 1125, 2436, true, false},
    };
    // The profile is shared by the whole process, so it is saved here and put back after the loop.
    DeviceProfile saved = DeviceProfile::Current();
    for (const Case& c : cases) {
        DeviceProfile p;
        p.model = c.model;
        p.screenWidth = c.w;
        p.screenHeight = c.h;
        DeviceProfile::SetCurrent(p);
        EXPECT_EQ(DeviceUtil::IsIphoneXDevice(), c.iphoneX) << c.model;
        EXPECT_EQ(CUtils::IsIpad(), c.ipad) << c.model;
    }
    DeviceProfile::SetCurrent(saved);
}

class HelperWorld : public testing_support::WorldFixture {};

TEST_F(HelperWorld, TraversalVisitsRootFirstAndLastChildBeforeFirst) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform);
    GameObject::Create("a1", a->transform);
    GameObject::Create("b", root->transform);
    std::vector<std::string> names;
    for (GameObject* go : CUtils::GetAllObjects(root)) names.push_back(go->name);
    // Siblings come out in reverse, as from a stack: b is visited before a, and a1 follows its
    // parent. Callers must not expect the order of creation.
    EXPECT_EQ(names, (std::vector<std::string>{"root", "b", "a", "a1"}));
    // The count includes the root itself: root, a, a1 and b.
    EXPECT_EQ(TransformExtension::GetAllChildren(root->transform).size(), 4u);
    TransformExtension::DestroyChildren(root->transform);
    // The child count is read only after a frame has run, so that the destruction has taken
    // effect.
    RunFrames(1);
    EXPECT_EQ(root->transform->childCount(), 0);
}

TEST_F(HelperWorld, AddChildFromPrefabKeepsLocalValues) {
    Templates::Register("test.prop", [](Transform* parent) {
        GameObject* go = GameObject::Create("prop", parent);
        go->transform->SetLocalPosition({1.f, 2.f, 3.f});
        return go;
    });
    GameObject* holder = GameObject::Create("holder");
    holder->transform->SetLocalPosition({10.f, 0.f, 0.f});
    Transform* t = TransformExtension::AddChildFromPrefab(holder->transform, "test.prop", "named");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->parent(), holder->transform);
    // The holder sits at x = 10, so keeping the world position instead would have given a local x
    // of -9.
    EXPECT_EQ(t->localPosition(), (Vector3{1.f, 2.f, 3.f}));
    EXPECT_EQ(t->gameObject->name, "named");
    // An unknown template name gives null, which callers have to check.
    EXPECT_EQ(TransformExtension::AddChildFromPrefab(holder->transform, "no.such"), nullptr);
}

TEST_F(HelperWorld, FadeReachesTargetAfterDuration) {
    GameObject* go = GameObject::Create("panel");
    auto* group = go->AddComponent<CanvasGroup>();
    // Serves only as a component to run the coroutine on; its own timer is never started here.
    auto* host = go->AddComponent<AutoDesactive>();
    group->alpha = 0.f;
    host->StartCoroutine(CUtils::FadeIn(group, 1.f, 0.5f));
    RunFrames(15);
    // 15 frames are half of the 0.5 s fade. One frame moves alpha by about 0.033, so the tolerance
    // allows for being one frame off.
    EXPECT_NEAR(group->alpha, 0.5f, 0.04f);
    // Makes 31 frames in all, one more than the fade needs, after which alpha must be exactly at
    // the target.
    RunFrames(16);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
}

TEST_F(HelperWorld, AutoDesactiveDestroysAfterDelayOnGameOrRealTime) {
    for (bool ignore : {false, true}) {
        Time::SetTimeScale(0.5f);
        GameObject* go = GameObject::Create("fx");
        auto* a = go->AddComponent<AutoDesactive>();
        a->IgnoreTimeScale = ignore;
        Ref<GameObject> ref = go;
        a->Init();
        // At half speed 1.05 real seconds are only 0.525 s of game time, so just the object that
        // ignores the time scale is gone. The second run brings game time to 1.05 s, past the
        // delay of 1 s.
        RunSeconds(1.05);
        EXPECT_EQ(static_cast<bool>(ref), !ignore)
            << "real time ends at 1 s; game time at half speed needs 2 s";
        RunSeconds(1.05);
        EXPECT_FALSE(ref);
        Time::SetTimeScale(1.f);
    }
    GameObject* hidden = GameObject::Create("hidden");
    // Init is not called here, so it is the hiding and not the timer that removes the object.
    hidden->AddComponent<AutoDesactive>()->DismissWhenInvisible = true;
    Ref<GameObject> h = hidden;
    hidden->SetActive(false);
    RunFrames(1);
    EXPECT_FALSE(h);
}

TEST_F(HelperWorld, AutoDesactiveIsDismissedByHidingNotBySwitchingItOff) {
    GameObject* parent = GameObject::Create("panel");
    GameObject* go = GameObject::Create("fx", parent->transform);
    auto* a = go->AddComponent<AutoDesactive>();
    a->DismissWhenInvisible = true;
    Ref<GameObject> ref = go;
    // Disabling the component alone leaves its object active, so it must not count as becoming
    // invisible.
    a->SetEnabled(false);
    RunFrames(1);
    ASSERT_TRUE(ref) << "the object is still shown";
    a->SetEnabled(true);
    // The object's own active flag is untouched; losing visibility through an ancestor is enough
    // to dismiss it.
    parent->SetActive(false);  // hidden through its parent
    RunFrames(1);
    EXPECT_FALSE(ref);
}
