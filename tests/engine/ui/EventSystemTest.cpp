#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/input/Gestures.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using testing_support::PointerProbe;

class EventSystemTest : public testing_support::UiFixture {
protected:
    void Tap(Vector2 canvasLocal) {
        pointer.Tap(Screen(canvasLocal));
        RunFrames(2);
    }
};

TEST_F(EventSystemTest, ClickReachesOnlyTheTopmostElement) {
    // Two overlapping elements; the one named "top" must take the whole click.
    struct Case {
        const char* what;
        bool topIsLaterSibling;  // else: top is a child of the bottom element
        bool bottomOnHigherCanvas;
    };
    const Case cases[] = {{"later sibling", true, false},
                          {"child of the other", false, false},
                          {"higher canvas order", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* bottom = MakeImage("bottom", {0, 0}, {400, 400});
        auto* bottomProbe = bottom->AddComponent<PointerProbe>();
        GameObject* top =
            MakeImage("top", {50, 0}, {200, 200}, c.topIsLaterSibling ? nullptr : bottom->transform);
        auto* topProbe = top->AddComponent<PointerProbe>();
        if (c.bottomOnHigherCanvas) {
            // The "bottom" element moves to a second canvas drawn above, so it is now the top one.
            auto* upper = GameObject::CreateWith<engine::RectTransform>("Upper");
            upper->AddComponent<engine::Canvas>()->sortingOrder = 5;
            bottom->transform->SetParent(upper->transform, false);
            std::swap(topProbe, bottomProbe);
        }
        Tap({50, 0});
        EXPECT_EQ(topProbe->downs, 1);
        EXPECT_EQ(topProbe->clicks, 1);
        EXPECT_EQ(bottomProbe->downs + bottomProbe->ups + bottomProbe->clicks, 0);
        // Outside the smaller element the larger one is hit.
        Tap({-150, 150});
        EXPECT_EQ(bottom->GetComponent<PointerProbe>()->clicks, c.bottomOnHigherCanvas ? 2 : 1);
        if (c.bottomOnHigherCanvas) engine::Destroy(bottom->transform->parent()->gameObject);
        engine::Destroy(bottom);
        engine::Destroy(top);
        RunFrames(1);
    }
}

TEST_F(EventSystemTest, HandlerIsFoundOnTheNearestParent) {
    GameObject* panel = MakeImage("panel", {0, 0}, {600, 600});
    auto* panelProbe = panel->AddComponent<PointerProbe>();
    GameObject* row = MakeImage("row", {0, 0}, {300, 300}, panel->transform);
    auto* rowProbe = row->AddComponent<PointerProbe>();
    GameObject* label = MakeImage("label", {0, 0}, {100, 100}, row->transform);
    Tap({0, 0});
    EXPECT_EQ(rowProbe->clicks, 1);
    EXPECT_EQ(panelProbe->clicks, 0);
    // A disabled handler is skipped for the next one up.
    rowProbe->SetEnabled(false);
    Tap({0, 0});
    EXPECT_EQ(panelProbe->clicks, 1);
    (void)label;
}

TEST_F(EventSystemTest, ClickNeedsDownAndUpOnTheSameElement) {
    auto* a = MakeImage("a", {-300, 0}, {200, 200})->AddComponent<PointerProbe>();
    auto* b = MakeImage("b", {300, 0}, {200, 200})->AddComponent<PointerProbe>();
    pointer.Press(Screen({-300, 0}));
    pointer.MoveTo(Screen({300, 0}));
    pointer.Release();
    RunFrames(3);
    EXPECT_EQ(a->downs, 1);
    EXPECT_EQ(a->ups, 1);  // the up goes to the pressed element
    EXPECT_EQ(a->clicks, 0);
    EXPECT_EQ(b->downs + b->ups + b->clicks, 0);
    // Leaving and coming back before the release still clicks.
    pointer.Press(Screen({-300, 0}));
    pointer.MoveTo(Screen({300, 0}));
    pointer.MoveTo(Screen({-290, 10}));
    pointer.Release();
    RunFrames(4);
    EXPECT_EQ(a->clicks, 1);
}

TEST_F(EventSystemTest, ElementWithoutHandlerSwallowsThePointer) {
    auto* under = MakeImage("under", {0, 0}, {400, 400})->AddComponent<PointerProbe>();
    GameObject* cover = MakeImage("cover", {0, 0}, {400, 400});
    Tap({0, 0});
    EXPECT_EQ(under->downs + under->clicks, 0);
    EXPECT_TRUE(engine::EventSystem::IsPointerOverUI());
    // No raycast target: the pointer goes through.
    cover->GetComponent<engine::Image>()->raycastTarget = false;
    Tap({0, 0});
    EXPECT_EQ(under->clicks, 1);
}

// Input sits below the UI, yet a finger must know at its down whether it started over an element
// that takes the pointer (game code ignores those presses), for the mouse and for touches alike.
TEST_F(EventSystemTest, FingersKnowWhetherTheyStartedOverTheUi) {
    GameObject* button = MakeImage("button", {0, 0}, {200, 200});
    MakeImage("label", {300, 0}, {100, 100})->GetComponent<engine::Image>()->raycastTarget = false;
    struct Case {
        const char* what;
        int pointerId;
        Vector2 at;
        bool overUi;
    } cases[] = {
        {"mouse on the button", -1, {0, 0}, true},
        {"touch on the button", 3, {50, -50}, true},
        {"mouse on empty screen", -1, {-400, 600}, false},
        {"touch on an element that lets the pointer through", 0, {300, 0}, false},
    };
    std::vector<bool> seen;
    auto id = engine::Gestures::OnFingerDown.AddListener(
        [&](const engine::Finger& f) { seen.push_back(f.StartedOverGui); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        engine::ScriptedPointer finger(c.pointerId);
        finger.Tap(Screen(c.at));
        RunFrames(2);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], c.overUi);
    }
    // The answer is the UI as it stands at the down, not as it stood when it was built.
    button->SetActive(false);
    seen.clear();
    pointer.Tap(Screen({0, 0}));
    RunFrames(2);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0]);
    engine::Gestures::OnFingerDown.RemoveListener(id);
}

