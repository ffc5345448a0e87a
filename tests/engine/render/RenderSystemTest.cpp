/*
 * Runs frames of a small world and checks what the render system hands to its backend: which
 * renderers, with which mesh, in what order and into which target. The fixture places a main
 * camera at z -10 and installs a backend that copies each camera's draw list, so a test arranges
 * objects, runs frames and then reads the recorded list. That list is rebuilt every frame, so it
 * must be read before the next one runs. The remaining tests cover image handlers, render settings
 * kept per world, and the directional lights passed along with a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

// Keeps the draw list of each camera of the last frame.
class RecordingBackend : public NullRenderBackend {
public:
    // One camera's share of a frame. The items and meshes vectors run parallel: meshes[k] is the
    // mesh handed over for items[k]. The pointers are not owned, so an entry must not be followed
    // once its object is destroyed.
    struct Seen {
        const Camera* camera;
        RenderTexture* target;
        std::vector<const Renderer*> items;
        std::vector<const Mesh*> meshes;
    };
    std::vector<Seen> seen;
    // Clearing here leaves seen with just the latest frame's cameras, while the base class is
    // still called so that its own records are kept up.
    void BeginFrame(const RenderEnvironment& e) override {
        NullRenderBackend::BeginFrame(e);
        seen.clear();
    }
    // Copies the pointers out of the frame instead of keeping the frame itself, so tests can read
    // them after the call has returned. Cameras are appended in the order they are drawn, which
    // the target camera test relies on.
    void DrawCamera(const CameraFrame& f) override {
        NullRenderBackend::DrawCamera(f);
        Seen s{f.camera, f.target, {}};
        for (const DrawItem& i : f.items) {
            s.items.push_back(i.renderer);
            s.meshes.push_back(i.mesh);
        }
        seen.push_back(std::move(s));
    }
};

class RenderSystemTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->transform->SetPosition({0.f, 0.f, -10.f});
        cam = camGo->AddComponent<Camera>();
        auto b = std::make_unique<RecordingBackend>();
        // With drawScene on, cameras pass their items to this backend; with it off the lists
        // arrive empty.
        b->drawScene = true;
        // The plain pointer is taken before the move, since b is null afterwards. The render
        // system owns the backend from then on.
        backend = b.get();
        world().GetOrAddSystem<RenderSystem>().SetBackend(std::move(b));
    }
    MeshRenderer* Cube(Vector3 at) {
        GameObject* go = CreatePrimitive(PrimitiveType::Cube);
        go->transform->SetPosition(at);
        return go->GetComponent<MeshRenderer>();
    }
    Camera* cam = nullptr;
    RecordingBackend* backend = nullptr;
};

TEST_F(RenderSystemTest, OnlyVisibleRenderersReachTheBackend) {
    MeshRenderer* shown = Cube({0.f, 0.f, 0.f});
    MeshRenderer* disabled = Cube({1.f, 0.f, 0.f});
    MeshRenderer* inactive = Cube({-1.f, 0.f, 0.f});
    MeshRenderer* behind = Cube({0.f, 0.f, -20.f});
    MeshRenderer* aside = Cube({200.f, 0.f, 0.f});
    MeshRenderer* otherLayer = Cube({0.f, 1.f, 0.f});
    // Its centre is outside the view, its edge is not.
    MeshRenderer* straddling = Cube({0.f, 0.f, 0.f});
    // Scaled by 40 along x and centred at x = 20, a cube one unit wide reaches from 0 to 40, so
    // its near end lies in front of the camera. A test of the centre alone would drop it.
    straddling->transform->SetLocalScale({40.f, 1.f, 1.f});
    straddling->transform->SetPosition({20.f, 0.f, 0.f});
    disabled->SetEnabled(false);
    inactive->gameObject->SetActive(false);
    otherLayer->gameObject->layer = 5;
    // Clears bit 5 and leaves every other layer bit set, so just the cube on layer 5 is masked
    // out.
    cam->cullingMask = ~(1 << 5);

    RunFrames(1);
    ASSERT_EQ(backend->seen.size(), 1u);
    std::vector<const Renderer*> expected{shown, straddling};
    // Both lists are sorted by address, because this test asks which renderers arrive and not in
    // what order.
    auto got = backend->seen[0].items;
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(behind->isVisible());
    EXPECT_FALSE(aside->isVisible());

    disabled->SetEnabled(true);
    engine::Destroy(shown->gameObject);
    RunFrames(1);
    // The count stays at two with different members: the cube enabled again takes the place of the
    // destroyed one, beside the straddling one.
    EXPECT_EQ(backend->seen[0].items.size(), 2u);
    // The frame counter runs on across frames, unlike the recorded list.
    EXPECT_EQ(backend->frames, 2u);
}

// A renderer with a distant mesh hands that mesh over from its distance on, its own nearer; one
// without keeps its own at any distance.
TEST_F(RenderSystemTest, DistantMeshIsDrawnFromItsDistanceOn) {
    auto light = Mesh::Primitive(PrimitiveType::Cube)->Simplified(0.5f);
    struct Case {
        float z;  // the camera is at z -10, looking along +z
        bool withDistant;
        bool distantDrawn;
    };
    // With the camera at z -10, the cubes at z 19 and 21 are 29 and 31 units away, one on each
    // side of the distance of 30 set below. The last case is 70 away but has no distant mesh, so
    // it must keep its own.
    const Case cases[] = {{0.f, true, false},
                          {19.f, true, false},
                          {21.f, true, true},
                          {60.f, true, true},
                          {60.f, false, false}};
    std::vector<MeshRenderer*> renderers;
    for (const Case& c : cases) {
        MeshRenderer* r = Cube({0.f, 0.f, c.z});
        if (c.withDistant) r->distantMesh = light;
        r->distantFrom = 30.f;
        renderers.push_back(r);
    }
    RunFrames(1);
    ASSERT_EQ(backend->seen.size(), 1u);
    const auto& seen = backend->seen[0];
    ASSERT_EQ(seen.items.size(), renderers.size());
    for (size_t i = 0; i < renderers.size(); ++i) {
        // Items come in draw order, not in the order of the cases, so each renderer is looked up.
        // A missing one gives an index equal to the size, which the assertion stops before meshes
        // is read.
        const size_t at = std::find(seen.items.begin(), seen.items.end(), renderers[i]) - seen.items.begin();
        ASSERT_LT(at, seen.items.size());
        EXPECT_EQ(seen.meshes[at], cases[i].distantDrawn ? light.get() : renderers[i]->mesh())
            << "case " << i;
    }
}

// Headless the cameras hand the backend no items; what a camera would draw is worked out when asked,
// and must agree with what a drawing backend is handed.
TEST_F(RenderSystemTest, WithoutDrawingVisibilityIsWorkedOutWhenAsked) {
    struct Case {
        const char* name;
        MeshRenderer* renderer;
        bool visible;
    };
    // The lines below change cases by position (1, 2, 5 and 6, later 4), so a new case belongs at
    // the end.
    std::vector<Case> cases{
        {"shown", Cube({0.f, 0.f, 0.f}), true},      {"disabled", Cube({1.f, 0.f, 0.f}), false},
        {"inactive", Cube({-1.f, 0.f, 0.f}), false}, {"behind", Cube({0.f, 0.f, -20.f}), false},
        {"aside", Cube({200.f, 0.f, 0.f}), false},   {"other layer", Cube({0.f, 1.f, 0.f}), false},
        {"no mesh", Cube({0.f, -1.f, 0.f}), false}};
    cases[1].renderer->SetEnabled(false);
    cases[2].renderer->gameObject->SetActive(false);
    cases[5].renderer->gameObject->layer = 5;
    cam->cullingMask = ~(1 << 5);
    // The renderer stays enabled and in view; taking the mesh from its filter is enough to make it
    // count as not visible.
    cases[6].renderer->GetComponent<MeshFilter>()->sharedMesh.reset();

    backend->drawScene = false;
    RunFrames(1);
    // The camera is still handed to the backend when headless; only its item list is empty.
    ASSERT_EQ(backend->seen.size(), 1u);
    EXPECT_TRUE(backend->seen[0].items.empty());
    for (const Case& c : cases) EXPECT_EQ(c.renderer->isVisible(), c.visible) << c.name;

    backend->drawScene = true;
    RunFrames(1);
    for (const Case& c : cases) {
        const auto& items = backend->seen[0].items;
        const bool drawn = std::find(items.begin(), items.end(), c.renderer) != items.end();
        EXPECT_EQ(drawn, c.visible) << c.name;
        EXPECT_EQ(c.renderer->isVisible(), c.visible) << c.name;
    }

    // Moved into the view after the frame: headless, the answer follows it at once.
    backend->drawScene = false;
    RunFrames(1);
    // This is the cube that stood aside at x = 200. No frame runs between the move and the
    // question, so an answer stored during the last frame would be wrong here.
    cases[4].renderer->transform->SetPosition({0.f, 0.f, 2.f});
    EXPECT_TRUE(cases[4].renderer->isVisible());
}

TEST_F(RenderSystemTest, DrawOrderOpaqueFrontToBackThenTransparentBackToFront) {
    MeshRenderer* nearCube = Cube({0.f, 0.f, 0.f});
    MeshRenderer* farCube = Cube({0.f, 0.f, 10.f});
    auto makeSprite = [](Vector3 at, int order) {
        GameObject* go = GameObject::Create("Sprite");
        go->transform->SetPosition(at);
        auto* s = go->AddComponent<SpriteRenderer>();
        s->sortingOrder = order;
        return s;
    };
    // Sorting order comes before depth: the sprite at z 8 is the farthest but has order 1, so it
    // is drawn last. The two with order 0 go far to near, z 5 before z -2.
    SpriteRenderer* nearSprite = makeSprite({0.f, 0.f, -2.f}, 0);
    SpriteRenderer* farSprite = makeSprite({0.f, 0.f, 5.f}, 0);
    SpriteRenderer* onTop = makeSprite({0.f, 0.f, 8.f}, 1);
    // Between the cubes in depth, but another mesh: opaque items that draw alike come together.
    GameObject* ball = CreatePrimitive(PrimitiveType::Sphere);
    ball->transform->SetPosition({0.f, 0.f, 5.f});
    RunFrames(1);
    ASSERT_EQ(backend->seen.size(), 1u);
    std::vector<const Renderer*> got = backend->seen[0].items;
    ASSERT_EQ(got.size(), 6u);
    const auto cubes = std::find(got.begin(), got.end(), nearCube);
    // The ball may come before or after the pair of cubes, so the near cube is at index 0 or 1.
    // This also makes reading the element after it valid in the next line.
    ASSERT_LT(cubes - got.begin(), 2);
    EXPECT_EQ(*(cubes + 1), farCube);
    // The ball's place among the opaque items is left open, so it is taken out before the rest is
    // compared exactly.
    got.erase(std::find(got.begin(), got.end(), ball->GetComponent<MeshRenderer>()));
    std::vector<const Renderer*> expected{nearCube, farCube, farSprite, nearSprite, onTop};
    EXPECT_EQ(got, expected);
}

// Draws the second camera's picture into the first one's image through a material.
class Blend : public Behaviour, public RenderImageHandler {
public:
    std::shared_ptr<Material> material = std::make_shared<Material>("Blend");
    void OnRenderImage(RenderTexture& source, RenderTexture* destination) override {
        // The last argument is a bool that becomes the pass number: 1 in linear colour space, 0
        // otherwise. The test below sets linear and so expects pass 1.
        Graphics::Blit(source, destination, material.get(),
                       QualitySettings::activeColorSpace() == ColorSpace::Linear);
    }
};

TEST_F(RenderSystemTest, TargetCamerasDrawFirstAndImageHandlersBlit) {
    GameObject* second = GameObject::Create("Second");
    Camera* secondCam = second->AddComponent<Camera>();
    // Depth 5 alone does not send this camera to the end: having a target texture puts it ahead of
    // the main camera.
    secondCam->depth = 5.f;
    secondCam->targetTexture = std::make_shared<RenderTexture>(64, 32, 16);
    cam->gameObject->AddComponent<Blend>();
    QualitySettings::SetActiveColorSpace(ColorSpace::Linear);
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(Color::red());

    RunFrames(1);
    ASSERT_EQ(backend->seen.size(), 2u);
    EXPECT_EQ(backend->seen[0].camera, secondCam);
    EXPECT_EQ(backend->seen[0].target, secondCam->targetTexture.get());
    EXPECT_TRUE(secondCam->targetTexture->IsCreated());
    // The main camera draws into its image source, which the handler blits to the screen.
    EXPECT_EQ(backend->seen[1].target, &cam->imageSource());
    EXPECT_EQ(backend->blits, 1u);
    EXPECT_EQ(backend->lastBlit.source, &cam->imageSource());
    EXPECT_EQ(backend->lastBlit.destination, nullptr);
    EXPECT_EQ(backend->lastBlit.pass, 1);
    EXPECT_TRUE(backend->lastEnvironment.fog);
    EXPECT_EQ(backend->lastEnvironment.fogColor, Color::red());
}

TEST_F(RenderSystemTest, SettingsBelongToTheWorld) {
    RenderSettings::SetFogColor(Color::blue());
    QualitySettings::SetActiveColorSpace(ColorSpace::Linear);
    {
        // While this second world lives, the static settings calls answer for it and give the
        // defaults. When it goes out of scope they answer for the fixture's world again, whose
        // blue fog must be untouched.
        World other;
        EXPECT_EQ(RenderSettings::fogColor(), Color::gray());
        EXPECT_EQ(QualitySettings::activeColorSpace(), ColorSpace::Gamma);
    }
    EXPECT_EQ(RenderSettings::fogColor(), Color::blue());
}

}  // namespace

namespace {

TEST_F(RenderSystemTest, FrameIsLitByTheEnabledDirectionalLightsAlongTheirForwardAxis) {
    auto light = [](const char* name, Vector3 euler) {
        GameObject* go = GameObject::Create(name);
        go->transform->SetEulerAngles(euler);
        return go->AddComponent<Light>();
    };
    Light* sun = light("Sun", {90.f, 0.f, 0.f});
    sun->color = Color::red();
    sun->intensity = 0.5f;
    // This light is left at its default type like the sun, so being disabled is all that keeps it
    // out. The point light is enabled, so its type is what keeps it out.
    Light* off = light("Off", {0.f, 0.f, 0.f});
    Light* point = light("Point", {0.f, 0.f, 0.f});
    point->type = LightType::Point;
    off->SetEnabled(false);
    RunFrames(1);
    const RenderEnvironment& e = backend->lastEnvironment;
    ASSERT_EQ(e.lightCount, 1);
    EXPECT_NEAR(e.lights[0].direction.y, -1.f, 1e-5f);  // pitched 90 degrees: straight down
    EXPECT_EQ(e.lights[0].color, Color::red());
    EXPECT_FLOAT_EQ(e.lights[0].intensity, 0.5f);

    off->SetEnabled(true);
    engine::Destroy(sun->gameObject);
    RunFrames(2);
    ASSERT_EQ(backend->lastEnvironment.lightCount, 1);
    // With the sun destroyed, the light without rotation is the one left, and its forward axis is
    // +z. The count of one shows that the point light still stays out.
    EXPECT_NEAR(backend->lastEnvironment.lights[0].direction.z, 1.f, 1e-5f);
}

}  // namespace
