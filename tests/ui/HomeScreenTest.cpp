// The home screen and the settings, tapped through the UI event system: the sound and vibration
// switches (on the settings screen and as stand-alone buttons), the settings across a relaunch, the
// level list with its pages and markers, and playing a level again from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/CameraTransition.h"
#include "game/HomeCameraBlend.h"
#include "sdk/android/AndroidJava.h"
#include "services/Vibrator.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/FailScreen.h"
#include "ui/GameScreen.h"
#include "ui/LevelItem.h"
#include "ui/MainScreen.h"
#include "ui/ReviveScreen.h"
#include "ui/SettingScreen.h"
#include "ui/SuccScreen.h"

using namespace testing_support;

namespace {

// Plays through the home screen and the settings, mostly by taps, and checks what the user's
// settings, the listener, the icons, the level and the cameras show afterwards. A test starts the
// game with StartMain and reaches the hall through the HUD's back button or EnterHallState; the
// helpers then find switches, knobs and level items on the screen that is up. The settings screen
// is looked up afresh at each opening, because closing it removes the object. The recorded Android
// calls live outside the fixture, so they are cleared both before and after each test.
class HomeAndSettings : public ScreensFixture {
protected:
    HomeAndSettings() { android_bridge::ClearRecorded(); }
    ~HomeAndSettings() override { android_bridge::ClearRecorded(); }

    GameScreen* hud() { return ui()->GameScreen.get(); }
    MainScreen* home() { return ui()->MainScreen.get(); }
    static User& user() { return GGame::Game::User(); }

    // Works from the HUD and from the home screen, as both have a button of that name. The frame
    // after the tap lets the new screen come up; the result is null if none did.
    SettingScreen* OpenSettings(engine::Component* from) {
        Tap(Find(from, "BtnSetting"));
        Step(1);
        return engine::FindObjectOfType<SettingScreen>();
    }
    void CloseSettings(SettingScreen* s) {
        Tap(FindDeep(s, "BtnClose"));
        Step(1);
    }
    // The switch of a row: its knob sits right for on, left for off.
    engine::GameObject* Switch(SettingScreen* s, const char* row) {
        // Both rows call their switch by the same name, so the row has to be found first and the
        // switch below it.
        return Find(FindDeep(s, row)->transform, "Switch");
    }
    // Measured from the knob's anchor: 50 at rest for on, -50 at rest for off, and a value between
    // them while it slides.
    float Knob(SettingScreen* s, const char* row) {
        engine::GameObject* knob = Find(Switch(s, row)->transform, "Knob");
        return static_cast<engine::RectTransform*>(knob->transform)->anchoredPosition.x;
    }
    void GoHome() {
        Tap(Find(hud(), "BtnBack"));
        Step(1);
    }
    // Plain pointers in the order of the screen's own list, so element 0 carries the first level
    // of the page shown and element i the level i further on.
    std::vector<LevelItem*> Items() {
        std::vector<LevelItem*> out;
        for (auto& ref : home()->Items) out.push_back(ref.get());
        return out;
    }
    // An empty reference counts as not shown, so an arrow or marker that is absent passes as
    // hidden.
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
};

TEST_F(HomeAndSettings, SoundIsOnAgainAtTheNextLaunchWhileVibrationKeepsItsValue) {
    StartMain();
    SettingScreen* settings = OpenSettings(hud());
    ASSERT_NE(settings, nullptr);
    Step(2);
    EXPECT_GT(Knob(settings, "Sound"), 0.f);
    EXPECT_GT(Knob(settings, "Vibrator"), 0.f);
    Tap(Switch(settings, "Sound"));
    Tap(Switch(settings, "Vibrator"));
    Step(15);  // the switches slide over
    EXPECT_FALSE(user().SoundEnable.Value());
    EXPECT_FALSE(user().VibratorEnable.Value());
    EXPECT_EQ(engine::AudioListener::volume(), 0.f);
    EXPECT_LT(Knob(settings, "Sound"), 0.f);
    EXPECT_LT(Knob(settings, "Vibrator"), 0.f);
    EXPECT_EQ(settings->SoundImage->sprite, settings->SoundOffSprite);
    EXPECT_EQ(settings->VibratorImage->sprite, settings->VibratorOffSprite);
    CloseSettings(settings);

    // The listener stays silent into the next launch, as the process would start over.
    RelaunchMain();
    EXPECT_TRUE(user().SoundEnable.Value());
    // The fallback of -1 tells a missing key from a stored value: 1 means the launch has written
    // sound back as on, and the 0 below means vibration was kept as off.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SoundEnable", -1), 1);
    EXPECT_EQ(engine::AudioListener::volume(), 1.f);
    EXPECT_FALSE(user().VibratorEnable.Value());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("VibratorEnable", -1), 0);
    Vibrator::VibratorMedium();
    Step(1);
    EXPECT_TRUE(android_bridge::Recorded().vibrations.empty()) << "the haptics read the kept setting";

