/*
 * Registers the level-complete screen: a dimmed background with a banner that animates by itself.
 * The template adds no button, so the way on from here is the animation: when its "Show" state
 * ends, the listener calls OnAnimFinish on the screen component.
 */
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/CompleteScreen.h"

namespace palette = layout::ui::palette;

namespace layout {

void RegisterCompleteScreen() {
    engine::Templates::Register("CompleteScreen", [](engine::Transform* parent) {
        engine::GameObject* root = ui::Stretch("CompleteScreen", parent);
        ui::AddImage(root, palette::Dim);
        auto* screen = root->AddComponent<CompleteScreen>();

        // The animator goes on the banner and not on the root, so the level text and caption move
        // with it while the dim background stays still.
        engine::GameObject* banner = ui::Rect("Banner", root->transform, {0.5f, 0.6f}, {}, {900.f, 420.f});
        ui::AddSlicedImage(banner, palette::Card, "UI/Panel")->raycastTarget = false;
        screen->LevelText =
            ui::AddText(ui::Rect("LevelText", banner->transform, {0.5f, 0.64f}, {}, {800.f, 150.f}),
                        "LEVEL 1", 110, palette::Ink);
        ui::AddText(ui::Rect("Caption", banner->transform, {0.5f, 0.28f}, {}, {800.f, 100.f}), "COMPLETE", 72,
                    palette::Green);

        // The banner pops in and stays a moment; the end of that moves the game on.
        auto* anim = banner->AddComponent<engine::Animator>();
        // The state name given here and the one tested in the listener must stay the same, or
        // OnAnimFinish is not called from here and the screen stays up.
        anim->SetController(ui::ShowController("CompleteScreen", "Show", 1.5f));
        engine::Ref<CompleteScreen> ref = screen;
        // The reference is tested first, so an end that comes after the screen is destroyed is
        // ignored.
        anim->AddStateEndListener([ref](int, std::string_view state) {
            if (CompleteScreen* s = ref.get(); s && state == "Show") s->OnAnimFinish();
        });
        return root;
    });
}

}  // namespace layout
