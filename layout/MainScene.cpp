#include "layout/MainScene.h"

#include "ads/Ads.h"
#include "ads/BannerAd.h"
#include "analytics/Analysis.h"
#include "analytics/GAWrapper.h"
#include "analytics/TenjinScript.h"
#include "engine/core/World.h"
#include "services/AudioManager.h"
#include "services/MobileNotifications.h"
#include "services/VibratorAndroid.h"

namespace layout {

void RegisterScenes() {
    engine::SceneManager::RegisterScene("Main", [](engine::Scene&) {
        // One object per service, as the scene's authors lay them out; each keeps itself alive across
        // scene loads where it should.
        engine::GameObject::Create("GAWrapper")->AddComponent<GAWrapper>();
        engine::GameObject::Create("Analysis")->AddComponent<Analysis>();
        engine::GameObject::Create("TenjinScript")->AddComponent<TenjinScript>();
        engine::GameObject::Create("VibratorAndroid")->AddComponent<VibratorAndroid>();
        engine::GameObject::Create("MobileNotifications")->AddComponent<MobileNotifications>();
        engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        engine::GameObject::Create("Ads")->AddComponent<Ads>();
        engine::GameObject::Create("BannerAd")->AddComponent<BannerAd>();
    });
}

}  // namespace layout
