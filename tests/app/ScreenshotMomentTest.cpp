// When --screenshot-on takes its picture: counted from the frame a screen of the named class is first
// switched on, however it came, or from the first start of a named flow state.
#include <gtest/gtest.h>

#include <optional>

#include "app/Autoplay.h"
#include "app/ScreenshotMoment.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "tests/support/WorldFixture.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/SuccScreen.h"

namespace {

namespace shots {
class Popup : public engine::Behaviour {};
class BigPopup : public Popup {};
// Switches its target on from inside its Update, at a chosen frame, as a screen manager does.
class Shower : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target;
    int at = 0;

protected:
    void Update() override {
        if (--at == 0)
            if (engine::GameObject* go = target.get()) go->SetActive(true);
    }
};
}  // namespace shots

class ScreenshotMomentTest : public testing_support::WorldFixture {
protected:
    // Frames after which FrameDone first said yes, or none within the limit; it must say yes once.
    std::optional<int> FramesUntilDue(app::ScreenshotMoment& moment, int limit) {
        std::optional<int> due;
        for (int f = 1; f <= limit; ++f) {
            RunFrames(1);
            if (moment.FrameDone()) {
                EXPECT_FALSE(due) << "due twice, at " << *due << " and " << f;
                if (!due) due = f;
            }
        }
        return due;
    }
};

TEST_F(ScreenshotMomentTest, ClassNamesAreTheNamesWrittenInCode) {
    EXPECT_EQ(app::ScreenshotMoment::ClassName(typeid(SuccScreen)), "SuccScreen");
    EXPECT_EQ(app::ScreenshotMoment::ClassName(typeid(shots::BigPopup)), "BigPopup");
}

TEST_F(ScreenshotMomentTest, CountsTheDelayFromTheFrameTheNamedClassIsFirstSwitchedOn) {
    struct Case {
        const char* screen;
        int delay;
        std::optional<int> due;  // frames run until the picture, the popup being shown in frame 5
    };
    const Case cases[] = {
        {"Popup", 0, 5},
        {"Popup", 3, 8},
        // The name is the class the object is made of, not a base of it.
        {"BigPopup", 3, std::nullopt},
        {"Shower", 2, 3},
        {"Nothing", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " after " + std::to_string(c.delay));
        app::ScreenshotMoment moment(c.screen, c.delay);
        moment.Watch(world());
        engine::GameObject* popup = engine::GameObject::Create("popup");
        popup->SetActive(false);
        popup->AddComponent<shots::Popup>();
        auto* shower = engine::GameObject::Create("shower")->AddComponent<shots::Shower>();
        shower->target = popup;
        shower->at = 5;
        EXPECT_EQ(FramesUntilDue(moment, 20), c.due);
        // Shown again later, it starts nothing new.
        popup->SetActive(false);
        popup->SetActive(true);
        EXPECT_EQ(FramesUntilDue(moment, 20), std::nullopt);
        moment.Unwatch(world());
        engine::Destroy(popup);
        engine::Destroy(shower->gameObject);
        RunFrames(1);
    }
}

TEST_F(ScreenshotMomentTest, AScenesNameCountsFromItsFirstLoadOnTop) {
    engine::SceneManager::RegisterScene("test.Reward",
                                        [](engine::Scene&) { engine::GameObject::Create("reward"); });
    app::ScreenshotMoment moment("test.Reward", 2);
    moment.Watch(world());
    RunFrames(3);
    EXPECT_FALSE(moment.shown());
    engine::SceneManager::LoadScene("test.Reward", engine::LoadSceneMode::Additive);
    EXPECT_EQ(FramesUntilDue(moment, 10), 3) << "loaded at the end of the first frame, then two more";
    moment.Unwatch(world());
}

TEST_F(ScreenshotMomentTest, AScreenGoneBeforeItsPictureLeavesTheCountToTheNextOne) {
    app::ScreenshotMoment moment("Popup", 3);
    moment.Watch(world());
    // Made and removed in one frame, as the game's start does with its settings screen.
    engine::GameObject* brief = engine::GameObject::Create("brief");
    brief->AddComponent<shots::Popup>();
    engine::Destroy(brief);
    EXPECT_EQ(FramesUntilDue(moment, 10), std::nullopt);
    engine::GameObject* popup = engine::GameObject::Create("popup");
    popup->AddComponent<shots::Popup>();
    // Hidden before its picture: the same.
    RunFrames(1);
    popup->SetActive(false);
    EXPECT_EQ(FramesUntilDue(moment, 10), std::nullopt);
    popup->SetActive(true);  // between frames: the next frame is the one it shows in
    EXPECT_EQ(FramesUntilDue(moment, 10), 4);
    moment.Unwatch(world());
}

class ScreenshotMomentInPlay : public testing_support::ScreensFixture {};

TEST_F(ScreenshotMomentInPlay, ASuccessScreenAndTheStateOfPlayAreSeenWhilePlaying) {
    app::AutoplayOptions o;
    o.levels = 1;
    o.mistakes = 0.0;
    app::AutoplayBot bot(o);
    app::ScreenshotMoment succ("SuccScreen", 40), gaming("Gaming", 10);
    succ.Watch(world());
    engine::SceneManager::LoadScene("Main");
    int succDue = 0, gamingDue = 0, succSince = 0;
    for (int f = 0; f < 240 * 60 && succDue == 0; ++f) {
        bot.Tick();
        Step(1);
        if (SuccScreen::Instance && succSince == 0) succSince = f;
        if (succ.FrameDone()) succDue = f;
        if (gaming.FrameDone()) {
            gamingDue = f;
            EXPECT_EQ(gp()->GameState, GameState::Gaming);
            EXPECT_NE(level(), nullptr);
        }
    }
    succ.Unwatch(world());
    ASSERT_GT(succDue, 0) << "the success screen was never shown";
    EXPECT_EQ(succDue - succSince, 40);
    EXPECT_NE(SuccScreen::Instance.get(), nullptr) << "the screen is still up when the picture is due";
    EXPECT_GT(gamingDue, 0);
    EXPECT_LT(gamingDue, succSince);
}

}  // namespace
