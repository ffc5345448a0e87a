// What the UI hands the drawing backend each frame: every visible element, back to front, with the
// colour it shows; and the element drawn on top at a point is the one a press there reaches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// The tests arrange elements, let a frame rebuild the draw list, and inspect it. Drawn runs that
// frame itself, while ItemOf only searches the list as it stands, so a frame must have run before
// it.
class UiDrawListTest : public testing_support::UiFixture {
protected:
    // The null backend takes the list as a drawing backend would.
    UiDrawListTest() {
        // The cast relies on the fixture's world using the null backend. The flag has to be set
        // before the first frame, because the list stays empty for a backend that does not draw
        // UI.
        static_cast<engine::NullRenderBackend&>(world().GetOrAddSystem<engine::RenderSystem>().backend())
            .drawUI = true;
    }
    // Names of the drawn elements, back to front.
    std::vector<std::string> Drawn() {
        RunFrames(1);
        std::vector<std::string> names;
        for (const engine::UIDrawItem& item : engine::UISystem::Get().drawList())
            names.push_back(item.graphic->gameObject->name);
        return names;
    }
    // Returns the first item with that name, or null if nothing was drawn for it. The pointer
    // leads into the UI system's list, so use it before another frame rebuilds that list.
    const engine::UIDrawItem* ItemOf(const std::string& name) {
        for (const engine::UIDrawItem& item : engine::UISystem::Get().drawList())
            if (item.graphic->gameObject->name == name) return &item;
        return nullptr;
    }
    // The object has no parent, so its canvas is sorted against the fixture's canvas and not
    // inside it.
    GameObject* RootCanvas(const std::string& name, int order) {
        engine::BuildScope build;
        GameObject* go = GameObject::CreateWith<engine::RectTransform>(name);
        go->AddComponent<engine::Canvas>()->sortingOrder = order;
        return go;
    }
};

// Top is created before Later but has the higher order, so it is drawn after it. Later shares its
// order with the fixture's canvas, which was created first and so goes first. Inside a canvas a
// parent precedes its children, and siblings keep their order.
TEST_F(UiDrawListTest, CanvasOrderThenCreationThenHierarchy) {
    GameObject* top = RootCanvas("Top", 5);
    GameObject* later = RootCanvas("Later", 0);
    MakeImage("a", {0, 0}, {50, 50});
    GameObject* b = MakeImage("b", {0, 0}, {50, 50});
    MakeImage("b.child", {0, 0}, {20, 20}, b->transform);
    MakeImage("c", {0, 0}, {50, 50});
    MakeImage("top", {0, 0}, {50, 50}, top->transform);
    MakeImage("later", {0, 0}, {50, 50}, later->transform);
    // A nested canvas with its own order rises above the canvas of order 5; without, it stays in
    // its parent's place.
    GameObject* nested = MakeImage("nested", {0, 0}, {10, 10});
    auto* nc = nested->AddComponent<engine::Canvas>();
    nc->overrideSorting = true;
    nc->sortingOrder = 9;
    GameObject* plain = MakeImage("plain", {0, 0}, {10, 10});
    plain->AddComponent<engine::Canvas>();
    EXPECT_EQ(Drawn(),
              (std::vector<std::string>{"a", "b", "b.child", "c", "plain", "later", "top", "nested"}));

    // The order of 9 is still set but no longer counts, so nested drops back between its siblings
    // c and plain.
    nc->overrideSorting = false;
    EXPECT_EQ(Drawn(),
              (std::vector<std::string>{"a", "b", "b.child", "c", "nested", "plain", "later", "top"}));
}

// Each element is hidden for a different reason, and the two children are hidden only through
// their parents. The one visible image shows that the list is being filled at all.
TEST_F(UiDrawListTest, HiddenElementsAreLeftOut) {
    GameObject* inactive = MakeImage("inactive", {0, 0}, {50, 50});
    MakeImage("under inactive", {0, 0}, {10, 10}, inactive->transform);
    inactive->SetActive(false);
    MakeImage("disabled", {0, 0}, {50, 50})->GetComponent<engine::Image>()->SetEnabled(false);
    MakeImage("clear", {0, 0}, {50, 50})->GetComponent<engine::Image>()->color = Color::clear();
    GameObject* off = MakeImage("canvas off", {0, 0}, {50, 50});
    off->AddComponent<engine::Canvas>()->SetEnabled(false);
    MakeImage("under canvas off", {0, 0}, {10, 10}, off->transform);
    // A text with no characters has nothing to draw, although its object and canvas are active.
    auto* empty = GameObject::CreateWith<engine::RectTransform>("empty text", canvasObject->transform);
    empty->AddComponent<engine::Text>();
    MakeImage("shown", {0, 0}, {50, 50});
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"shown"}));

    canvas->SetEnabled(false);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(UiDrawListTest, ColourCarriesTintAndGroupAlphaAndCornersArePixels) {
    GameObject* panel = MakeImage("panel", {100, 0}, {200, 100});
    panel->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = MakeImage("inner", {0, 0}, {20, 20}, panel->transform);
    auto* img = inner->GetComponent<engine::Image>();
    img->color = Color{1.f, 0.5f, 1.f, 0.8f};
    // A zero duration sets the tint at once. For inner the red is 1 x 0.5, the green 0.5 x 1, and
    // the alpha 0.8 x 1 x 0.5 = 0.4, the last factor coming from the group on its parent.
    img->CrossFadeColor(Color{0.5f, 1.f, 1.f, 1.f}, 0.f, true, true);
    RunFrames(1);
    const engine::UIDrawItem* p = ItemOf("panel");
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->color.a, 0.5f);
    // The canvas covers the 1080 x 1920 screen: the panel's centre is 100 right of the middle.
    EXPECT_EQ(p->corners[0], (Vector2{540.f, 910.f}));
    EXPECT_EQ(p->corners[2], (Vector2{740.f, 1010.f}));
    const engine::UIDrawItem* i = ItemOf("inner");
    ASSERT_NE(i, nullptr);
    EXPECT_FLOAT_EQ(i->color.r, 0.5f);
    EXPECT_FLOAT_EQ(i->color.g, 0.5f);
    EXPECT_FLOAT_EQ(i->color.a, 0.4f);
    // What the render system passed to the backend.
    auto& backend =
        static_cast<engine::NullRenderBackend&>(world().GetOrAddSystem<engine::RenderSystem>().backend());
    EXPECT_EQ(backend.lastUIItemCount, 2);
}

