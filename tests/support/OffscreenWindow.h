#pragma once
// An offscreen SDL window drawn by the GL backend (Mesa's software renderer through EGL: no display
// server needed) for the current world, and what a person would read off its picture. Tests skip,
// saying why, where no GL context can be had.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/DeviceProfile.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderSystem.h"

namespace testing_support {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class OffscreenWindow {
public:
    // Sets the device screen to width x height and opens a window of that size; error says why not.
    bool Open(engine::World& world, int width, int height, const std::filesystem::path& assets,
              std::string& error) {
        engine::DeviceProfile p = engine::DeviceProfile::Current();
        p.screenWidth = width;
        p.screenHeight = height;
        engine::DeviceProfile::SetCurrent(p);
        engine::platform::WindowOptions o;
        o.offscreen = true;
        o.width = width;
        o.height = height;
        o.fontFile = POSEWALL_DEFAULT_FONT;
        o.assetsRoot = assets;
        auto opened = engine::platform::SdlWindow::Open(o);
        if (auto* e = std::get_if<std::string>(&opened)) {
            error = *e;
            return false;
        }
        window = std::move(std::get<std::unique_ptr<engine::platform::SdlWindow>>(opened));
        m_world = &world;
        world.GetOrAddSystem<engine::RenderSystem>().SetBackend(window->TakeBackend());
        return true;
    }
    // The backend goes before the window that owns its GL objects.
    void Close() {
        if (window) m_world->GetOrAddSystem<engine::RenderSystem>().SetBackend(nullptr);
        window.reset();
    }
    ~OffscreenWindow() { Close(); }

    // One frame as the program runs it: events in, the frame drawn, the picture read.
    void Frame(engine::World& world) {
        window->PumpEvents();
        window->BeginFrame();
        world.RunFrames(1);
        picture = window->renderer().ReadPixels(width, height);
        window->Present();
    }

    // The pixel at screen point (x, y), origin bottom left, as drawn in the last frame.
    Rgb At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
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
    static void PushMouse(Uint32 type, int x, int y) {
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
    int width = 0, height = 0;

private:
    engine::World* m_world = nullptr;
};

}  // namespace testing_support
