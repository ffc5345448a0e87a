/*
 * Registers the game's templates and scenes and holds the builder of the scene "Main". Loading
 * that scene creates the service objects, then the interface, then a GamePlay component, whose
 * fields BuildPlayScene fills with the drag points, shadow, particles and theme it makes.
 * Registration builds none of this, since the scene's lambda runs only at load.
 */
#include "layout/MainScene.h"

#include "ads/Ads.h"
#include "ads/BannerAd.h"
#include "analytics/Analysis.h"
#include "analytics/GAWrapper.h"
#include "analytics/TenjinScript.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraImpulse.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "game/Env.h"
#include "game/GamePlay.h"
#include "game/PlayerShadow.h"
#include "game/ThemeResource.h"
#include "layout/CameraEffects.h"
#include "layout/FigureLayout.h"
#include "layout/Materials.h"
#include "layout/PropLayout.h"
#include "layout/ScreenLayouts.h"
#include "services/AudioManager.h"
#include "services/MobileNotifications.h"
#include "services/VibratorAndroid.h"
#include "ui/PauseKey.h"

using engine::GameObject;
using engine::Vector3;

namespace layout {
namespace {

// Where the camera sits behind the figure and what it looks at.
constexpr Vector3 kCameraPosition{0.f, 2.7f, -4.5f};
// From 2.7 high at z -4.5 down to 1.1 at z 2.5, the view drops 1.6 over 7 units, about 13 degrees
// below level.
constexpr Vector3 kCameraTarget{0.f, 1.1f, 2.5f};
// The drag scale: a drag across the screen distance between these two points scrubs the whole pose.
constexpr Vector3 kCubePos0{-0.9f, 1.f, 0.f};
// The points lie 1.8 units apart; bringing them closer makes the same drag scrub more of the pose.
constexpr Vector3 kCubePos1{0.9f, 1.f, 0.f};
constexpr float kFogEnd = 60.f;

engine::ParticleSystem* MakeParticles(const char* name, GameObject* parent, bool loop, float rate,
                                      bool active) {
    GameObject* go = GameObject::Create(name, parent ? parent->transform : nullptr);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->loop = loop;
    ps->playOnAwake = loop;
    ps->duration = loop ? 1.f : 0.6f;
    ps->startLifetime = 0.8f;
    ps->startSpeed = 3.f;
    ps->startSize = 0.08f;
    ps->emissionRate = rate;
    ps->gravityModifier = 0.5f;
    // The cap must hold the densest burst: 300 a second for 0.6 seconds is 180 particles, and as
    // each lives 0.8 seconds, all of them can be alive together. A rate above about 333 would
    // reach the cap.
    ps->maxParticles = 200;
    go->AddComponent<engine::ParticleSystemRenderer>()->SetSharedMaterial(SharedMaterial("Effect"));
    go->SetActive(active);
    return ps;
}

void BuildPlayScene(GamePlay* gp) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform->SetPosition(kCameraPosition);
    cam->transform->LookAt(kCameraTarget);
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 60.f;
    // Nothing shows through the fog beyond its end.
    camera->farClipPlane = kFogEnd;
    cam->AddComponent<engine::CameraImpulseListener>();
    // Comes after the far plane is set, because the home camera copies that value while it is
    // built and would not follow a later change.
    BuildCameraEffects(cam);
    gp->CMImpulseSource = GameObject::Create("CMImpulseSource")->AddComponent<engine::CameraImpulseSource>();

    GameObject* light = GameObject::Create("Directional Light");
    light->transform->SetEulerAngles({50.f, -30.f, 0.f});
    light->AddComponent<engine::Light>();

    engine::RenderSettings::SetFog(true);
    engine::RenderSettings::SetFogMode(engine::FogMode::Linear);
    engine::RenderSettings::SetFogStartDistance(18.f);
    // Linear fog is absent up to 18, half strength at 39 and full at 60. Sharing the constant with
    // the far plane keeps distant geometry from being cut off in plain view.
    engine::RenderSettings::SetFogEndDistance(kFogEnd);

