/*
 * Builds the screen that offers a new car in return for a video, and registers it both as a
 * template and as a scene that places the template on a canvas of its own. The panel's picture
 * component reads the offered car from the running game when it starts. Taps on the two buttons
 * and the end of the opening animation are passed on to the SkinReward component, which gets its
 * parts from the builder. The template must be registered before the scene is loaded, because the
 * scene creates the screen by name.
 */
#include <string>

#include "ads/VideoButton.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "game/GamePlay.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "shop/ShopCatalogues.h"
#include "ui/SkinReward.h"

namespace palette = layout::ui::palette;

namespace layout {
namespace {

// What the screen shows of the offered skin: the picture and name of the shop's car at the record's
// skin index (the skin is a car catalogue index, as the profile's CarSkin is).
class OfferedCarPicture : public engine::Behaviour {
public:
    engine::Ref<engine::Image> Picture;
    engine::Ref<engine::Text> CarName;

protected:
    // Reads the offer here and not in the builder, where Picture and CarName are set only after
    // the component has been added. Without a running game the index falls back to 0.
    void Start() override {
        GamePlay* gp = GamePlay::Instance.get();
        const int32_t skin = gp ? gp->LevelData.RewardCarSkin : 0;
        // The car stays null when there is no catalogue or when the lookup finds none. The picture
        // is then left as it was, while the name is cleared.
        ShopCarData* car = ShopCatalogues::Cars() ? ShopCatalogues::Cars()->At(skin) : nullptr;
        if (engine::Image* picture = Picture.get(); picture && car) picture->sprite = car->Icon;
        if (engine::Text* name = CarName.get()) name->text = car ? car->Name : "";
    }
};

}  // namespace

void RegisterSkinReward() {
    engine::Templates::Register("SkinReward", [](engine::Transform* parent) {
        engine::GameObject* root = ui::Stretch("SkinReward", parent);
        ui::AddImage(root, palette::Dim);

        engine::GameObject* panel = ui::Rect("Panel", root->transform, {0.5f, 0.55f}, {}, {920.f, 1000.f});
        ui::AddSlicedImage(panel, palette::Card, "UI/Panel")->raycastTarget = false;
        ui::AddText(ui::Rect("Title", panel->transform, {0.5f, 1.f}, {0.f, -100.f}, {860.f, 130.f}),
                    "NEW CAR!", 100, palette::Orange);
        engine::GameObject* pictureGo =
            ui::Rect("Picture", panel->transform, {0.5f, 0.56f}, {}, {560.f, 400.f});
        engine::Image* picture = ui::AddImage(pictureGo, palette::White);
        picture->raycastTarget = false;
        engine::Text* carName = ui::AddText(
            ui::Rect("CarName", panel->transform, {0.5f, 0.3f}, {}, {800.f, 90.f}), "", 64, palette::Ink);
        auto* offered = panel->AddComponent<OfferedCarPicture>();
        offered->Picture = picture;
        offered->CarName = carName;
        // Has the same anchor and size as the picture, so what is put under it appears in the same
        // spot. Move the two together.
        engine::GameObject* skinParent =
            ui::Rect("CarSkinParent", panel->transform, {0.5f, 0.56f}, {}, {560.f, 400.f});

        engine::Button* get = ui::MakeButton("BtnGet", panel->transform, {0.5f, 0.14f}, {}, {660.f, 170.f},
                                             "\u25B6 GET IT", palette::Green, 72, palette::White);
        // Hangs from the button's bottom edge as its child, so it moves and disappears with the
        // button.
        engine::GameObject* loading =
            ui::Rect("Loading", get->transform, {0.5f, 0.f}, {0.f, -40.f}, {600.f, 60.f});
        ui::AddText(loading, "video loading...", 40, palette::Ink);
        auto* video = get->gameObject->AddComponent<VideoButton>();
        video->Placement = AdPlacement::CarSkin;
        video->Button = get;
        video->Loading = loading;

        engine::Button* noThanks =
            ui::MakeButton("BtnNoThank", root->transform, {0.5f, 0.17f}, {}, {480.f, 110.f}, "No, thanks",
                           engine::Color::clear(), 56, palette::White);

        // A clear image over the whole screen, made after the buttons so that it can catch touches
        // meant for them. It is off until the screen turns it on.
        engine::GameObject* mask = ui::Stretch("TouchMask", root->transform);
        ui::AddImage(mask, engine::Color::clear());
        mask->SetActive(false);

        // Sits on the panel and not on the root, so the dimmed background and the "No, thanks"
        // button are not part of the animated object.
        auto* open = panel->AddComponent<engine::Animator>();
        open->SetController(ui::OpenCloseController("SkinReward", 0.35f, 0.3f));

        // Made after the video button, so the button has looked for a video when the screen asks it.
        auto* screen = root->AddComponent<SkinReward>();
        screen->CarSkinParent = skinParent->transform;
        screen->VideoButton = video;
        screen->BtnNoThank = noThanks->gameObject;
        screen->TouchMask = mask;
        ui::OnClick(get, screen, &SkinReward::OnClickGet);
        ui::OnClick(noThanks, screen, &SkinReward::OnClickNoThank);
        engine::Ref<SkinReward> ref = screen;
        // The listener is told about other states too, such as "Close", so it checks the name. The
        // Ref covers the case where the screen is gone before its animation has ended.
        open->AddStateEndListener([ref](int, std::string_view state) {
            if (SkinReward* s = ref.get(); s && state == "Open") s->OnOpenAnimFinish();
        });
        return root;
    });
}

void RegisterSkinRewardScene() {
    engine::SceneManager::RegisterScene("SkinReward", [](engine::Scene&) {
        engine::Instantiate("SkinReward", BuildOverlayCanvas("SkinRewardCanvas")->transform);
    });
}

}  // namespace layout