    // The next settings screen opens with each switch at rest in its state.
    settings = OpenSettings(hud());
    Step(1);
    // Exact values after so few frames: a knob that still had to slide in from the other side
    // would not have arrived yet.
    EXPECT_FLOAT_EQ(Knob(settings, "Sound"), 50.f);
    EXPECT_FLOAT_EQ(Knob(settings, "Vibrator"), -50.f);
    EXPECT_EQ(settings->SoundImage->sprite, settings->SoundOnSprite);
    EXPECT_EQ(settings->VibratorImage->sprite, settings->VibratorOffSprite);
}

TEST_F(HomeAndSettings, SoundSwitchesFlipOnlyFromAVolumeOfExactlyZeroOrOne) {
    StartMain();
    GoHome();
    struct Case {
        float volume;
        bool setting;
        float volumeAfter;
        bool settingAfter;
    };
    // Between 0 and 1 the setting stays, and the volume is set from it again.
    const Case cases[] = {
        {1.f, true, 0.f, false}, {0.f, false, 1.f, true}, {0.5f, true, 1.f, true}, {0.5f, false, 0.f, false}};
    // Eight rounds, four cases on each of the two switches. The settings screen is opened from
    // home, so both variants run over the same home screen.
    for (bool onSettingsScreen : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(onSettingsScreen ? "settings screen" : "home's sound button") +
                         ", volume " + std::to_string(c.volume) + (c.setting ? " on" : " off"));
            SettingScreen* settings = onSettingsScreen ? OpenSettings(home()) : nullptr;
            // The setting first, then the volume: whatever a change of the setting does to the
            // volume is overwritten, so a pair that does not match, such as 0.5 with off, is
            // really in place at the tap.
            user().SoundEnable.SetValue(c.setting);
            engine::AudioListener::SetVolume(c.volume);
            // The counts run on through all rounds, so each round compares with its own start.
            // They are taken once the settings are open, which keeps the click of the opening
            // button out of the difference.
            const int events = EventCount("homepage:set:sound"), clicks = Played("Button_01");
            Tap(onSettingsScreen ? Switch(settings, "Sound") : Find(home(), "BtnSound"));
            EXPECT_EQ(engine::AudioListener::volume(), c.volumeAfter);
            EXPECT_EQ(user().SoundEnable.Value(), c.settingAfter);
            // Only the settings screen reports the switch and clicks.
            EXPECT_EQ(EventCount("homepage:set:sound") - events, onSettingsScreen ? 1 : 0);
            EXPECT_EQ(Played("Button_01") - clicks, onSettingsScreen ? 1 : 0);
            auto* icon =
                onSettingsScreen
                    ? settings->SoundImage.get()
                    : Find(Find(home(), "BtnSound")->transform, "Icon")->GetComponent<engine::Image>();
            // The icon goes by the setting after the tap, not by the volume before it: 0.5 with
            // the setting on still shows sound as on.
            EXPECT_EQ(icon->sprite, c.settingAfter ? "Home/SoundOn" : "Home/SoundOff");
            // Closed in each round, so the next one finds the home screen uncovered and opens a
            // new settings screen.
            if (settings) CloseSettings(settings);
        }
    }
}