    GameObject* cube0 = GameObject::Create("CubePos0");
    cube0->transform->SetPosition(kCubePos0);
    GameObject* cube1 = GameObject::Create("CubePos1");
    cube1->transform->SetPosition(kCubePos1);
    gp->CubePos = {cube0->transform, cube1->transform};
    gp->Scene = GameObject::Create("Scene")->transform;

    GameObject* shadow = BuildPlayerShadow(nullptr);
    engine::DontDestroyOnLoad(shadow);
    gp->playerShadow = shadow->GetComponent<PlayerShadow>();

    engine::ParticleSystem* result = MakeParticles("ResultParticle", nullptr, false, 300.f, false);
    result->transform->SetPosition({-0.8f, 1.2f, 1.f});
    GameObject* cheer = GameObject::Create("Cheer", result->transform);
    auto* source = cheer->AddComponent<engine::AudioSource>();
    // The source sits under a particle object that starts inactive, and showing that object must
    // not start the clip by itself; it has to be played explicitly.
    source->playOnAwake = false;
    source->SetClip(engine::AudioClip::Load("AudioClip/coin_reward_open"));
    gp->ResultParticle = result;
    engine::ParticleSystem* result1 = MakeParticles("ResultParticle1", nullptr, false, 300.f, false);
    result1->transform->SetPosition({0.8f, 1.2f, 1.f});
    gp->ResultParticle1 = result1;
    // Starts active, unlike the two result bursts, but as a one-shot it has playOnAwake off and so
    // emits nothing until it is played.
    engine::ParticleSystem* pass = MakeParticles("particleCom", nullptr, false, 120.f, true);
    pass->transform->SetPosition({0.f, 1.f, 0.3f});
    gp->particleCom = pass;
    gp->Wudi = MakeParticles("Wudi", nullptr, true, 60.f, false)->gameObject;

    ThemeFile theme;
    // Load reports failure through a non-empty message. The scene is still built then, but the
    // theme and its index on gp are left as they were.
    if (std::string error = ThemeResource::Load("Theme/6", theme); error.empty()) {
        engine::GameObject* shown = ThemeResource::Instantiate(theme, "Theme/6", nullptr);
        shown->GetComponent<Env>()->Apply();
        gp->Theme = shown;
        // One less than the number in "Theme/6", so the path and this index have to change
        // together.
        gp->m_lastBgIndex = 5;
    } else {
        engine::Log::Error(error);
    }
}

}  // namespace

void RegisterTemplates() {
    RegisterFigureTemplates();
    RegisterPropTemplates();
    RegisterScreenTemplates();
}

void RegisterScenes() {
    RegisterTemplates();
    RegisterLaunchScene();
    RegisterCoinRewardScene();
    RegisterSkinRewardScene();
    engine::SceneManager::RegisterScene("Main", [](engine::Scene&) {
        // One object per service, as the scene's authors lay them out; each keeps itself alive across
        // scene loads where it should.
        GameObject::Create("GAWrapper")->AddComponent<GAWrapper>();
        GameObject::Create("Analysis")->AddComponent<Analysis>();
        GameObject::Create("TenjinScript")->AddComponent<TenjinScript>();
        GameObject::Create("VibratorAndroid")->AddComponent<VibratorAndroid>();
        GameObject::Create("MobileNotifications")->AddComponent<MobileNotifications>();
        GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        Ads::AddForGame(GameObject::Create("Ads"));
        GameObject::Create("BannerAd")->AddComponent<BannerAd>();

        BuildInterface(nullptr);
        // Beside the interface, which a reward scene hides while the key still answers it.
        GameObject::Create("PauseKey")->AddComponent<PauseKey>();
        auto* gp = GameObject::Create("GamePlay")->AddComponent<GamePlay>();
        // GamePlay is already attached here, so its scene references are unset until this call and
        // nothing it does while being added may rely on them.
        BuildPlayScene(gp);
    });
}

}  // namespace layout
