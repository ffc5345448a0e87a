// Two worlds in one process: each sees its own objects, handles and services, whichever runs a frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/BuildSettings.h"
#include "engine/core/Component.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/WorldInstance.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::World;

struct Counter : engine::Behaviour {
    // Declared once but kept per world: a read answers for the world that is current at that
    // moment, not for the last Counter that woke.
    static inline engine::WorldInstance<Counter> Instance;
    int updates = 0;
    void Awake() override { Instance = this; }
    void Update() override { ++updates; }
};

// A plain struct is enough for a service. Each world makes its own on first use, so the names set
// below do not overwrite each other.
struct Tally {
    std::string name;
};

TEST(WorldsTest, EachWorldSeesOnlyItsOwnObjectsServicesAndInstances) {
    engine::LogCapture log;
    // Held by pointer so that the test can choose the order in which the worlds end. Making a
    // world also makes it current, and Create puts objects there.
    auto game = std::make_unique<World>();
    Ref<Counter> inGame = GameObject::Create("game")->AddComponent<Counter>();
    game->Service<Tally>().name = "game";

    auto check = std::make_unique<World>();  // now current
    Ref<Counter> inCheck = GameObject::Create("check")->AddComponent<Counter>();
    check->Service<Tally>().name = "check";

    EXPECT_EQ(Counter::Instance.get(), inCheck.get());
    EXPECT_EQ(World::Current().Service<Tally>().name, "check");
    // A frame runs in its own world, even while another is current.
    game->RunFrames(3);
    EXPECT_EQ(&World::Current(), check.get());
    check->RunFrames(1);
    // One update, not four: the three frames of the game world did not reach this object.
    EXPECT_EQ(inCheck->updates, 1);
    {
        // Makes the game world current until the closing brace, after which the check world is
        // current again.
        World::Scope use(*game);
        EXPECT_EQ(Counter::Instance->updates, 3);
        EXPECT_EQ(Counter::Instance.get(), inGame.get());
        EXPECT_EQ(World::Current().Service<Tally>().name, "game");
        EXPECT_EQ(World::Current().FindObjectOfType<Counter>(), inGame.get());
    }
    EXPECT_EQ(Counter::Instance.get(), inCheck.get());

    // Dropped out of order, the game world leaves the check world current and whole.
    game.reset();
    EXPECT_EQ(&World::Current(), check.get());
    EXPECT_EQ(Counter::Instance.get(), inCheck.get());
    check->RunFrames(1);
    EXPECT_EQ(inCheck->updates, 2);
    check.reset();
    EXPECT_EQ(World::CurrentOrNull(), nullptr);
    EXPECT_EQ(Counter::Instance.get(), nullptr) << "the instance went with its world";
    // Each handle above was read while its own world was current, so no misuse may have been
    // logged.
    EXPECT_FALSE(log.Contains("handle of"));
}

TEST(WorldsTest, AHandleOfAnotherWorldReadsEmptyAndIsReported) {
    engine::LogCapture log;
    World first;
    Ref<GameObject> mine = GameObject::Create("mine");
    Ref<GameObject> theirs;
    {
        World second;
        theirs = GameObject::Create("theirs");
        ASSERT_TRUE(theirs);
        EXPECT_FALSE(mine) << "an object of the first world seen from the second";
        // Declared after second, so it ends first and hands the current place back before that
        // world is destroyed.
        World::Scope use(first);
        EXPECT_TRUE(mine);
        EXPECT_FALSE(theirs);
    }
    EXPECT_TRUE(mine);
    EXPECT_FALSE(theirs) << "a handle of a world that is gone";
    // A new world made at the same index never answers the old handles.
    World third;
    // Gives the new world an object that an old handle could match if it were compared by position
    // alone.
    GameObject::Create("new");
    EXPECT_FALSE(theirs);
    EXPECT_FALSE(mine);
    EXPECT_FALSE(Ref<GameObject>()) << "an empty handle is nobody's";
#ifndef NDEBUG
    // Three reads count here: mine from second, theirs from first, and mine from third. The two
    // reads of theirs after its world ended are counted apart, and the empty handle is not
    // reported at all.
    EXPECT_EQ(log.Count("handle of another world"), 3u);
    EXPECT_EQ(log.Count("handle of a world that is gone"), 2u);
#endif
}

TEST(WorldsTest, ServicesGoWithTheWorldAfterItsObjectsInReverseOrder) {
    // Static because the local structs below cannot use an ordinary local of the test. It is
    // cleared since it keeps its text if the test is run again in one process.
    static std::string order;
    order.clear();
    struct First {
        ~First() { order += "first "; }
    };
    struct Second {
        ~Second() { order += "second "; }
    };
    struct Reader : engine::Behaviour {
        // Asks for a service while the world is being torn down. If services went before objects,
        // nothing would be found and "late" would be written.
        void OnDestroy() override { order += World::Current().FindService<First>() ? "object " : "late "; }
    };
    {
        World w;
        // The services are made in this order and must end in the opposite one, so one made later
        // may still lean on an earlier one as it goes.
        w.Service<First>();
        w.Service<Second>();
        GameObject::Create("reader")->AddComponent<Reader>();
    }
    EXPECT_EQ(order, "object second first ");
}

TEST(WorldsTest, DeviceSettingsAndStoreStartFromTheMakingWorldAndStayEachWorldsOwn) {
    // Without a world, the settings below are read and written as launch values. A world left over
    // from another test would take them instead.
    ASSERT_EQ(World::CurrentOrNull(), nullptr);
    // Kept so that the last line can put it back, because launch values outlast this test.
    const engine::DeviceProfile launched = engine::DeviceProfile::Current();
    auto store = engine::MakeMemoryPrefs();
    engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named("iphone"));  // the launch
    engine::PlayerPrefs::SetStore(store.get());
    {
        World game;
        EXPECT_EQ(engine::DeviceProfile::Current().profileName, "iphone");
        engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named("ipad"));
        // LoadText returns an empty string when the text was accepted. Nested keys are then read
        // with dots, as "a.b".
        ASSERT_EQ(engine::BuildSettings::Current().LoadText(R"({"a": {"b": "game"}})", "test"), "");
        {
            World check;  // made in the game: the same device, build and store, as copies
            EXPECT_EQ(engine::DeviceProfile::Current().profileName, "ipad");
            EXPECT_EQ(engine::BuildSettings::Current().GetString("a.b"), "game");
            EXPECT_EQ(engine::PlayerPrefs::Store(), store.get());
            engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named("android"));
            ASSERT_EQ(engine::BuildSettings::Current().LoadText(R"({"a": {"b": "check"}})", "test"), "");
            // Clears the store for the check world alone. The game world must still hold its own
            // pointer afterwards.
            engine::PlayerPrefs::SetStore(nullptr);
        }
        EXPECT_EQ(engine::DeviceProfile::Current().profileName, "ipad");
        EXPECT_EQ(engine::BuildSettings::Current().GetString("a.b"), "game");
        EXPECT_EQ(engine::PlayerPrefs::Store(), store.get());
    }
    EXPECT_EQ(engine::DeviceProfile::Current().profileName, "iphone") << "the launch value is untouched";
    // The text was loaded while the game world was current, so nothing of it may reach the launch
    // settings.
    EXPECT_FALSE(engine::BuildSettings::Current().Has("a.b"));
    // The store belongs to a local pointer and dies at the end of the test, so the launch setting
    // must let go of it first.
    engine::PlayerPrefs::SetStore(nullptr);
    engine::DeviceProfile::SetCurrent(launched);
}

}  // namespace
