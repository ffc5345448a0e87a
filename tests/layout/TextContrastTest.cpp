// Every text of the HUD and the home screen reads against what is behind it, on every stage's sky,
// fog and ground: 4.5:1 at least, against its outline where it has one, else against the interface
// drawn under it laid over the scene. The progress bar's track stands out from the scene as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/math/Color.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"
#include "game/ThemeResource.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/GameScreen.h"
#include "ui/MainScreen.h"

using namespace testing_support;
using engine::Color;

namespace {

TEST(ColorContrast, RatiosOfKnownPairs) {
    struct Case {
        Color a, b;
        float ratio;
    };
    const Case cases[] = {{Color::white(), Color::black(), 21.f},
                          {Color::black(), Color::white(), 21.f},
                          {Color::white(), Color::white(), 1.f},
                          // Mid grey (#777) on white: the classic pair just below 4.5.
                          {Color::FromBytes(119, 119, 119), Color::white(), 4.48f}};
    for (const Case& c : cases) EXPECT_NEAR(Color::ContrastRatio(c.a, c.b), c.ratio, 0.01f);
    EXPECT_EQ(Color::FromBytes(0, 0, 0, 0).Over(Color::white()), Color::white());
    EXPECT_EQ((Color{1.f, 0.f, 0.f, 0.5f}.Over(Color::black())), (Color{0.5f, 0.f, 0.f, 1.f}));
}

class TextContrast : public ScreensFixture {
protected:
    TextContrast() {
        static_cast<engine::NullRenderBackend&>(world().GetOrAddSystem<engine::RenderSystem>().backend())
            .drawUI = true;
    }

    // The colours of the scene that may be behind the interface: each stage's sky, fog and ground.
    static std::vector<Color> SceneColours() {
        std::vector<Color> out;
        for (int i = 1; i <= 6; ++i) {
            ThemeFile theme;
            EXPECT_EQ(ThemeResource::Load("Theme/" + std::to_string(i), theme), "");
            for (Color c : {theme.sky, theme.fog, theme.ground}) out.push_back(c);
        }
        return out;
    }

    static engine::Rect Bounds(const engine::UIDrawItem& item) {
        float x0 = item.corners[0].x, x1 = x0, y0 = item.corners[0].y, y1 = y0;
        for (const engine::Vector2& c : item.corners) {
            x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // The texts under `screen` that read poorly on some scene colour, one line each.
    std::string Faults(engine::GameObject* screen) {
        std::string faults;
        const std::vector<engine::UIDrawItem>& items = engine::UISystem::Get().drawList();
        const std::vector<Color> scene = SceneColours();
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind != engine::UIDrawKind::Text) continue;
            auto* text = static_cast<const engine::Text*>(items[i].graphic);
            if (text->text.empty() || !text->transform->IsChildOf(screen->transform)) continue;
            const Color ink{items[i].color.r, items[i].color.g, items[i].color.b, 1.f};
            const engine::Vector2 middle = Bounds(items[i]).center();
            for (Color behind : scene) {
                // Images are drawn from white pictures tinted by their colour.
                for (size_t k = 0; k < i; ++k)
                    if (items[k].kind == engine::UIDrawKind::Image && Bounds(items[k]).Contains(middle))
                        behind = items[k].color.Over(behind);
                if (text->outlineWidth > 0.f) behind = text->outlineColor.Over(behind);
                const float ratio = Color::ContrastRatio(ink, behind);
                if (ratio < 4.5f) {
                    faults +=
                        text->gameObject->name + " \"" + text->text + "\" at " + std::to_string(ratio) + "\n";
                    break;
                }
            }
        }
        return faults;
    }
};

TEST_F(TextContrast, TheHudAndTheHomeScreenReadOnEveryStage) {
    PlayLevel(3);  // a level with a number on the HUD
    GameScreen* hud = ui()->GameScreen.get();
    // The words that pop up over play, as the combo shows them.
    for (const char* name : {"Word", "Number"}) {
        engine::GameObject* go = Find(ui(), name);
        ASSERT_NE(go, nullptr) << name;
        go->SetActive(true);
        // Held at full size: their animations pop them in and out.
        go->GetComponent<engine::Animator>()->SetEnabled(false);
        go->transform->SetLocalScale(engine::Vector3::one());
        if (auto* word = go->GetComponent<engine::Text>()) word->text = "PERFECT!";
        for (engine::Transform* child : go->transform->children()) child->gameObject->SetActive(true);
    }
    engine::GameObject* bar = Find(hud, "Progress");
    bar->SetActive(true);
    Step(1);
    EXPECT_EQ(Faults(ui()->gameObject), "") << "in play";

    // The bar's empty track stands out from the scene behind it as a drawn shape must, by 3:1: the bar
    // itself (its rim) or the track drawn on it, whichever shows better.
    const Color rim = bar->GetComponent<engine::Image>()->color;
    engine::GameObject* trackObject = Find(bar->transform, "Track");
    const Color track = trackObject ? trackObject->GetComponent<engine::Image>()->color : rim;
    for (Color behind : SceneColours()) {
        const Color edge = rim.Over(behind);
        const float ratio =
            std::max(Color::ContrastRatio(edge, behind), Color::ContrastRatio(track.Over(edge), behind));
        EXPECT_GE(ratio, 3.f) << "the progress bar's track on " << behind.r << " " << behind.g << " "
                              << behind.b;
    }

    gp()->EnterHallState();
    StepSeconds(1.0);
    EXPECT_EQ(Faults(ui()->MainScreen->gameObject), "") << "the home screen";
}

}  // namespace