TEST_F(HomeAndSettings, VibrationSwitchesFlipTheSettingAndOnlyTheSettingsScreenReportsIt) {
    StartMain();
    GoHome();
    engine::GameObject* button = Find(home(), "BtnVibrator");
    auto* icon = Find(button->transform, "Icon")->GetComponent<engine::Image>();
    // Vibration is on at the start, so two taps take it off and on again, and the settings screen
    // below begins from on as well.
    for (bool expect : {false, true}) {
        Tap(button);
        EXPECT_EQ(user().VibratorEnable.Value(), expect);
        EXPECT_EQ(icon->sprite, expect ? "Home/VibrateOn" : "Home/VibrateOff");
    }
    SettingScreen* settings = OpenSettings(home());
    for (bool expect : {false, true}) {
        Tap(Switch(settings, "Vibrator"));
        EXPECT_EQ(user().VibratorEnable.Value(), expect);
        EXPECT_EQ(settings->VibratorImage->sprite,
                  expect ? settings->VibratorOnSprite : settings->VibratorOffSprite);
    }
    // Four flips in all, but the two made with the home screen's button leave no event.
    EXPECT_EQ(EventCount("homepage:set:vibrate"), 2);
}

TEST_F(HomeAndSettings, TheHomeScreensSwitchIconsFollowTheSettingsScreenOpenedOverIt) {
    StartMain();
    GoHome();
    struct Case {
        const char* button;
        const char* row;
        // A reference, so each check reads the live setting and not a copy made before the taps.
        BoolAttrValue& setting;
        const char* on;
        const char* off;
    };
    const Case cases[] = {
        {"BtnSound", "Sound", user().SoundEnable, "Home/SoundOn", "Home/SoundOff"},
        {"BtnVibrator", "Vibrator", user().VibratorEnable, "Home/VibrateOn", "Home/VibrateOff"}};
    for (const Case& c : cases) {
        auto* icon = Find(Find(home(), c.button)->transform, "Icon")->GetComponent<engine::Image>();
        // Two flips show the icon following in both directions and leave the setting as it was
        // found.
        for (int flip = 0; flip < 2; ++flip) {
            SettingScreen* settings = OpenSettings(home());
            Tap(Switch(settings, c.row));
            // Seen through the settings' backdrop, and once they are closed.
            EXPECT_EQ(icon->sprite, c.setting.Value() ? c.on : c.off) << c.button << " flip " << flip;
            CloseSettings(settings);
            StepSeconds(0.5);
            EXPECT_EQ(icon->sprite, c.setting.Value() ? c.on : c.off) << c.button << " flip " << flip;
        }
    }
}

TEST_F(HomeAndSettings, GameTimeStandsStillWhileTheSettingsAreOpen) {
    StartMain();
    PoseTo(0.5f);  // the walls are coming
    SettingScreen* settings = OpenSettings(hud());
    const float z = level()->transform->position().z;
    StepSeconds(1.0);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_EQ(level()->transform->position().z, z);
    // The switch still slides on real time.
    Tap(Switch(settings, "Sound"));
    Step(15);
    EXPECT_FLOAT_EQ(Knob(settings, "Sound"), -50.f);
    CloseSettings(settings);
    // CloseSettings steps a single frame after its tap, and the scale has to be back by then.
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    StepSeconds(0.2);
    EXPECT_LT(level()->transform->position().z, z);
}

