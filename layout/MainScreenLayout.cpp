// The home screen for a 1080 x 1920 portrait canvas: the title, the sound and vibration buttons and
// the settings button along the top, the play and levels buttons in the lower half, and the level
// list, a card of four rows of three levels with the page arrows, hidden until opened.
#include <string>

#include "engine/core/GameObject.h"
#include "layout/ScreenLayouts.h"
#include "layout/UiParts.h"
#include "ui/LevelItem.h"
#include "ui/MainScreen.h"
#include "ui/MultiImageButton.h"
#include "ui/SoundButton.h"
#include "ui/UIRectLayout.h"
#include "ui/VibratorButton.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace palette = layout::ui::palette;

namespace layout {
namespace {

// MakeItem's offsets are worked out for exactly three columns and four rows: the minus 1 there
// centres three columns and the 270 centres four rows. Changing either number here means changing
// those offsets and the card's size too.
constexpr int kColumns = 3;
constexpr int kRows = 4;
const Color kItem = Color::FromBytes(255, 255, 255);
const Color kLockedText = Color::FromBytes(130, 134, 146);
const Color kRound = Color::FromBytes(0, 0, 0, 110);

// The picture takes no raycasts, so a tap on a badge goes to the button behind it.
GameObject* Picture(std::string name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                    std::string sprite) {
    GameObject* go = ui::Rect(std::move(name), parent, anchor, pos, size);
    ui::AddImage(go, Color::white(), std::move(sprite))->raycastTarget = false;
    return go;
}

// A button whose picture, label and markers all darken together when pressed.
MultiImageButton* TintButton(std::string name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                             Vector2 size, Color fill, std::string sprite) {
    GameObject* go = ui::Rect(std::move(name), parent, anchor, pos, size);
    ui::AddImage(go, fill, std::move(sprite));
    // No listener is attached here. The caller binds the click afterwards, when it has the
    // component that should receive it.
    return go->AddComponent<MultiImageButton>();
}

// A round button with an icon that the switch component on it keeps to the setting.
template <class Switch>
void SwitchButton(const char* name, engine::Transform* parent, Vector2 pos, std::string onSprite,
                  std::string offSprite) {
    // The anchor is fixed to the parent's top left corner, so pos needs a negative y to move down:
    // {100, -170} is 100 to the right of the corner and 170 below it.
    GameObject* go = ui::Rect(name, parent, {0.f, 1.f}, pos, {130.f, 130.f});
    ui::AddImage(go, kRound, "Shop/UI/Dot");
    go->AddComponent<engine::Button>();
    GameObject* icon = ui::Rect("Icon", go->transform, {0.5f, 0.5f}, {}, {90.f, 90.f});
    engine::Image* image = ui::AddImage(icon, Color::white());
    image->raycastTarget = false;
    // Switch can be any component with the fields img, onSprite and offSprite. No sprite is passed
    // for the icon above, so its picture is left to this component.
    auto* button = go->AddComponent<Switch>();
    button->img = image;
    button->onSprite = std::move(onSprite);
    button->offSprite = std::move(offSprite);
}

// index counts from 0 while the object names count from 1. Each item is appended to home->Items,
// so calling this in rising index order keeps the list in reading order, left to right and then
// down.
LevelItem* MakeItem(engine::Transform* grid, int index, MainScreen* home) {
    const int column = index % kColumns, row = index / kColumns;
    // Columns fall at -230, 0 and 230, rows at 270, 90, -90 and -270. Index 7 is column 1, row 2,
    // so it lands at {0, -90}. Cells of 200 x 160 leave gaps of 30 and 20, and the whole block,
    // 660 x 700, fits the 720 x 720 grid.
    const Vector2 pos{(static_cast<float>(column) - 1.f) * 230.f, 270.f - static_cast<float>(row) * 180.f};
    MultiImageButton* button = TintButton("Level" + std::to_string(index + 1), grid, {0.5f, 0.5f}, pos,
                                          {200.f, 160.f}, kItem, "Shop/UI/Card");
    auto* item = button->gameObject->AddComponent<LevelItem>();
    item->LevelTextColorUnlock = palette::Ink;
    item->LevelTextColorLock = kLockedText;
    // The text starts empty: the number in the object's name is the cell's place in the grid, not
    // a level set here.
    item->LevelText = ui::AddText(
        ui::Rect("LevelText", button->transform, {0.5f, 0.5f}, {0.f, 12.f}, {180.f, 90.f}), "", 68);
    engine::Transform* t = button->transform;
    // The three badges lie on the same spot in the lower right corner and all stay active here, so
    // LevelItem has to choose which of them shows.
    item->UnlockStatus = Picture("UnlockStatus", t, {1.f, 0.f}, {-34.f, 34.f}, {52.f, 52.f}, "Shop/UI/Tick");
    item->NewStatus = Picture("NewStatus", t, {1.f, 0.f}, {-34.f, 34.f}, {56.f, 56.f}, "Shop/UI/Play");
    // Picture draws in plain white, so the tint is put on the Image it has just added.
    item->NewStatus->GetComponent<engine::Image>()->color = palette::Orange;
    item->LockStatus = Picture("LockStatus", t, {1.f, 0.f}, {-34.f, 34.f}, {52.f, 52.f}, "Shop/UI/Lock");
    ui::OnClick(button, item, &LevelItem::OnClick);
    home->Items.push_back(item);
    return item;
}

// Fills the LevelList, PageText, BtnPrevPage and BtnNextPage fields of screen and, through
// MakeItem, its Items. The screen component must therefore exist before this runs.
void BuildLevelList(GameObject* home, MainScreen* screen) {
    GameObject* list = ui::Stretch("LevelList", home->transform);
    ui::AddImage(list, palette::Dim);
    GameObject* card = ui::Rect("Panel", list->transform, {0.5f, 0.5f}, {0.f, 40.f}, {900.f, 1200.f});
    ui::AddImage(card, palette::Card, "Shop/UI/Card");
    ui::AddText(ui::Rect("Title", card->transform, {0.5f, 1.f}, {0.f, -95.f}, {700.f, 110.f}), "LEVELS", 84,
                palette::Ink);
    GameObject* grid = ui::Rect("Grid", card->transform, {0.5f, 0.5f}, {0.f, -10.f}, {720.f, 720.f});
    for (int i = 0; i < kColumns * kRows; ++i) MakeItem(grid->transform, i, screen);

    screen->PageText = ui::AddText(
        ui::Rect("Page", card->transform, {0.5f, 0.f}, {0.f, 110.f}, {400.f, 90.f}), "", 56, palette::Ink);
    engine::Button* prev = ui::MakeButton("BtnPrevPage", card->transform, {0.5f, 0.f}, {-300.f, 110.f},
                                          {110.f, 110.f}, "", Color::FromBytes(70, 80, 110));
    // The empty label means MakeButton adds no text, and the arrow takes the place of the standard
    // button sprite it set.
    prev->GetComponent<engine::Image>()->sprite = "Shop/UI/ArrowLeft";
    prev->GetComponent<engine::Image>()->color = Color::white();
    ui::OnClick(prev, screen, &MainScreen::OnClickPrevPage);
    // The screen is given the game object, not the Button, so the whole arrow can be switched on
    // or off.
    screen->BtnPrevPage = prev->gameObject;
    engine::Button* next = ui::MakeButton("BtnNextPage", card->transform, {0.5f, 0.f}, {300.f, 110.f},
                                          {110.f, 110.f}, "", Color::white());
    next->GetComponent<engine::Image>()->sprite = "Shop/UI/ArrowRight";
    ui::OnClick(next, screen, &MainScreen::OnClickNextPage);
    screen->BtnNextPage = next->gameObject;

    engine::Button* close = ui::MakeButton("BtnCloseLevels", card->transform, {1.f, 1.f}, {-60.f, -60.f},
                                           {100.f, 100.f}, "", Color::white());
    close->GetComponent<engine::Image>()->sprite = "Shop/UI/Close";
    ui::OnClick(close, screen, &MainScreen::OnClickCloseLevels);
    // Hidden only as a whole: the children stay active themselves and appear together once
    // MainScreen activates the list through the pointer stored below.
    list->SetActive(false);
    screen->LevelList = list;
}

}  // namespace

engine::GameObject* BuildMainScreen(engine::Transform* parent) {
    GameObject* home = ui::Stretch("MainScreen", parent);
    // Clear of the notch, like the HUD.
    home->AddComponent<UIRectLayout>();
    // Added before any button is made, because the click bindings and BuildLevelList both need
    // this pointer.
    auto* screen = home->AddComponent<MainScreen>();
    ui::Outlined(
        ui::AddText(ui::Rect("Title", home->transform, {0.5f, 0.78f}, {}, {1000.f, 200.f}), "POSEWALL", 140),
        9.f);
    // The subtitle shares the title's anchor and differs only by an offset of 130 down, so the
    // distance between the two stays the same on taller screens.
    ui::Outlined(
        ui::AddText(ui::Rect("Subtitle", home->transform, {0.5f, 0.78f}, {0.f, -130.f}, {900.f, 90.f}),
                    "STRIKE THE POSE, FIT THE WALL", 48),
        4.f);

    SwitchButton<SoundButton>("BtnSound", home->transform, {100.f, -170.f}, "Home/SoundOn", "Home/SoundOff");
    SwitchButton<VibratorButton>("BtnVibrator", home->transform, {250.f, -170.f}, "Home/VibrateOn",
                                 "Home/VibrateOff");
    engine::Button* setting = ui::MakeButton("BtnSetting", home->transform, {1.f, 1.f}, {-100.f, -170.f},
                                             {120.f, 120.f}, "\u2699", palette::Gold, 80);
    ui::OnClick(setting, screen, &MainScreen::ClickSetting);

    // On a parent 1920 high the 0.3 anchor is 576 above the bottom. The levels button uses the
    // same anchor 220 lower, which leaves 220 - 90 - 75 = 55 between the two.
    MultiImageButton* play = TintButton("BtnPlay", home->transform, {0.5f, 0.3f}, {}, {620.f, 180.f},
                                        palette::Green, "Shop/UI/Button");
    ui::Outlined(ui::AddText(ui::Stretch("Label", play->transform), "PLAY", 96), 5.f);
    ui::OnClick(play, screen, &MainScreen::OnClickPlay);
    MultiImageButton* levels = TintButton("BtnLevels", home->transform, {0.5f, 0.3f}, {0.f, -220.f},
                                          {620.f, 150.f}, palette::Gold, "Shop/UI/Button");
    ui::AddText(ui::Stretch("Label", levels->transform), "LEVELS", 72, palette::Ink);
    ui::OnClick(levels, screen, &MainScreen::OnClickLevels);

    // Built last so that the list is the last child of the home screen, after the title and
    // buttons it has to cover.
    BuildLevelList(home, screen);
    // The finished screen is returned inactive, so the caller has to activate it before it can be
    // seen.
    home->SetActive(false);
    return home;
}

}  // namespace layout
