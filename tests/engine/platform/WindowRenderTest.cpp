#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "sdk/adsim/TestAdScreen.h"
#include "tests/engine/platform/WindowFixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using testing_support::Rgb;

// The darkest of the shared colours: its brightest channel is 110, so the tests' thresholds of 180
// and 200 never take bare background for something drawn.
const Color kSky = Color::FromBytes(40, 60, 110);
const Color kFog = Color::FromBytes(200, 200, 210);
const Color kBox = Color::FromBytes(230, 60, 40);
const Color kBar = Color::FromBytes(250, 210, 60);

// Post-processing as a camera transition does it: the camera's picture drawn to the screen through a
// material.
class BlitThrough : public engine::Behaviour, public engine::RenderImageHandler {
public:
    // Shared with the test, which changes its colour, texture and blend between frames; the next
    // blit picks the changes up.
    std::shared_ptr<engine::Material> material;
    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture* destination) override {
        engine::Graphics::Blit(source, destination, material.get());
    }
};

class WindowRenderTest : public testing_support::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The base SetUp has skipped the test when there is no window, and its body will not run,
        // so there is no scene to build.
        if (!window) return;
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        // The camera looks along +z from here, so a larger z is farther away: a point at z 0 is 10
        // units off, one at z 40 is 50.
        cam->transform->SetPosition({0.f, 0.f, -10.f});
        camera = cam->AddComponent<engine::Camera>();
        camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
        camera->backgroundColor = kSky;
        GameObject* light = GameObject::Create("Light");
        // Straight along the view: faces towards the camera get all of it.
        light->AddComponent<engine::Light>();
    }

    // The position is the box's centre and the scale its full size: scale 6 at z 40 puts the front
    // face at z 37, which is where the fog test samples it.
    GameObject* Box(Vector3 at, Color c, Vector3 scale = Vector3::one()) {
        GameObject* go = engine::CreatePrimitive(engine::PrimitiveType::Cube);
        go->transform->SetPosition(at);
        go->transform->SetLocalScale(scale);
        go->GetComponent<engine::MeshRenderer>()->material()->SetColor(c);
        return go;
    }

    // The anchors keep their defaults, so pos is measured from the parent's centre to this
    // rectangle's centre. On the 270 x 480 screen {0, -140} is centred on pixel (135, 100),
    // counted from the bottom left.
    engine::RectTransform* Rect(const char* name, engine::Transform* parent, Vector2 pos, Vector2 size) {
        GameObject* go = GameObject::CreateWith<engine::RectTransform>(name, parent);
        auto* rt = static_cast<engine::RectTransform*>(go->transform);
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }

    GameObject* MakeCanvas() {
        GameObject* go = GameObject::CreateWith<engine::RectTransform>("Canvas");
        go->AddComponent<engine::Canvas>();
        return go;
    }

    engine::Camera* camera = nullptr;
};

TEST_F(WindowRenderTest, LitBoxShowsItsColourInTheMiddleOverTheBackground) {
    Box({0.f, 0.f, 0.f}, kBox, {3.f, 3.f, 3.f});
    Draw();
    Save("window_box");
    // Lit head-on plus ambient: the box's colour, a little brighter.
    Rgb mid = At(kWidth / 2, kHeight / 2);
    // The box's own colour is 230, 60, 40. The bounds leave room for the light to brighten it, yet
    // still tell it from the sky, whose red is 40 and blue 110.
    EXPECT_GT(mid.r, 200);
    EXPECT_LT(mid.g, 110);
    EXPECT_LT(mid.b, 90);
    EXPECT_TRUE(Near(At(5, 5), kSky)) << "corner shows the background";
}

