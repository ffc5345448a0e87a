// The settings screen for a 1080 x 1920 portrait canvas: a card in the middle with a row for the sound
// and one for vibration (icon, name, sliding switch) and the close button at its corner.
#include <memory>
#include <string>

#include "engine/animation/AnimatedProperties.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/SettingScreen.h"

using engine::Color;
using engine::GameObject;
namespace palette = layout::ui::palette;

namespace layout {
namespace {

// MakeRow builds the switch's track image white, so these two colours reach it through the clips
// made in SwitchController.
const Color kSwitchOn = palette::Green;
const Color kSwitchOff = Color::FromBytes(170, 170, 180);
// How far the knob's middle sits from the track's middle at either end. The track is 210 wide and
// the knob 90, so at 50 the knob reaches 95 of the 105 to the edge and leaves a rim of 10.
constexpr float kKnobTravel = 50.f;
constexpr float kSwitchSeconds = 0.2f;

// "On" slides the knob right and turns the track green; "Off" the way back. Both end where their
// state is shown, so playing one at its end shows a switch at rest.
engine::ControllerPtr SwitchController(std::string name) {
    auto c = std::make_shared<engine::AnimatorController>(std::move(name));
    const int layer = c->AddLayer("Base Layer");
    for (bool on : {true, false}) {
        auto clip = std::make_shared<engine::AnimationClip>(on ? "On" : "Off", kSwitchSeconds);
        // Clamp holds the last key, so the switch stays at its end position after the 0.2 seconds
        // instead of starting over.
        clip->wrapMode = engine::WrapMode::Clamp;
        // The path is the name of the child that MakeRow creates under the animator's object;
        // renaming one without the other leaves the knob still.
        auto& knob = clip->FloatTrackAt("Knob", engine::AnimProp::AnchoredPositionX);
        // "On" runs from -50 to 50 and "Off" from 50 to -50, so each clip starts where the other
        // one ends.
        knob.AddKey(0.f, on ? -kKnobTravel : kKnobTravel);
        knob.AddKey(kSwitchSeconds, on ? kKnobTravel : -kKnobTravel);
        const Color from = on ? kSwitchOff : kSwitchOn, to = on ? kSwitchOn : kSwitchOff;
        // A colour is animated as three separate float tracks. Alpha has no track, so the image
        // keeps its own.
        const int channels[] = {engine::AnimProp::GraphicColorR, engine::AnimProp::GraphicColorG,
                                engine::AnimProp::GraphicColorB};
        const float fromValues[] = {from.r, from.g, from.b}, toValues[] = {to.r, to.g, to.b};
        for (int k = 0; k < 3; ++k) {
            auto& curve = clip->FloatTrackAt("", channels[k]);
            curve.AddKey(0.f, fromValues[k]);
            curve.AddKey(kSwitchSeconds, toValues[k]);
        }
        c->AddState(layer, on ? "On" : "Off", clip);
    }
    return c;
}

// The parts of a finished row that the screen must be given. They are plain pointers into the
// row's objects; nothing is owned here.
struct SwitchRow {
    engine::Image* icon;
    engine::Animator* anim;
    engine::Button* button;
};

// Builds one row hanging from the top middle of the panel, so y is negative and grows downwards.
// The callers use -280 and -460: rows 150 high set 180 apart, with a gap of 30.
SwitchRow MakeRow(const char* name, const char* label, engine::Transform* panel, float y) {
    GameObject* row = ui::Rect(name, panel, {0.5f, 1.f}, {0.f, y}, {760.f, 150.f});
    GameObject* icon = ui::Rect("Icon", row->transform, {0.f, 0.5f}, {75.f, 0.f}, {120.f, 120.f});
    engine::Image* image = ui::AddImage(icon, palette::Ink);
    image->raycastTarget = false;
    engine::Text* text =
        ui::AddText(ui::Rect("Label", row->transform, {0.f, 0.5f}, {340.f, 0.f}, {360.f, 110.f}), label, 56,
                    palette::Ink);
    // Left alignment makes both names begin at the same x, whatever their length.
    text->alignment = engine::TextAnchor::MiddleLeft;
    GameObject* track = ui::Rect("Switch", row->transform, {1.f, 0.5f}, {-110.f, 0.f}, {210.f, 110.f});
    ui::AddImage(track, Color::white(), "Shop/UI/Tag");
    // Built at the "On" end, the position where the "On" clip also finishes.
    GameObject* knob = ui::Rect("Knob", track->transform, {0.5f, 0.5f}, {kKnobTravel, 0.f}, {90.f, 90.f});
    // The knob lies over the button's area; as it takes no touches itself, a tap on it still
    // counts for the switch.
    ui::AddImage(knob, Color::white(), "Shop/UI/Dot")->raycastTarget = false;
    auto* anim = track->AddComponent<engine::Animator>();
    // The screen holds game time still; its switches move on real time.
    anim->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    anim->SetController(SwitchController(std::string(name) + "Switch"));
    // The button goes on the track, not on the row, so the icon and the name don't react to taps.
    return {image, anim, track->AddComponent<engine::Button>()};
}

}  // namespace

// Stores a builder under the template name; the objects are made when the builder is run with a
// parent.
void RegisterSettingScreen() {
    engine::Templates::Register("SettingScreen", [](engine::Transform* parent) {
        GameObject* root = ui::Stretch("SettingScreen", parent);
        ui::AddImage(root, palette::Dim);
        auto* screen = root->AddComponent<SettingScreen>();
        GameObject* panel = ui::Rect("Panel", root->transform, {0.5f, 0.55f}, {}, {840.f, 700.f});
        ui::AddSlicedImage(panel, palette::Card, "UI/Panel");
        ui::AddText(ui::Rect("Title", panel->transform, {0.5f, 1.f}, {0.f, -100.f}, {700.f, 120.f}),
                    "SETTINGS", 84, palette::Ink);

        SwitchRow sound = MakeRow("Sound", "SOUND", panel->transform, -280.f);
        // MakeRow leaves the icon without a sprite of its own, so the screen receives the image
        // together with a sprite name for each state.
        screen->SoundImage = sound.icon;
        screen->SoundAnim = sound.anim;
        screen->SoundOnSprite = "Home/SoundOn";
        screen->SoundOffSprite = "Home/SoundOff";
        ui::OnClick(sound.button, screen, &SettingScreen::OnClickSoundButton);

        SwitchRow vibration = MakeRow("Vibrator", "VIBRATION", panel->transform, -460.f);
        screen->VibratorImage = vibration.icon;
        screen->VibratorAnim = vibration.anim;
        screen->VibratorOnSprite = "Home/VibrateOn";
        screen->VibratorOffSprite = "Home/VibrateOff";
        ui::OnClick(vibration.button, screen, &SettingScreen::OnClickVibratorButton);

        engine::Button* close = ui::MakeButton("BtnClose", panel->transform, {1.f, 1.f}, {-60.f, -60.f},
                                               {100.f, 100.f}, "", Color::white());
        // MakeButton has no parameter for the sprite and uses the common button picture, so it is
        // replaced afterwards. The image type set there stays as it is.
        close->GetComponent<engine::Image>()->sprite = "Shop/UI/Close";
        ui::OnClick(close, screen, &SettingScreen::OnClickClose);
        return root;
    });
}

}  // namespace layout
