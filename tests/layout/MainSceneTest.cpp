/*
 * Loads the scene "Main" by name, after registering it, and checks that the service objects exist
 * once it has run two frames. It then loads a second scene and checks that five of the services
 * are still there.
 */
#include <gtest/gtest.h>

#include "ads/Ads.h"
#include "ads/BannerAd.h"
#include "analytics/Analysis.h"
#include "analytics/GAWrapper.h"
#include "analytics/TenjinScript.h"
#include "engine/core/World.h"
#include "layout/MainScene.h"
#include "services/AudioManager.h"
#include "services/MobileNotifications.h"
#include "services/VibratorAndroid.h"
#include "tests/support/WorldFixture.h"

class MainScene : public testing_support::WorldFixture {};

TEST_F(MainScene, BuildsTheLongLivedServicesAndTheySurviveALoad) {
    layout::RegisterScenes();
    // This scene builds nothing, so a service found after loading it must have come from "Main".
    engine::SceneManager::RegisterScene("test.Other", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Main");
    RunFrames(2);
    EXPECT_TRUE(GAWrapper::Instance);
    EXPECT_TRUE(Analysis::Instance);
    EXPECT_TRUE(VibratorAndroid::Instance);
    EXPECT_TRUE(MobileNotifications::Instance);
    EXPECT_TRUE(AudioManager::Instance);
    EXPECT_TRUE(Ads::Instance);
    EXPECT_TRUE(BannerAd::Instance);
    EXPECT_NE(engine::FindObjectOfType<TenjinScript>(), nullptr);
    engine::SceneManager::LoadScene("test.Other");
    RunFrames(1);
    EXPECT_TRUE(GAWrapper::Instance);
    EXPECT_TRUE(Analysis::Instance);
    EXPECT_TRUE(MobileNotifications::Instance);
    EXPECT_TRUE(Ads::Instance);
    EXPECT_TRUE(BannerAd::Instance);
}