TEST_F(HomeAndSettings, TheHomeScreenHoldsTheRunItCoversAndPlayStartsTheNewestLevelAfresh) {
    user().SetLevelNum(4);
    StartMain();
    PoseTo(0.3f);
    ASSERT_TRUE(gp()->gamestart);
    // Kept to tell the level that play starts from the one that was left, although both have the
    // number 4.
    const ::Level* left = level();
    GoHome();
    EXPECT_EQ(gp()->GameState, GameState::Hall);
    EXPECT_TRUE(home()->gameObject->activeSelf());
    EXPECT_FALSE(hud()->gameObject->activeSelf());
    // Read once the home screen is up, so the frames of the tap on the back button do not count.
    // The run had already started by then, so walls that stand still afterwards are held by the
    // hall and not by a run waiting for its first press.
    const float z = level()->transform->position().z;
    const float pose = figure()->num;
    // A drag across the home screen's free space moves neither the figure nor the walls.
    pointer.Press(540.f, 1000.f);
    Step(1);
    pointer.MoveTo(840.f, 1000.f);
    Step(1);
    pointer.Release();
    StepSeconds(1.0);
    EXPECT_EQ(level()->transform->position().z, z);
    EXPECT_EQ(figure()->num, pose);
    EXPECT_EQ(gp()->GameState, GameState::Hall);

    Tap(Find(home(), "BtnPlay"));
    Step(3);
    EXPECT_EQ(gp()->GameState, GameState::Gaming);
    EXPECT_NE(level(), left);
    EXPECT_EQ(gp()->CurrentLevel, 4);
    EXPECT_EQ(gp()->ReplayLevel, 0);
    EXPECT_FALSE(home()->gameObject->activeSelf());
    EXPECT_TRUE(hud()->guide1->activeSelf()) << "waiting for the first press";
}