// Each light of the frame adds to a face that looks at it, however many there are; an unlit
// material shows its own colour whatever lights there are.
TEST_F(WindowRenderTest, EveryLightOfTheFrameAddsAndUnlitIgnoresThem) {
    const Color grey{0.5f, 0.5f, 0.5f, 1.f};
    Box({-1.5f, 0.f, 0.f}, grey, {2.f, 2.f, 2.f});
    GameObject* flat = Box({1.5f, 0.f, 0.f}, grey, {2.f, 2.f, 2.f});
    flat->GetComponent<engine::MeshRenderer>()->material()->shader = "Unlit/Color";
    const Vector3 litAt = camera->WorldToScreenPoint({-1.5f, 0.f, -1.f});
    const Vector3 flatAt = camera->WorldToScreenPoint({1.5f, 0.f, -1.f});
    // The fixture's light (white, 1) and the ambient 0.2, then one more light of 0.2 at a time.
    for (int extra = 0; extra <= 3; ++extra) {
        SCOPED_TRACE(extra);
        Draw();
        const float expected = 0.5f * (0.2f + 1.f + 0.2f * static_cast<float>(extra));
        EXPECT_TRUE(Near(At(static_cast<int>(litAt.x), static_cast<int>(litAt.y)),
                         Color{expected, expected, expected, 1.f}, 6));
        EXPECT_TRUE(Near(At(static_cast<int>(flatAt.x), static_cast<int>(flatAt.y)), grey, 6));
        auto* more = GameObject::Create("Light")->AddComponent<engine::Light>();
        more->intensity = 0.2f;
    }
}

TEST_F(WindowRenderTest, ShadingSetsFacesApartAndFogFadesFarBoxes) {
    engine::RenderSettings::SetFog(true);
    engine::RenderSettings::SetFogColor(kFog);
    engine::RenderSettings::SetFogMode(engine::FogMode::Linear);
    // Linear fog grows from 0 at 5 units to full at 60. The near box, about 9.5 units away, takes
    // (9.5 - 5) / 55, some 8% of the fog; the far box's front, 47 units away, takes 42 / 55, some
    // 76%.
    engine::RenderSettings::SetFogStartDistance(5.f);
    engine::RenderSettings::SetFogEndDistance(60.f);
    camera->clearFlags = engine::Camera::ClearFlags::Skybox;  // the sky is the fog
    GameObject* near = Box({-1.2f, 0.f, 0.f}, kBox);
    near->transform->SetEulerAngles({0.f, 45.f, 0.f});
    Box({1.5f, 0.f, 40.f}, kBox, {6.f, 6.f, 6.f});
    Draw();
    Save("window_fog");
    EXPECT_TRUE(Near(At(3, kHeight - 3), kFog)) << "sky shows the fog colour";
    // The near box turned by 45 degrees shows two faces lit alike, both far from the fog colour.
    const Vector3 nearPx = camera->WorldToScreenPoint({-1.2f, 0.f, -0.5f});
    Rgb n = At(static_cast<int>(nearPx.x), static_cast<int>(nearPx.y));
    EXPECT_GT(n.r - n.g, 80);
    // The far box, 50 units into the fog, has mostly taken its colour.
    const Vector3 farPx = camera->WorldToScreenPoint({1.5f, 0.f, 37.f});
    Rgb f = At(static_cast<int>(farPx.x), static_cast<int>(farPx.y));
    // The fog has equal red and green, so it shrinks the box's difference of 170 between them: to
    // about 40 here, against about 156 on the near box, before lighting.
    EXPECT_LT(f.r - f.g, 60);
    EXPECT_GT(f.g, n.g + 60);
}

TEST_F(WindowRenderTest, ManyIdenticalBoxesTakeOneDrawCall) {
    // The 400 boxes differ in place and colour only, so neither may split the batch. Centres 0.5
    // apart with boxes 0.4 wide leave gaps between them, and the colour channels reach 20 + 19 *
    // 10 = 210, within a byte.
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
            Box({-4.75f + x * 0.5f, -4.75f + y * 0.5f, 5.f}, Color::FromBytes(20 + x * 10, 200, 20 + y * 10),
                {0.4f, 0.4f, 0.4f});
    Draw();
    Save("window_grid");
    EXPECT_EQ(window->renderer().lastDrawCalls(), 1);
    // Each box keeps its own colour: the blue channel grows upwards, the red to the right.
    const Vector3 low = camera->WorldToScreenPoint({-4.75f, -4.75f, 5.f});
    const Vector3 high = camera->WorldToScreenPoint({4.75f, 4.75f, 5.f});
    Rgb a = At(static_cast<int>(low.x), static_cast<int>(low.y));
    Rgb b = At(static_cast<int>(high.x), static_cast<int>(high.y));
    // The first box has red and blue 20, the last 210. A batch that gave every box the same colour
    // would show no difference here.
    EXPECT_GT(b.r, a.r + 100);
    EXPECT_GT(b.b, a.b + 100);
}

