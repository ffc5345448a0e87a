// The launch scene: half a second and two frames, the main scene, and half a second and two frames
// more before the launch object goes.
#include <gtest/gtest.h>

#include "game/GamePlay.h"
#include "tests/game/GameFixture.h"
#include "ui/Launch.h"

using testing_support::GameFixture;

class LaunchScene : public GameFixture {};

TEST_F(LaunchScene, LoadsTheMainSceneAndThenRemovesItself) {
    engine::SceneManager::LoadScene("Launch");
    Step(1);  // the launch scene is in place; its component starts in the next frame
    ASSERT_TRUE(Launch::Instance);
    int frame = 1, loaded = -1, gone = -1;
    while (frame < 120 && gone < 0) {
        Step(1);
        ++frame;
        if (loaded < 0 && gp()) loaded = frame;
        if (gone < 0 && !Launch::Instance) gone = frame;
    }
    // Started in frame 2: 0.5 s (30 frames), two frames, then the load takes effect at that frame's end.
    EXPECT_EQ(loaded, 2 + 30 + 2);
    EXPECT_EQ(gone, loaded + 2 + 30);
    EXPECT_EQ(engine::FindObjectOfType<Launch>(true), nullptr);
    EXPECT_EQ(gp()->GameState, GameState::Gaming) << "the main scene opens straight into a level";
}

TEST_F(LaunchScene, ItsBarFillsOverTheWaitBeforeTheMainScene) {
    engine::SceneManager::LoadScene("Launch");
    Step(1);
    ASSERT_TRUE(Launch::Instance);
    engine::Image* bar = Launch::Instance->Progress.get();
    ASSERT_NE(bar, nullptr);
    float last = bar->fillAmount();
    EXPECT_EQ(last, 0.f);
    // Each tenth of a second of the wait shows more of it, until it is full as the scene changes.
    for (int tenth = 1; tenth <= 5; ++tenth) {
        Step(6);
        EXPECT_GT(bar->fillAmount(), last) << tenth;
        last = bar->fillAmount();
    }
    EXPECT_NEAR(last, 1.f, 0.05f);
}

TEST_F(LaunchScene, ASecondLaunchComponentRemovesItself) {
    engine::SceneManager::LoadScene("Launch");
    Step(1);
    Launch* first = Launch::Instance.get();
    engine::GameObject::Create("Launch2")->AddComponent<Launch>();
    Step(1);
    EXPECT_EQ(Launch::Instance.get(), first);
    EXPECT_EQ(engine::FindObjectOfType<Launch>(), first);
}
