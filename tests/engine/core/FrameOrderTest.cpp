// One frame with something waiting in every phase, recorded call by call: the order World.h writes
// down, locked in one place.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {
std::vector<std::string> g_order;

class Player : public Behaviour {
public:
    std::function<void()> onUpdate;

protected:
    void Start() override { g_order.push_back("Start"); }
    void FixedUpdate() override { g_order.push_back("FixedUpdate"); }
    void OnTriggerEnter(Collider*) override { g_order.push_back("OnTriggerEnter"); }
    void Update() override {
        g_order.push_back("Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { g_order.push_back("LateUpdate"); }
    void OnApplicationPause(bool paused) override {
        g_order.push_back(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)");
    }
};

class Victim final : public Behaviour {
public:
    Victim() : Behaviour(FrameHooks::Unused) {}

protected:
    void OnDisable() override { g_order.push_back("OnDisable"); }
    void OnDestroy() override { g_order.push_back("OnDestroy"); }
};

class PressProbe final : public Behaviour, public IPointerDownHandler {
public:
    PressProbe() : Behaviour(FrameHooks::Unused) {}
    void OnPointerDown(PointerEventData&) override { g_order.push_back("OnPointerDown"); }
};

class ImageProbe final : public Behaviour, public RenderImageHandler {
public:
    ImageProbe() : Behaviour(FrameHooks::Unused) {}
    void OnRenderImage(RenderTexture&, RenderTexture*) override { g_order.push_back("OnRenderImage"); }
};

Routine Waiting() {
    co_await NextFrame();
    g_order.push_back("routine");
    co_await EndOfFrame();
    g_order.push_back("end of frame");
}

class FrameOrder : public testing_support::WorldFixture {
protected:
    FrameOrder() { g_order.clear(); }
};
}  // namespace

TEST_F(FrameOrder, EveryPhaseRunsInTheWrittenOrder) {
    SceneManager::RegisterScene("test.Next", [](Scene&) { g_order.push_back("scene built"); });
    SceneManager::AddSceneLoaded([](Scene&, LoadSceneMode) { g_order.push_back("scene loaded"); });

    // A body resting in a trigger zone: the first fixed step reports the overlap.
    GameObject::Create("zone")->AddComponent<BoxCollider>()->isTrigger = true;
    GameObject* body = GameObject::Create("body");
    body->AddComponent<SphereCollider>();
    body->AddComponent<Rigidbody>()->isKinematic = true;
    Player* player = body->AddComponent<Player>();

    // A pointer pressed over a full-screen element.
    GameObject* canvas = GameObject::CreateWith<RectTransform>("canvas");
    canvas->AddComponent<Canvas>();
    GameObject* image = GameObject::CreateWith<RectTransform>("image", canvas->transform);
    static_cast<RectTransform*>(image->transform)->sizeDelta = {4000.f, 4000.f};
    image->AddComponent<Image>();
    image->AddComponent<PressProbe>();
    ScriptedPointer pointer;
    pointer.Tap(100.f, 100.f);

    // A camera whose picture passes through an image handler.
    GameObject* camera = GameObject::Create("camera");
    camera->AddComponent<Camera>();
    camera->AddComponent<ImageProbe>();

    // A clip with an event a hundredth of a second in.
    auto clip = std::make_shared<AnimationClip>("Wave", 1.f);
    clip->AddEvent({0.01f, "Hit", 0, 0.f, {}});
    auto* anim = GameObject::Create("dancer")->AddComponent<Animation>();
    anim->AddEventHandler("Hit", [](const AnimationEventInfo&) { g_order.push_back("animation event"); });
    anim->SetClip(clip);
    anim->Play();

    // Waiting for the frame: a routine, a delayed call, a tween.
    player->StartCoroutine(Waiting());
    player->Invoke("Call", 0.f, [] { g_order.push_back("delayed call"); });
    bool tweened = false;
    TweenTimers::Float(0.f, 1.f, 1.f, [&](float) {
        if (!std::exchange(tweened, true)) g_order.push_back("tween");
    });

    // What Update asks for: a destroy and a scene load, both for the frame's end.
    GameObject* victim = GameObject::Create("victim");
    victim->AddComponent<Victim>();
    bool asked = false;
    player->onUpdate = [&] {
        if (std::exchange(asked, true)) return;
        Destroy(victim);
        SceneManager::LoadScene("test.Next", LoadSceneMode::Additive);
    };

    RunFrames(1, 0.02);  // one fixed step
    world().SetApplicationPaused(true);
    EXPECT_EQ(g_order, (std::vector<std::string>{
                           "Start",            // 2. new behaviours start before their first fixed step
                           "FixedUpdate",      // 2. fixed update, physics step,
                           "OnTriggerEnter",   //    then the step's trigger events
                           "OnPointerDown",    // 3. input sampled, UI events delivered
                           "Update",           // 4.
                           "routine",          // 5. routines whose wait is over,
                           "delayed call",     //    then delayed calls
                           "tween",            // 6. tweens,
                           "animation event",  //    then animators and their events
                           "LateUpdate",       // 7.
                           "OnRenderImage",    // 8. render
                           "end of frame",     // 9.
                           "OnDisable",        // 10. deferred destroys,
                           "OnDestroy",
                           "scene built",  //     then pending scene loads
                           "scene loaded",
                           "OnApplicationPause(true)",  // between frames, when the app goes away
                       }));
}