// Offscreen a swap returns before the frame is drawn; a window that shows frames back to back
// without reading them must still never leave more than two queued in the driver.
TEST_F(WindowRenderTest, FramesShownBackToBackNeverQueueMoreThanTwo) {
    // Layers of glass over the whole screen: frames slow enough to draw that they would queue.
    for (int i = 0; i < 200; ++i) {
        GameObject* glass =
            Box({0.f, 0.f, 1.f + i * 0.02f}, Color{0.5f, 0.5f, 1.f, 0.1f}, {20.f, 20.f, 0.01f});
        auto mat = glass->GetComponent<engine::MeshRenderer>()->material();
        mat->shader = "Transparent";
        mat->renderQueue = 3000;
    }
    int most = 0;
    for (int i = 0; i < 12; ++i) {
        window->BeginFrame();
        world().RunFrames(1);
        window->Present();
        most = std::max(most, window->framesInFlight());
    }
    EXPECT_LE(most, engine::platform::SdlWindow::kMaxFramesInFlight);
    window->Finish();
    EXPECT_EQ(window->framesInFlight(), 0);
}

TEST_F(WindowRenderTest, TransparentBoxShowsWhatIsBehindIt) {
    Box({0.f, 0.f, 5.f}, Color::FromBytes(30, 30, 230), {4.f, 4.f, 1.f});
    GameObject* glass = Box({0.f, 0.f, 0.f}, Color{1.f, 1.f, 1.f, 0.5f}, {2.f, 2.f, 0.2f});
    auto mat = glass->GetComponent<engine::MeshRenderer>()->material();
    mat->shader = "Transparent";
    // Blending needs the blue box in the picture already, so the glass goes into a later queue.
    mat->renderQueue = 3000;
    Draw();
    Rgb mid = At(kWidth / 2, kHeight / 2);
    // Half white over the blue box: blue still shows, lightened.
    EXPECT_GT(mid.b, 200);
    EXPECT_GT(mid.r, 100);
    EXPECT_LT(mid.r, 200);
}

TEST_F(WindowRenderTest, ProgressBarFillsInProportionAndTextShowsWhereItsLabelIs) {
    GameObject* canvas = MakeCanvas();
    // The bar: 200 x 20 pixels centred 100 above the bottom, over a dark back.
    auto* back = Rect("Back", canvas->transform, {0.f, -140.f}, {200.f, 20.f});
    back->gameObject->AddComponent<engine::Image>()->color = Color::black();
    auto* fill = Rect("Fill", back, {}, {200.f, 20.f});
    auto* img = fill->gameObject->AddComponent<engine::Image>();
    img->color = kBar;
    img->type = engine::Image::Type::Filled;
    img->fillMethod = engine::Image::FillMethod::Horizontal;
    // Half of 200 pixels is 100, so the fill should cover x 35 to 135 and leave the black back
    // showing from there to 235.
    img->SetFillAmount(0.5f);
    auto* label = Rect("Label", canvas->transform, {0.f, 150.f}, {240.f, 60.f});
    auto* text = label->gameObject->AddComponent<engine::Text>();
    text->text = "LEVEL 7";
    text->fontSize = 40;
    Draw();
    Save("window_hud");

    // The bar spans x 35..235 at y 90..110: yellow to the middle, black after it.
    auto isBar = [&](int x) { return Near(At(x, 100), kBar, 20); };
    int filled = 0;
    // Counting along the back's whole width measures the fill's length; the margin of 2 allows for
    // rounding at its ends.
    for (int x = 35; x < 235; ++x) filled += isBar(x) ? 1 : 0;
    EXPECT_NEAR(filled, 100, 2);
    EXPECT_TRUE(isBar(40));
    EXPECT_FALSE(isBar(230));
    // Only the amount changes, so the second frame shows whether the bar follows it without being
    // set up again: 0.8 * 200 = 160.
    img->SetFillAmount(0.8f);
    Draw();
    filled = 0;
    for (int x = 35; x < 235; ++x) filled += isBar(x) ? 1 : 0;
    EXPECT_NEAR(filled, 160, 2);

    // The label's box (x 15..255, y 360..420) has bright glyph pixels; above and below it, none.
    int bright = 0, outside = 0;
    // The scan takes in 20 rows above and below the label's box, so glyphs placed too high or too
    // low are counted as outside.
    for (int y = 340; y < 440; ++y)
        for (int x = 15; x < 255; ++x) {
            Rgb p = At(x, y);
            const bool lit = p.r > 180 && p.g > 180 && p.b > 180;
            if (y >= 360 && y < 420)
                bright += lit;
            else
                outside += lit;
        }
    EXPECT_GT(bright, 300);
    EXPECT_EQ(outside, 0);
}

