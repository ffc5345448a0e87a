// The game in the window, as a person sees and plays it: a level frame drawn by the GL backend on an
// offscreen phone screen, read by its colours and texts, and played with mouse events.
#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "model/User.h"
#include "tests/game/GameFixture.h"
#include "tests/support/OffscreenWindow.h"
#include "ui/GameScreen.h"
#include "ui/PausedScreen.h"

namespace {

using engine::Color;
using engine::Vector3;
using testing_support::OffscreenWindow;
using testing_support::Rgb;

constexpr int kW = 360, kH = 640;

class GameWindowTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        std::string error;
        if (!screen.Open(world(), kW, kH, engine::Resources::Root(), error))
            GTEST_SKIP() << "no offscreen GL context here: " << error;
        // The third level: its label reads "LEVEL 2" and its progress bar shows.
        GGame::Game::User().SetLevelNum(3);
        StartMain();
        Draw(2);
    }
    void TearDown() override { screen.Close(); }

    void Draw(int frames = 1) {
        for (int i = 0; i < frames; ++i) screen.Frame(world());
    }
    Rgb AtWorld(Vector3 p) const {
        const Vector3 s = engine::Camera::main()->WorldToScreenPoint(p);
        return screen.At(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    OffscreenWindow screen;
};

TEST_F(GameWindowTest, LevelFrameShowsTheFigureTheWallTheLabelAndTheBar) {
    screen.Save("game_level");
    // The figure's body, orange and lit, where the figure stands.
    Rgb body = AtWorld(figure()->transform->position() + Vector3{0.f, 1.1f, 0.f});
    EXPECT_GT(body.r, 150) << body.r << "," << body.g << "," << body.b;
    EXPECT_GT(body.r, body.b + 60);
    // The first wall is blue around its cut-out: one of its solid boxes, seen through a little fog.
    const LevelFile file = File();
    ASSERT_FALSE(file.walls.empty());
    ASSERT_FALSE(file.walls[0].solids.empty());
    const WallBox& box = file.walls[0].solids[0];
    engine::Transform* wall = level()->Props[0].get();
    Rgb solid = AtWorld(wall->TransformPoint({(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2, 0.f}));
    EXPECT_GT(solid.b, solid.r + 40) << solid.r << "," << solid.g << "," << solid.b;

    // The level label at the top (1080-wide layout scaled to 360: 200 x 33 around y 583): bright
    // glyph pixels inside, where the sky alone has none.
    int bright = 0;
    for (int y = 567; y < 600; ++y)
        for (int x = 80; x < 280; ++x) {
            Rgb p = screen.At(x, y);
            bright += p.r > 235 && p.g > 235 && p.b > 235;
        }
    EXPECT_GT(bright, 150);

    // The bar (233 x 13 around y 550) fills in proportion to the progress.
    auto filled = [&] {
        int n = 0;
        for (int x = 63; x < 297; ++x) {
            Rgb p = screen.At(x, 550);
            n += p.r > 200 && p.g > 160 && p.b < 120;
        }
        return n;
    };
    ui()->GameScreen->Process->SetFillAmount(0.25f);
    Draw(1);
    const int quarter = filled();
    ui()->GameScreen->Process->SetFillAmount(0.75f);
    Draw(1);
    const int threeQuarters = filled();
    EXPECT_NEAR(quarter, 233 / 4, 4);
    EXPECT_NEAR(threeQuarters, 233 * 3 / 4, 4);
}

TEST_F(GameWindowTest, MouseDragStartsTheRunAndScrubsThePose) {
    ASSERT_FALSE(gp()->gamestart);
    const float before = figure()->num;
    // Press in the lower middle, drag right across a third of the screen, let go.
    OffscreenWindow::PushMouse(SDL_MOUSEBUTTONDOWN, kW / 2 - 60, kH - 160);
    Draw(1);
    for (int i = 1; i <= 6; ++i) {
        OffscreenWindow::PushMouse(SDL_MOUSEMOTION, kW / 2 - 60 + i * 20, kH - 160);
        Draw(1);
    }
    EXPECT_TRUE(gp()->gamestart) << "the first press starts the walls";
    EXPECT_NE(figure()->num, before) << "the drag moved the pose";
    OffscreenWindow::PushMouse(SDL_MOUSEBUTTONUP, kW / 2 + 60, kH - 160);
    Draw(2);
    screen.Save("game_dragged");
}

TEST_F(GameWindowTest, EscapeInTheWindowPausesTheLevelAndAgainResumesIt) {
    auto key = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&e);
    };
    // A press starts the walls moving.
    OffscreenWindow::PushMouse(SDL_MOUSEBUTTONDOWN, kW / 2, kH - 160);
    Draw(2);
    OffscreenWindow::PushMouse(SDL_MOUSEBUTTONUP, kW / 2, kH - 160);
    Draw(10);
    ASSERT_TRUE(gp()->gamestart);
    const float moving = WallDistance(0);
    Draw(10);
    const float tenFrames = moving - WallDistance(0);
    ASSERT_GT(tenFrames, 0.f) << "the wall comes closer while the level runs";
    auto brightness = [&] {
        int sum = 0;
        for (int y = kH / 2 - 40; y < kH / 2 + 40; y += 4)
            for (int x = 40; x < kW - 40; x += 4) {
                const Rgb p = screen.At(x, y);
                sum += p.r + p.g + p.b;
            }
        return sum;
    };
    const int running = brightness();

    key(SDL_KEYDOWN);
    key(SDL_KEYUP);
    Draw(3);
    ASSERT_TRUE(PausedScreen::Instance) << "Escape opens the pause screen";
    const float paused = WallDistance(0);
    const float figureTime = figure()->num;
    Draw(30);
    EXPECT_EQ(WallDistance(0), paused) << "the level stands still behind the pause screen";
    EXPECT_EQ(figure()->num, figureTime);
    EXPECT_LT(brightness(), running * 3 / 4) << "the pause screen dims the level";
    screen.Save("game_paused");

    key(SDL_KEYDOWN);
    key(SDL_KEYUP);
    Draw(3);
    EXPECT_FALSE(PausedScreen::Instance) << "Escape again closes it";
    Draw(10);
    EXPECT_LT(WallDistance(0), paused) << "the level goes on from where it stood";
    EXPECT_GT(WallDistance(0), paused - 2.f * tenFrames) << "and makes up nothing for the paused time";
}

}  // namespace