TEST_F(EventSystemTest, CanvasGroupThatDoesNotBlockLetsClicksThrough) {
    auto* under = MakeImage("under", {0, 0}, {400, 400})->AddComponent<PointerProbe>();
    GameObject* panel = MakeImage("panel", {0, 0}, {400, 400});
    auto* panelProbe = panel->AddComponent<PointerProbe>();
    MakeImage("child", {0, 0}, {100, 100}, panel->transform);
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = false;
    Tap({0, 0});
    EXPECT_EQ(under->clicks, 1);
    EXPECT_EQ(panelProbe->downs + panelProbe->clicks, 0);
    // A disabled group no longer applies.
    group->SetEnabled(false);
    Tap({0, 0});
    EXPECT_EQ(panelProbe->clicks, 1);
    EXPECT_EQ(under->clicks, 1);
}

TEST_F(EventSystemTest, DisabledCanvasOrInactiveElementTakesNothing) {
    GameObject* img = MakeImage("img", {0, 0}, {400, 400});
    auto* probe = img->AddComponent<PointerProbe>();
    canvas->SetEnabled(false);
    Tap({0, 0});
    EXPECT_EQ(probe->downs, 0);
    EXPECT_FALSE(engine::EventSystem::IsPointerOverUI());
    canvas->SetEnabled(true);
    img->SetActive(false);
    Tap({0, 0});
    EXPECT_EQ(probe->downs, 0);
    img->SetActive(true);
    Tap({0, 0});
    EXPECT_EQ(probe->clicks, 1);
}

TEST_F(EventSystemTest, ButtonClicksOnlyWhileInteractable) {
    GameObject* go = MakeImage("btn", {0, 0}, {300, 120});
    auto* button = go->AddComponent<engine::Button>();
    int clicks = 0;
    auto id = button->onClick.AddListener([&] { ++clicks; });
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    button->interactable = true;
    auto* group = go->AddComponent<engine::CanvasGroup>();
    group->interactable = false;
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    group->interactable = true;
    EXPECT_TRUE(button->onClick.RemoveListener(id));
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
}

class DragRecorder : public engine::Behaviour,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    std::vector<char> calls;
    Vector2 sum{};
    Vector2 beginPress{};
    void OnBeginDrag(engine::PointerEventData& e) override {
        calls.push_back('b');
        beginPress = e.pressPosition;
    }
    void OnDrag(engine::PointerEventData& e) override {
        calls.push_back('d');
        sum += e.delta;
    }
    void OnEndDrag(engine::PointerEventData&) override { calls.push_back('e'); }
};

TEST_F(EventSystemTest, DragDeliversBeginDragEndWithDeltas) {
    GameObject* area = MakeImage("area", {0, 0}, {1000, 1000});
    auto* rec = area->AddComponent<DragRecorder>();
    auto* probe = area->AddComponent<PointerProbe>();
    // Four moves of 60 px: past the 10 px threshold at the first one.
    pointer.Drag(Screen({-120, 0}), Screen({120, 0}), 4);
    RunFrames(6);
    EXPECT_EQ(std::string(rec->calls.begin(), rec->calls.end()), "bdddde");
    EXPECT_FLOAT_EQ(rec->sum.x, 240.f);
    EXPECT_FLOAT_EQ(rec->sum.y, 0.f);
    EXPECT_EQ(rec->beginPress, Screen({-120, 0}));
    // The same object handles the press, so a drag that ends over it still clicks.
    EXPECT_EQ(probe->clicks, 1);
}

TEST_F(EventSystemTest, DragOnAParentTakesThePressFromAButton) {
    GameObject* list = MakeImage("list", {0, 0}, {1000, 1000});
    auto* rec = list->AddComponent<DragRecorder>();
    GameObject* item = MakeImage("item", {0, 0}, {300, 300}, list->transform);
    auto* probe = item->AddComponent<PointerProbe>();
    pointer.Drag(Screen({0, 0}), Screen({40, 0}), 2);
    RunFrames(4);
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(probe->ups, 1);
    EXPECT_EQ(probe->clicks, 0);
    EXPECT_EQ(std::string(rec->calls.begin(), rec->calls.end()), "bdde");
    // A press that stays within the threshold is a click, not a drag.
    rec->calls.clear();
    pointer.Drag(Screen({0, 0}), Screen({5, 0}), 1);
    RunFrames(3);
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_EQ(probe->clicks, 1);
}

}  // namespace