TEST_F(HomeAndSettings, TheLevelListMarksPassedNewestAndLockedLevelsPageByPage) {
    struct Item {
        int32_t level;
        const char* marker;  // "unlock", "new", "lock"
    };
    struct Case {
        int32_t newest;
        // Taps of the page arrows before looking: -1 back, +1 on.
        std::vector<int> pages;
        int32_t first;
        bool prev, next;
    };
    // A page holds twelve levels and the list opens on the page of the newest: 12 is the last
    // level of the first page, 13 opens the second, and 30 opens the third, which begins at 25.
    // Two taps back from there reach 1. In the last case the list opens at 13, goes back to 1, on
    // to 13, and the second tap on changes nothing because no page follows.
    const Case cases[] = {
        {5, {}, 1, false, false},          {12, {}, 1, false, false},      {13, {}, 13, true, false},
        {14, {-1}, 1, false, true},        {30, {-1, -1}, 1, false, true}, {30, {-1, 1}, 25, true, false},
        {14, {-1, 1, 1}, 13, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("newest " + std::to_string(c.newest) + ", " + std::to_string(c.pages.size()) +
                     " page taps");
        user().SetLevelNum(c.newest);
        // Started once, in the first case; the later ones go back to the hall of the same game
        // with another newest level.
        if (!gp()) StartMain();
        gp()->EnterHallState();
        Tap(Find(home(), "BtnLevels"));
        // The last tap of the last case goes to an arrow that is hidden by then and must have no
        // effect.
        for (int p : c.pages) Tap(p < 0 ? home()->BtnPrevPage.get() : home()->BtnNextPage.get());
        ASSERT_TRUE(home()->LevelList->activeSelf());
        // Worked out for the text checked next: a page that begins at 25 reads 24 - 35, and the
        // first page reads 1 - 11, because the lower number is lifted from 0 to 1.
        EXPECT_EQ(home()->FirstLevelShown(), c.first);
        // The numbers the HUD names the levels by: one less, and the first level is the tutorial.
        EXPECT_EQ(home()->PageText->text,
                  std::to_string(std::max(c.first - 1, 1)) + " - " + std::to_string(c.first + 10));
        EXPECT_EQ(Shown(home()->BtnPrevPage), c.prev);
        EXPECT_EQ(Shown(home()->BtnNextPage), c.next);
        const std::vector<LevelItem*> items = Items();
        // A page is filled to the end even beyond the newest level: with 5 as the newest, the
        // items for 6 to 12 are there and locked.
        ASSERT_EQ(items.size(), 12u);
        for (size_t i = 0; i < items.size(); ++i) {
            LevelItem* item = items[i];
            const int32_t lv = c.first + static_cast<int32_t>(i);
            SCOPED_TRACE(lv);
            EXPECT_EQ(item->level(), lv);
            EXPECT_EQ(item->LevelText->text, lv == 1 ? "TUTORIAL" : std::to_string(lv - 1));
            EXPECT_EQ(item->LevelText->color,
                      lv > c.newest ? item->LevelTextColorLock : item->LevelTextColorUnlock);
            // Below, equal to and above the newest exclude one another, so these three checks
            // together demand exactly one marker on each item.
            EXPECT_EQ(Shown(item->UnlockStatus), lv < c.newest);
            EXPECT_EQ(Shown(item->NewStatus), lv == c.newest);
            EXPECT_EQ(Shown(item->LockStatus), lv > c.newest);
        }
        // Closed at the end of each case, so the next one opens the list afresh on the page of its
        // own newest level.
        Tap(FindDeep(home(), "BtnCloseLevels"));
        EXPECT_FALSE(home()->LevelList->activeSelf());
    }
}

TEST_F(HomeAndSettings, ALevelChosenBelowTheNewestIsPlayedUntilPassedAndLeavesTheNewestWhereItWas) {
    user().SetLevelNum(6);
    StartMain();
    GoHome();
    Tap(Find(home(), "BtnLevels"));
    // Holds for the first page alone, where level lv is element lv - 1; with 6 as the newest, the
    // list opens there. The items are read again at each call.
    auto item = [&](int32_t lv) { return Items()[static_cast<size_t>(lv - 1)]->gameObject; };

    // A locked level: nothing happens.
    Tap(item(7));
    EXPECT_EQ(gp()->GameState, GameState::Hall);

    const ::Level* before = level();
    Tap(item(3));
    Step(3);
    EXPECT_EQ(gp()->GameState, GameState::Gaming);
    EXPECT_NE(level(), before);
    EXPECT_EQ(gp()->CurrentLevel, 3);
    // Counted from zero, while CurrentLevel counts from one.
    EXPECT_EQ(gp()->realLevel, 2) << "the third record of the table";
    EXPECT_EQ(hud()->LevelText->text, "LEVEL 2");
    EXPECT_EQ(EventCount("Start:game:people:3"), 0) << "not a first start of a new level";

    // Lost and replayed: the same level again.
    gp()->GameFail();
    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(FailScreen::Instance); }, 1.0));
    gp()->Restart();
    Step(3);
    EXPECT_EQ(gp()->CurrentLevel, 3);

    // Passed: the newest level stays, and the next run is the newest again.
    gp()->GameSuccess();
    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(SuccScreen::Instance); }, 1.0));
    Step(1);
    EXPECT_EQ(user().LevelNum(), 6);
    // From level 3 this leads to 6, the newest, and not to 4.
    gp()->NextLevel();
    Step(3);
    EXPECT_EQ(gp()->CurrentLevel, 6);

    // Skipped by video on the failure screen: back to the newest, which a skip does not pass.
    gp()->EnterHallState();
    Tap(Find(home(), "BtnLevels"));
    Tap(item(2));
    Step(3);
    ASSERT_EQ(gp()->CurrentLevel, 2);
    WaitForVideo(AdPlacement::SkipReward);
    FailScreen* fail = nullptr;
    gp()->GameFail();
    // The screen comes a moment after the failure, so the pointer is fetched inside the wait and
    // is set once the wait succeeds.
    ASSERT_TRUE(RunUntil([&] { return (fail = FailScreen::Instance.get()) != nullptr; }, 1.0));
    // The skip button becomes active later than the screen it is on, so the tap has to wait for it
    // separately.
    ASSERT_TRUE(RunUntil([&] { return Find(fail, "BtnSkip")->activeInHierarchy(); }, 5.0));
    Tap(Find(fail, "BtnSkip"));
    // Waits for both, play under way and the failure screen gone, because the video runs in
    // between and either one alone could be seen halfway through the change.
    ASSERT_TRUE(
        RunUntil([&] { return gp()->GameState == GameState::Gaming && !FailScreen::Instance; }, 10.0));
    Step(3);
    EXPECT_EQ(user().LevelNum(), 6);
    EXPECT_EQ(gp()->CurrentLevel, 6);

    // The newest level chosen from the list is an ordinary run of it.
    gp()->EnterHallState();
    Tap(Find(home(), "BtnLevels"));
    Tap(item(6));
    Step(3);
    EXPECT_EQ(gp()->CurrentLevel, 6);
    // Zero stands for a run of the newest level, however it was started; picking it from the list
    // does not turn it into a replay.
    EXPECT_EQ(gp()->ReplayLevel, 0);
}