TEST_F(UiDrawListTest, TextsFollowTheScaleOfTheirRectangleAndNothingScaledToNothingIsDrawn) {
    GameObject* word = MakeImage("word", {0, 0}, {400, 100});
    auto* text = GameObject::CreateWith<engine::RectTransform>("text", word->transform);
    static_cast<engine::RectTransform*>(text->transform)->sizeDelta = {400.f, 100.f};
    text->AddComponent<engine::Text>()->text = "GOOD";
    // The scale is set on the parent only, so the text's item must pick it up through the
    // hierarchy. The canvas has no scaler, so the expected value is just s.
    for (float s : {1.f, 0.5f, 1.25f}) {
        word->transform->SetLocalScale({s, s, 1.f});
        RunFrames(1);
        const engine::UIDrawItem* t = ItemOf("text");
        ASSERT_NE(t, nullptr) << s;
        EXPECT_FLOAT_EQ(t->scale, s) << "pixels per unit of the text's own size";
    }
    // A widget that hides by shrinking away is gone from the picture, its text too.
    word->transform->SetLocalScale({0.f, 0.f, 0.f});
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(UiDrawListTest, TopmostDrawnIsWhatAPressReaches) {
    GameObject* high = RootCanvas("High", 3);
    GameObject* a = MakeImage("a", {-100, 0}, {300, 300});
    MakeImage("a.child", {-50, 0}, {100, 100}, a->transform);
    MakeImage("b", {50, 0}, {300, 300});
    MakeImage("h", {150, 100}, {200, 200}, high->transform);
    GameObject* n = MakeImage("n", {0, -100}, {100, 100}, a->transform);
    auto* nc = n->AddComponent<engine::Canvas>();
    nc->overrideSorting = true;
    nc->sortingOrder = 7;
    // Called for the frame it runs, which brings the list up to date; the names are not needed.
    Drawn();
    const auto& list = engine::UISystem::Get().drawList();
    // The grid covers the elements, their overlaps and empty screen around them. The element edges
    // fall on values such as 440 or 910, which are not multiples of 25, so no point lies on an
    // edge and edge rules cannot decide a result. At (450, 850) a, b and n overlap, and n wins
    // with its order of 7.
    for (float x = 300.f; x <= 800.f; x += 25.f)
        for (float y = 700.f; y <= 1200.f; y += 25.f) {
            const std::string* drawnOnTop = nullptr;
            // The list runs back to front, so the last item containing the point is the topmost.
            // Comparing two opposite corners is enough because nothing here is rotated.
            for (const engine::UIDrawItem& item : list)
                if (x >= item.corners[0].x && x <= item.corners[2].x && y >= item.corners[0].y &&
                    y <= item.corners[2].y)
                    drawnOnTop = &item.graphic->gameObject->name;
            engine::RaycastResult hit = engine::EventSystem::current()->Raycast({x, y});
            // Stopping on a mismatch also protects the name comparison below, where drawnOnTop
            // must not be null.
            ASSERT_EQ(drawnOnTop != nullptr, hit.isValid()) << x << "," << y;
            if (hit.isValid()) {
                EXPECT_EQ(*drawnOnTop, hit.gameObject->name) << x << "," << y;
            }
        }
}

TEST_F(UiDrawListTest, ABackendThatDrawsNoUiGetsNoList) {
    MakeImage("a", {0, 0}, {100, 100});
    ASSERT_EQ(Drawn().size(), 1u);
    auto& backend =
        static_cast<engine::NullRenderBackend&>(world().GetOrAddSystem<engine::RenderSystem>().backend());
    // The first check showed one item with the flag on, so the empty list that follows comes from
    // the flag alone.
    backend.drawUI = false;
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(backend.lastUIItemCount, 0);
}

}  // namespace
