#pragma once
// A world drawn into an offscreen SDL window by the GL backend (Mesa's software renderer through
// EGL: no display server needed), with a small phone screen, and helpers that read the picture as
// a person looks at it. Tests skip, saying why, where no GL context can be had.
#include <SDL2/SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/DeviceProfile.h"
#include "engine/math/Color.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/WorldFixture.h"

namespace testing_support {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class WindowFixture : public WorldFixture {
protected:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 480;

    void SetUp() override {
        engine::DeviceProfile p = engine::DeviceProfile::Current();
        p.screenWidth = kWidth;
        p.screenHeight = kHeight;
        engine::DeviceProfile::SetCurrent(p);
        engine::platform::WindowOptions o;
        o.offscreen = true;
        o.width = kWidth;
        o.height = kHeight;
        o.fontFile = POSEWALL_DEFAULT_FONT;
        o.assetsRoot = std::filesystem::temp_directory_path();
        auto opened = engine::platform::SdlWindow::Open(o);
        if (auto* error = std::get_if<std::string>(&opened)) {
            GTEST_SKIP() << "no offscreen GL context here: " << *error;
        }
        window = std::move(std::get<std::unique_ptr<engine::platform::SdlWindow>>(opened));
        world().GetOrAddSystem<engine::RenderSystem>().SetBackend(window->TakeBackend());
    }

    void TearDown() override {
        if (window) world().GetOrAddSystem<engine::RenderSystem>().SetBackend(nullptr);
        window.reset();
    }

    // Frames as the program runs them: events in, the frame drawn, the picture read.
    void Draw(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            window->PumpEvents();
            window->BeginFrame();
            RunFrames(1);
            picture = window->renderer().ReadPixels(pictureWidth, pictureHeight);
            window->Present();
        }
    }

    // The pixel at screen point (x, y), origin bottom left, as drawn in the last frame.
    Rgb At(int x, int y) const {
        const int row = pictureHeight - 1 - y;
        const size_t i = (static_cast<size_t>(row) * pictureWidth + x) * 4;
        return {picture[i], picture[i + 1], picture[i + 2]};
    }
    static bool Near(Rgb a, engine::Color c, int tolerance = 12) {
        auto ch = [](float v) { return static_cast<int>(v * 255.f + 0.5f); };
        return std::abs(a.r - ch(c.r)) <= tolerance && std::abs(a.g - ch(c.g)) <= tolerance &&
               std::abs(a.b - ch(c.b)) <= tolerance;
    }
    void Save(const std::string& name) const {
        std::string error;
        window->SavePng(std::filesystem::path(POSEWALL_TEST_BINARY_DIR) / (name + ".png"), &error);
    }

    // SDL events as the window would get them, in window points (origin top left).
    void PushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }

    std::unique_ptr<engine::platform::SdlWindow> window;
    std::vector<uint8_t> picture;
    int pictureWidth = 0, pictureHeight = 0;
};

}  // namespace testing_support