TEST_F(HomeAndSettings, ALevelItemOutsideAHomeScreenDoesNothing) {
    StartMain();
    // Hung directly on the top layer, so no home screen is among the item's parents.
    engine::GameObject* loose = engine::GameObject::Create("Loose", ui()->Top.get());
    auto* item = loose->AddComponent<LevelItem>();
    // Level 1 can't lie above the newest level, so a lock is not the reason why the click has no
    // effect.
    item->Reset(1);
    const ::Level* played = level();
    item->OnClick();
    Step(3);
    EXPECT_EQ(level(), played);
    EXPECT_EQ(gp()->GameState, GameState::Gaming);
}

}  // namespace

namespace {

TEST_F(HomeAndSettings, TheHomeViewsHorizonIsLevelFromEdgeToEdge) {
    StartMain();
    // The home view is the transition's second camera. It can be asked for screen points although
    // it is switched off during play.
    engine::Camera* homeView =
        engine::Camera::main()->gameObject->GetComponent<HomeCameraBlend>()->Transition->SecondCamera.get();
    ASSERT_NE(homeView, nullptr);
    engine::Transform* ground = gp()->Theme->transform->Find("Ground");
    engine::Transform* sky = gp()->Theme->transform->Find("Sky");
    ASSERT_TRUE(ground && sky);
    // Where the ground meets the sky: the same height on the screen all along, and the ground's
    // sides beyond the screen's, so that no slanting edge of it shows.
    const engine::Bounds g =
        static_cast<const engine::Renderer*>(ground->gameObject->GetComponent<engine::MeshRenderer>())
            ->bounds();
    const float z = sky->position().z, y = g.max().y;
    // Both ends and the middle of the ground's top, at the depth of the sky. A camera that is
    // rolled to one side would put the ends at different heights on the screen; half a pixel of
    // difference is allowed.
    const engine::Vector3 left = homeView->WorldToScreenPoint({g.min().x, y, z});
    const engine::Vector3 right = homeView->WorldToScreenPoint({g.max().x, y, z});
    const engine::Vector3 middle = homeView->WorldToScreenPoint({(g.min().x + g.max().x) / 2, y, z});
    EXPECT_NEAR(left.y, right.y, 0.5f);
    EXPECT_NEAR(middle.y, right.y, 0.5f);
    // Screen x runs from 0 to the pixel width, so one end has to lie left of the first and the
    // other right of the second.
    EXPECT_LT(left.x, 0.f);
    EXPECT_GT(right.x, static_cast<float>(homeView->pixelWidth()));
}

TEST_F(HomeAndSettings, GoingHomeBlendsTheViewToTheHomeCameraAndBackOnRealTime) {
    StartMain();
    engine::Camera* play = engine::Camera::main();
    auto* blend = play->gameObject->GetComponent<HomeCameraBlend>();
    ASSERT_NE(blend, nullptr);
    CameraTransition* transition = blend->Transition.get();
    engine::Camera* homeView = transition->SecondCamera.get();
    // In play one camera draws, with no blend pass.
    EXPECT_FALSE(transition->enabled());
    EXPECT_FALSE(homeView->enabled());

    // One change of view: from and to are the blend values before and after it, 0 for play and 1
    // for home, and drawnAfter says whether the transition and the home camera are still on once
    // it is over.
    struct Leg {
        const char* what;
        std::function<void()> go;
        float from, to;
        bool drawnAfter;
    };
    const Leg legs[] = {
        {"home", [&] { GoHome(); }, 0.f, 1.f, true},
        {"play", [&] { Tap(Find(home(), "BtnPlay")); }, 1.f, 0.f, false},
    };
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.what);
        leg.go();
        // Both have to be on from the start of the blend in either direction, since the two views
        // are mixed until it ends.
        EXPECT_TRUE(transition->enabled());
        EXPECT_TRUE(homeView->enabled());
        // Near half-way at half time (the tap took a frame or two of it), whatever the time scale: a
        // paused game included.
        engine::Time::SetTimeScale(0.f);
        StepSeconds(HomeCameraBlend::kSeconds / 2);
        // Half-way is (0 + 1) / 2 = 0.5 in both directions, so values from 0.38 to 0.62 pass. A
        // blend that ran on game time would have stayed near its start, as the scale is 0.
        EXPECT_NEAR(transition->Blend(), (leg.from + leg.to) / 2, 0.12f);
        engine::Time::SetTimeScale(1.f);
        // A whole blend time on top of the half already gone, so the end is well past and the
        // value must have stopped exactly at 0 or 1.
        StepSeconds(HomeCameraBlend::kSeconds);
        EXPECT_FLOAT_EQ(transition->Blend(), leg.to);
        // At home both stay on; back in play both are off, as they were before the first leg.
        EXPECT_EQ(transition->enabled(), leg.drawnAfter);
        EXPECT_EQ(homeView->enabled(), leg.drawnAfter);
        EXPECT_EQ(engine::Camera::main(), play) << "the play camera stays the main one";
    }
    // Home and straight back before the blend is over: it turns round from where it was and ends
    // switched off.
    GoHome();
    StepSeconds(0.2);
    const float reached = transition->Blend();
    EXPECT_GT(reached, 0.f);
    Tap(Find(home(), "BtnPlay"));
    const float turned = transition->Blend();
    // The tap takes frames of its own in which the blend may still be rising, hence the 0.1 of
    // slack above the value read before it.
    EXPECT_LT(turned, reached + 0.1f);
    Step(3);
    // Falling within three frames shows that it does not finish the way home first.
    EXPECT_LT(transition->Blend(), turned);
    StepSeconds(HomeCameraBlend::kSeconds);
    EXPECT_FLOAT_EQ(transition->Blend(), 0.f);
    EXPECT_FALSE(homeView->enabled());
}

}  // namespace