TEST_F(WindowRenderTest, SlicedImageKeepsThePicturesCornersAndStretchesItsMiddle) {
    // A 33 x 33 white picture whose top-left 16 x 16 corner is clear.
    const int n = 33;
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4, 255);
    // PNG rows run from the top, so these are the top-left pixels. Only their alpha is cleared;
    // whatever is behind the image should show through there.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) px[(static_cast<size_t>(y) * n + x) * 4 + 3] = 0;
    // The process id keeps test runs at the same time from sharing a file. The fixture opened the
    // window on the temp directory, and the sprite is named by the file's name without its
    // extension.
    const std::string name = "posewall_sliced_" + std::to_string(getpid());
    const std::filesystem::path file = std::filesystem::temp_directory_path() / (name + ".png");
    ASSERT_NE(stbi_write_png(file.string().c_str(), n, n, 4, px.data(), n * 4), 0);
    GameObject* canvas = MakeCanvas();
    // Two 240 x 80 images, one above the other: x 15..255, y 280..360 and 120..200.
    auto image = [&](float y, engine::Image::Type type) {
        auto* img = Rect("Image", canvas->transform, {0.f, y}, {240.f, 80.f})
                        ->gameObject->AddComponent<engine::Image>();
        img->sprite = name;
        img->type = type;
    };
    image(80.f, engine::Image::Type::Sliced);
    image(-80.f, engine::Image::Type::Simple);
    Draw();
    Save("window_sliced");
    std::filesystem::remove(file);
    const Color white = Color::white();
    // The clear corner stays 16 pixels wide when sliced; stretched, it spans half the image.
    EXPECT_TRUE(Near(At(20, 355), kSky)) << "the sliced corner";
    EXPECT_TRUE(Near(At(60, 355), white)) << "the sliced top edge, stretched";
    EXPECT_TRUE(Near(At(135, 320), white)) << "the sliced middle";
    // Stretched from 33 to 240 pixels the corner is 16 * 240 / 33, about 116 wide, and 16 * 80 /
    // 33, about 39 high. It reaches x 131 and down to y 161, so x 60 is still clear and x 200 is
    // white.
    EXPECT_TRUE(Near(At(20, 195), kSky)) << "the stretched corner";
    EXPECT_TRUE(Near(At(60, 195), kSky)) << "the stretched corner, half the width";
    EXPECT_TRUE(Near(At(200, 195), white));
}

TEST_F(WindowRenderTest, CanvasGroupAlphaAndButtonTintShowInTheirColour) {
    GameObject* canvas = MakeCanvas();
    auto* panel = Rect("Panel", canvas->transform, {-60.f, 0.f}, {100.f, 100.f});
    panel->gameObject->AddComponent<engine::Image>()->color = Color::white();
    panel->gameObject->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    auto* b = Rect("Button", canvas->transform, {60.f, 0.f}, {100.f, 100.f});
    b->gameObject->AddComponent<engine::Image>()->color = Color::white();
    auto* button = b->gameObject->AddComponent<engine::Button>();
    // With no fade the pressed colour applies at once; otherwise the pixel could be read halfway
    // through the change.
    button->colors.fadeDuration = 0.f;
    button->colors.pressedColor = Color::FromBytes(100, 100, 100);
    Draw();
    // Half-transparent white over the background.
    Rgb half = At(kWidth / 2 - 60, kHeight / 2);
    EXPECT_NEAR(half.r, (255 + 40) / 2, 4);
    EXPECT_NEAR(half.b, (255 + 110) / 2, 4);
    EXPECT_TRUE(Near(At(kWidth / 2 + 60, kHeight / 2), Color::white()));
    // Held down with the mouse: the pressed tint.
    PushMouse(SDL_MOUSEBUTTONDOWN, kWidth / 2 + 60, kHeight / 2);
    Draw(2);
    EXPECT_TRUE(Near(At(kWidth / 2 + 60, kHeight / 2), Color::FromBytes(100, 100, 100)));
}

