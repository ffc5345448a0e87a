/*
 * Runs a two-camera blend against a recording backend and checks what would have been drawn. The
 * second camera renders into a texture, the main camera into its image source, and one blit mixes
 * the two through the transition's material. The backend notes these draws and blits, and the
 * tests read them after RunFrames together with the component's own texture and blend value. Since
 * the notes are cleared at the start of a frame, they describe only the last frame that was run.
 */
#include "game/CameraTransition.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/Ease.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::GameObject;

// Keeps what a drawing backend is handed, with the blend's material values as they were at the
// moment of drawing.
class RecordingBackend : public engine::RenderBackend {
public:
    struct Draw {
        const engine::Camera* camera;
        engine::RenderTexture* target;
    };
    // The source, destination and material are bare pointers used only for comparing identity,
    // while secondTex shares ownership and keeps the texture alive as long as the record exists.
    struct BlitSeen {
        const engine::Texture* source;
        engine::RenderTexture* destination;
        const engine::Material* material;
        int pass;
        float blend;
        std::shared_ptr<engine::Texture> secondTex;
    };
    std::vector<Draw> draws;
    std::vector<BlitSeen> blits;

    void BeginFrame(const engine::RenderEnvironment&) override {
        draws.clear();
        blits.clear();
    }
    void DrawCamera(const engine::CameraFrame& f) override { draws.push_back({f.camera, f.target}); }
    void Blit(const engine::BlitCommand& b) override {
        // The blend and texture are copied here because the material is shared and a tween changes
        // it between frames. A blit without a material records -1, which lies outside the 0 to 1
        // blend range.
        blits.push_back({b.source, b.destination, b.material, b.pass,
                         b.material ? b.material->GetFloat(CameraTransition::kBlend) : -1.f,
                         b.material ? b.material->GetTexture(CameraTransition::kSecondTex) : nullptr});
    }
    void EndFrame() override {}
};

class CameraTransitionTest : public testing_support::WorldFixture {
protected:
    CameraTransitionTest() {
        auto rec = std::make_unique<RecordingBackend>();
        // The pointer is taken before the move, since the render system owns the backend
        // afterwards and rec is empty.
        backend = rec.get();
        world().GetOrAddSystem<engine::RenderSystem>().SetBackend(std::move(rec));
        engine::BuildScope build;
        GameObject* second = GameObject::Create("Play Camera");
        secondCamera = second->AddComponent<engine::Camera>();
        // Gives the second camera its place ahead of the main one, so its texture is filled before
        // the blend samples it.
        secondCamera->depth = -1.f;
        GameObject* main = GameObject::Create("Main Camera");
        main->tag = "MainCamera";
        mainCamera = main->AddComponent<engine::Camera>();
        transition = main->AddComponent<CameraTransition>();
        transition->material = CameraTransition::MakeMaterial();
        transition->SecondCamera = secondCamera;
    }

    RecordingBackend* backend = nullptr;
    engine::Camera* mainCamera = nullptr;
    engine::Camera* secondCamera = nullptr;
    CameraTransition* transition = nullptr;
};

TEST_F(CameraTransitionTest, SecondCameraDrawsIntoOneScreenSizedTextureThatTheBlendSamples) {
    RunFrames(1);
    // Held for the whole test, so that later frames can be compared with this same texture and its
    // address cannot be reused by a new one.
    std::shared_ptr<engine::RenderTexture> rt = transition->renderTexture;
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->width(), engine::Screen::width());
    EXPECT_EQ(rt->height(), engine::Screen::height());
    EXPECT_EQ(rt->depth(), 16);
    EXPECT_EQ(rt->format(), engine::RenderTextureFormat::ARGB32);
    EXPECT_EQ(rt->readWrite(), engine::RenderTextureReadWrite::Default);
    EXPECT_EQ(rt->antiAliasing(), 2);
    EXPECT_EQ(secondCamera->targetTexture, rt);
    EXPECT_EQ(transition->material->GetTexture(CameraTransition::kSecondTex), rt);

    for (int frame = 2; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        RunFrames(1);
        EXPECT_EQ(transition->renderTexture, rt);
        EXPECT_EQ(secondCamera->targetTexture, rt);
        // The second pass draws first into the texture, then this camera's picture is blended to
        // the screen in gamma space's pass.
        ASSERT_EQ(backend->draws.size(), 2u);
        EXPECT_EQ(backend->draws[0].camera, secondCamera);
        EXPECT_EQ(backend->draws[0].target, rt.get());
        EXPECT_EQ(backend->draws[1].camera, mainCamera);
        // The main camera must not draw straight to the screen, because the blit needs its picture
        // as a source.
        EXPECT_EQ(backend->draws[1].target, &mainCamera->imageSource());
        ASSERT_EQ(backend->blits.size(), 1u);
        const RecordingBackend::BlitSeen& b = backend->blits[0];
        EXPECT_EQ(b.source, &mainCamera->imageSource());
        EXPECT_EQ(b.destination, nullptr);
        EXPECT_EQ(b.material, transition->material.get());
        EXPECT_EQ(b.pass, 0);
        EXPECT_EQ(b.secondTex, rt);
    }
    // The texture counts once: the rendered frames made it and no frame rebuilt it.
    EXPECT_TRUE(rt->IsCreated());
    const uint32_t version = rt->version();
    RunFrames(3);
    EXPECT_EQ(rt->version(), version);
}