namespace {

TEST_F(HomeAndSettings, ACountdownThatMovesOnFromALevelPlayedAgainGoesBackToTheNewest) {
    // This and the level number are set before StartMain, so the game starts with both in place.
    rewardOffers = true;
    user().SetLevelNum(6);
    StartMain();
    GoHome();
    Tap(Find(home(), "BtnLevels"));
    // Element 1 of the first page is level 2, well below the newest.
    Tap(Items()[1]->gameObject);
    Step(3);
    ASSERT_EQ(gp()->CurrentLevel, 2);
    // Lost twice in a row: the countdown comes; declined, it moves on.
    gp()->GameFail();
    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(FailScreen::Instance); }, 1.0));
    Step(1);
    // Declining after the first loss plays level 2 again, which makes the next loss the second in
    // a row.
    Tap(FailScreen::Instance->BtnNoThank.get());
    Step(3);
    ASSERT_EQ(gp()->CurrentLevel, 2);
    gp()->GameFail();
    ReviveCountdown* countdown = nullptr;
    // As the countdown comes up a moment after the failure, the pointer is set by the wait itself
    // and may be used once the wait has succeeded.
    ASSERT_TRUE(
        RunUntil([&] { return (countdown = engine::FindObjectOfType<ReviveCountdown>()) != nullptr; }, 1.0));
    StepSeconds(2.1);
    Tap(countdown->BtnNoThank.get());
    // Play under way, a level in place and the countdown gone: all three are asked for, so the
    // checks below do not read a state from the middle of the change.
    ASSERT_TRUE(RunUntil(
        [&] {
            return gp()->GameState == GameState::Gaming && gp()->Level.get() &&
                   !engine::FindObjectOfType<ReviveCountdown>();
        },
        20.0));
    EXPECT_EQ(user().LevelNum(), 6) << "the newest level is not passed by moving on from another";
    // 6, and not 3, which would be the one after the level just lost.
    EXPECT_EQ(gp()->CurrentLevel, 6);
}

}  // namespace