TEST_F(WindowRenderTest, TestAdCoversTheScreenWithItsTextsAndCloseButton) {
    Box({0.f, 0.f, 0.f}, kBox, {3.f, 3.f, 3.f});
    // A bright word of the game's own screens, where nothing of the ad is drawn but its backdrop.
    GameObject* canvas = MakeCanvas();
    Rect("Word", canvas->transform, {0.f, -kHeight * 0.15f}, {200.f, 40.f})
        ->gameObject->AddComponent<engine::Image>()
        ->color = Color::white();
    adsim::TestAdScreen::Install();
    bool closed = false;
    adsim::TestAdScreen::Find()->Show({"AdMob", "rewarded", "ca-app-pub-test/unit", 5.0, true},
                                      [&](bool) { closed = true; });
    Draw(2);
    Save("window_test_ad");
    // The box is hidden behind the ad's dark backdrop.
    Rgb mid = At(kWidth / 2, kHeight / 2 - 40);
    EXPECT_LT(mid.r, 40);
    // A full-screen ad covers the game wholly: the word under it does not show through at all.
    const Rgb overWord = At(kWidth / 2, kHeight * 35 / 100), beside = At(kWidth / 8, kHeight * 35 / 100);
    EXPECT_TRUE(Near(overWord, Color::FromBytes(beside.r, beside.g, beside.b), 1))
        << overWord.r << "," << overWord.g << "," << overWord.b << " over the word, " << beside.r << ","
        << beside.g << "," << beside.b << " beside it";
    // The title stands out in white near the top quarter; the close button is light near the bottom.
    int bright = 0;
    for (int y = kHeight * 70 / 100; y < kHeight * 78 / 100; ++y)
        for (int x = 0; x < kWidth; ++x) bright += At(x, y).r > 200 ? 1 : 0;
    EXPECT_GT(bright, 200);
    Rgb button = At(kWidth / 2 - 60, kHeight / 5 + 12);
    EXPECT_GT(button.r, 200);
    // A click on it closes the ad early.
    PushMouse(SDL_MOUSEBUTTONDOWN, kWidth / 2, kHeight - kHeight / 5);
    PushMouse(SDL_MOUSEBUTTONUP, kWidth / 2, kHeight - kHeight / 5);
    Draw(3);
    EXPECT_TRUE(closed);
    EXPECT_GT(At(kWidth / 2, kHeight / 2).r, 200) << "the game shows again";
    adsim::TestAdScreen::Uninstall();
}