TEST_F(CameraTransitionTest, LinearColourSpaceDrawsWithTheSecondPass) {
    engine::QualitySettings::SetActiveColorSpace(engine::ColorSpace::Linear);
    RunFrames(1);
    // The colour space is a global setting, so it is put back before the first assertion that
    // could leave the test early.
    engine::QualitySettings::SetActiveColorSpace(engine::ColorSpace::Gamma);
    ASSERT_EQ(backend->blits.size(), 1u);
    EXPECT_EQ(backend->blits[0].pass, 1);
    RunFrames(1);
    EXPECT_EQ(backend->blits[0].pass, 0);
}

TEST_F(CameraTransitionTest, WithoutMaterialOrSecondCameraThePictureGoesThroughUnchanged) {
    // A failed ASSERT inside this lambda returns from the lambda only, and the test goes on after
    // the call.
    auto expectPlainCopy = [&] {
        ASSERT_EQ(backend->blits.size(), 1u);
        EXPECT_EQ(backend->blits[0].source, &mainCamera->imageSource());
        EXPECT_EQ(backend->blits[0].destination, nullptr);
        EXPECT_EQ(backend->blits[0].material, nullptr);
        EXPECT_EQ(backend->blits[0].pass, -1);
    };
    struct Case {
        const char* what;
        bool dropMaterial;
        bool dropCamera;
    } cases[] = {{"no material", true, false}, {"no second camera", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.dropMaterial) transition->material.reset();
        if (c.dropCamera) transition->SecondCamera.reset();
        RunFrames(2);
        EXPECT_EQ(transition->renderTexture, nullptr);
        EXPECT_EQ(secondCamera->targetTexture, nullptr);
        expectPlainCopy();
        // Both parts are restored without running a frame, so the next case also begins before a
        // render texture has been made. That is why each case can expect null for the texture and
        // for the second camera's target.
        transition->material = CameraTransition::MakeMaterial();
        transition->SecondCamera = secondCamera;
    }
    // A second camera destroyed after the blend began leaves the picture as this camera drew it.
    RunFrames(1);
    // Confirms that the blend had really begun, so the destruction below tests a different path
    // from the cases above, where it never started.
    ASSERT_NE(transition->renderTexture, nullptr);
    engine::Destroy(secondCamera->gameObject);
    RunFrames(2);
    expectPlainCopy();
}

TEST_F(CameraTransitionTest, BlendMovesOverGameTimeAndEveryFrameDrawsItsValue) {
    EXPECT_FLOAT_EQ(transition->Blend(), 0.f);
    // Linear easing makes the expected value simple: 0.5 s is 30 frames at 60 per second, so frame
    // m must draw m / 30, for example 0.5 at frame 15. The first frame after the call already
    // counts.
    transition->TweenBlend(1.f, 0.5f).SetEase(engine::Ease::Linear);
    for (int m = 1; m <= 30; ++m) {
        RunFrames(1);
        ASSERT_EQ(backend->blits.size(), 1u);
        EXPECT_NEAR(backend->blits[0].blend, m / 30.f, 1e-5f) << m;
    }
    EXPECT_FLOAT_EQ(transition->Blend(), 1.f);

    // Back again at half time scale: twice the frames; at time scale 0 it holds.
    engine::Time::SetTimeScale(0.5f);
    // At half scale the 0.5 s takes 60 frames. The first 30 bring the blend from 1 to 0.5, the
    // next 30 at scale 0 leave it there, and the last 30 finish at 0.
    transition->TweenBlend(0.f, 0.5f).SetEase(engine::Ease::Linear);
    RunFrames(30);
    EXPECT_NEAR(backend->blits[0].blend, 0.5f, 1e-5f);
    engine::Time::SetTimeScale(0.f);
    RunFrames(30);
    EXPECT_NEAR(backend->blits[0].blend, 0.5f, 1e-5f);
    engine::Time::SetTimeScale(0.5f);
    RunFrames(30);
    EXPECT_FLOAT_EQ(backend->blits[0].blend, 0.f);

    // Set outright, the value is kept within the mix's range.
    const std::pair<float, float> setAndRead[] = {{2.f, 1.f}, {-1.f, 0.f}, {0.25f, 0.25f}};
    for (auto [set, read] : setAndRead) {
        transition->SetBlend(set);
        RunFrames(1);
        EXPECT_FLOAT_EQ(backend->blits[0].blend, read) << set;
    }
}

TEST_F(CameraTransitionTest, ABlendUnderWayEndsWithTheComponent) {
    transition->TweenBlend(1.f, 1.f);
    RunFrames(10);
    const float reached = transition->Blend();
    EXPECT_GT(reached, 0.f);
    // Keeps the material alive once the component is gone, so its blend value can still be read.
    std::shared_ptr<engine::Material> material = transition->material;
    engine::Destroy(transition);
    // The one-second tween had about 50 frames left, so if it had outlived the component, 20 more
    // would have moved the value visibly past the point reached.
    RunFrames(20);
    EXPECT_FLOAT_EQ(material->GetFloat(CameraTransition::kBlend), reached);

    // A component without a material has nothing to blend.
    auto* bare = GameObject::Create("Bare")->AddComponent<CameraTransition>();
    // With no material, TweenBlend still returns a handle that can be queried, but an inactive
    // one, and Blend reads as 0.
    EXPECT_FALSE(bare->TweenBlend(1.f, 1.f).IsActive());
    EXPECT_FLOAT_EQ(bare->Blend(), 0.f);
}

}  // namespace
