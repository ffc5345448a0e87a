#pragma once
// The main scene on the Android phone, whose ad units make the stand-in networks serve, with
// full-screen ads that always fill after half a second and stay 2 s; the viewer watches them to
// the end unless a test says otherwise. Buttons are tapped through the UI event system.
#include <string_view>

#include "ads/Ads.h"
#include "engine/core/DeviceProfile.h"
#include "engine/ui/RectTransform.h"
#include "sdk/adsim/Plans.h"
#include "sdk/adsim/SimProfile.h"
#include "tests/game/GameFixture.h"

namespace testing_support {

class ScreensFixture : public GameFixture {
protected:
    ScreensFixture() {
        engine::DeviceProfile::SetCurrent(*engine::DeviceProfile::Named("android"));
        SetViewer("rewarded", Viewer::Watches);
        SetViewer("interstitial", Viewer::Watches);
    }

    enum class Viewer { Watches, ClosesEarly, CannotBeShown };
    // What happens to the first network's next shown ad of a format.
    static void SetViewer(const char* format, Viewer viewer) {
        adsim::NetworkProfile n = adsim::SimProfiles::Network("admob");
        adsim::FormatProfile& f = n.formats[format];
        f.fillRate = 1.0;
        f.loadTime = {0.5, 0.5};
        f.viewTime = {2.0, 2.0};
        f.watchToEnd = viewer == Viewer::Watches ? 1.0 : 0.0;
        f.closeEarly = viewer == Viewer::ClosesEarly ? 1.0 : 0.0;
        f.showFails = viewer == Viewer::CannotBeShown ? 1.0 : 0.0;
        f.loadNoAnswer = f.showNoAnswer = f.duplicate = f.reorder = 0.0;
        adsim::SimProfiles::Set("admob", n);
    }

    // A press and a release on the middle of a UI element, two frames.
    void Tap(engine::GameObject* element) {
        ASSERT_NE(element, nullptr);
        auto* rect = dynamic_cast<engine::RectTransform*>(element->transform);
        ASSERT_NE(rect, nullptr);
        pointer.Tap(rect->worldRect().center());
        Step(2);
    }
    engine::GameObject* Find(engine::Component* under, std::string_view name) {
        engine::Transform* t = under ? under->transform->Find(name) : nullptr;
        return t ? t->gameObject : nullptr;
    }

    // The first object of that name anywhere below, depth first.
    engine::GameObject* FindDeep(engine::Component* under, std::string_view name) {
        if (!under) return nullptr;
        for (engine::Transform* t : under->transform->children()) {
            if (t->gameObject->name == name) return t->gameObject;
            if (engine::GameObject* found = FindDeep(t, name)) return found;
        }
        return nullptr;
    }

    bool VideoReady(AdPlacement p) { return Ads::Instance && Ads::Instance->IsRewardedVideoReady(p); }
    // Runs until the placement's video is loaded (the network loads it a few seconds after start).
    void WaitForVideo(AdPlacement p) {
        ASSERT_TRUE(RunUntil([&] { return VideoReady(p); }, 15.0));
    }
    static uint64_t AdsShown() { return adsim::RunTally().shows; }

    // Runs until play is entered with another level instance than the one given.
    bool RunUntilNewRun(const ::Level* old, double seconds = 10.0) {
        return RunUntil([&] { return level() && level() != old && gp()->GameState == GameState::Gaming; },
                        seconds);
    }
};

}  // namespace testing_support