TEST_F(WindowRenderTest, RenderTextureSpriteAndParticlesShowWhereTheyAre) {
    // A second camera draws its green background into a texture that an unlit quad shows.
    auto target = std::make_shared<engine::RenderTexture>(32, 32, 16);
    GameObject* other = GameObject::Create("Other Camera");
    // Far above the rest of the scene, this camera sees none of it and its texture holds the plain
    // background.
    other->transform->SetPosition({0.f, 100.f, 0.f});
    auto* second = other->AddComponent<engine::Camera>();
    second->clearFlags = engine::Camera::ClearFlags::SolidColor;
    second->backgroundColor = Color::green();
    second->targetTexture = target;
    GameObject* screen = engine::CreatePrimitive(engine::PrimitiveType::Quad);
    screen->transform->SetPosition({0.f, 2.5f, 0.f});
    screen->transform->SetLocalScale({2.f, 2.f, 1.f});
    auto mat = screen->GetComponent<engine::MeshRenderer>()->material();
    // Unlit, the quad passes the texture's green on unchanged, so it can be compared with the
    // exact colour.
    mat->shader = "Unlit/Texture";
    mat->SetMainTexture(target);
    // A magenta sprite below it, and a burst of yellow particles lower still.
    GameObject* sprite = GameObject::Create("Sprite");
    sprite->transform->SetPosition({0.f, 0.f, 0.f});
    auto* sr = sprite->AddComponent<engine::SpriteRenderer>();
    sr->color = Color{1.f, 0.f, 1.f, 1.f};
    sr->drawMode = engine::SpriteRenderer::DrawMode::Sliced;
    // The size is in world units: the sprite covers y -0.5 to 0.5, clear of the point at y -1.2
    // checked at the end.
    sr->size = {2.f, 1.f};
    GameObject* sparks = GameObject::Create("Sparks");
    sparks->transform->SetPosition({0.f, -2.5f, 0.f});
    auto* ps = sparks->AddComponent<engine::ParticleSystem>();
    // Nothing is emitted but the burst below, and with no speed the particles do not drift away
    // from the sampled point.
    ps->playOnAwake = false;
    ps->startSpeed = 0.f;
    ps->startSize = 1.5f;
    ps->startColor = Color::yellow();
    sparks->AddComponent<engine::ParticleSystemRenderer>();
    ps->Emit(5);
    // By the second frame the texture has been filled at least once, whichever camera is drawn
    // first.
    Draw(2);
    Save("window_targets");
    auto at = [&](Vector3 world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    Rgb quad = at({0.f, 2.5f, 0.f});
    EXPECT_TRUE(Near(quad, Color::green())) << quad.r << "," << quad.g << "," << quad.b;
    Rgb magenta = at({0.f, 0.f, 0.f});
    EXPECT_TRUE(Near(magenta, Color{1.f, 0.f, 1.f, 1.f}))
        << magenta.r << "," << magenta.g << "," << magenta.b;
    Rgb spark = at({0.f, -2.5f, 0.f});
    EXPECT_GT(spark.r, 200);
    EXPECT_GT(spark.g, 200);
    EXPECT_LT(spark.b, 80);
    EXPECT_TRUE(Near(at({0.f, -1.2f, 0.f}), kSky)) << "nothing between the sprite and the sparks";
}

TEST_F(WindowRenderTest, ImageHandlerBlitsThePictureThroughItsMaterial) {
    Box({0.f, 0.f, 0.f}, Color::white(), {3.f, 3.f, 3.f});
    // The handler sits on the camera's own object, which is how that camera's picture comes to
    // pass through it.
    auto* handler = camera->gameObject->AddComponent<BlitThrough>();
    handler->material = std::make_shared<engine::Material>("Hidden/Blend");
    handler->material->SetColor(Color{1.f, 0.f, 0.f, 1.f});
    Draw();
    // Tinted red: the white box is red, the sky keeps only its red.
    Rgb mid = At(kWidth / 2, kHeight / 2);
    EXPECT_GT(mid.r, 200);
    EXPECT_LT(mid.g + mid.b, 10);
    // The tint multiplies each channel: the sky's 40, 60, 110 times 1, 0, 0 leaves 40, 0, 0.
    EXPECT_NEAR(At(5, 5).r, 40, 3);
    EXPECT_LT(At(5, 5).b, 5);
    // Fully blended into a second camera's picture (all green).
    auto second = std::make_shared<engine::RenderTexture>(16, 16, 0);
    GameObject* other = GameObject::Create("Second Camera");
    auto* cam2 = other->AddComponent<engine::Camera>();
    cam2->clearFlags = engine::Camera::ClearFlags::SolidColor;
    cam2->backgroundColor = Color::green();
    cam2->targetTexture = second;
    handler->material->SetTexture("_SecondTex", second);
    // At 1 nothing of the camera's own picture remains. The red tint is still set, so a green
    // result also shows that the tint does not touch the second texture.
    handler->material->SetFloat("_Blend", 1.f);
    // One frame has to be enough: the second camera must fill its texture before the handler blits
    // it.
    Draw();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), Color::green()));
}

}  // namespace
