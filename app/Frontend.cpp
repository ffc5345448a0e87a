#include "app/Frontend.h"

#include <cstdio>

#include "engine/audio/AudioSystem.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "sdk/adsim/TestAdScreen.h"

namespace app {

std::variant<std::unique_ptr<Frontend>, std::string> Frontend::Create(const Options& o) {
    std::unique_ptr<Frontend> f(new Frontend());
    f->m_screenshot = o.screenshot;
    if (o.headless) return f;

    engine::platform::WindowOptions w;
    w.offscreen = false;
    const engine::platform::DisplayProbe display = engine::platform::ProbeDisplay();
    if (!display.available) {
        if (!o.screenshot) {
            std::fprintf(stderr, "posewall: %s; running headless\n", display.reason.c_str());
            return f;
        }
        // A picture needs drawing, not a display: SDL's offscreen driver draws through EGL.
        w.offscreen = true;
    }
    const engine::DeviceProfile& device = engine::DeviceProfile::Current();
    w.width = device.screenWidth;
    w.height = device.screenHeight;
    w.fitToDisplay = !w.offscreen;
    w.fontFile = engine::BuildSettings::Current().GetString("window.font", POSEWALL_DEFAULT_FONT);
    w.assetsRoot = engine::Resources::Root();
    auto opened = engine::platform::SdlWindow::Open(w);
    if (auto* error = std::get_if<std::string>(&opened)) return *error;
    f->m_window = std::move(std::get<std::unique_ptr<engine::platform::SdlWindow>>(opened));

    if (!w.offscreen) {
        std::string why;
        f->m_sound = engine::platform::SdlAudioBackend::Open(&why);
        if (!f->m_sound)
            std::fprintf(stderr, "posewall: no sound device (%s); playing silently\n", why.c_str());
    }
    return f;
}

Frontend::~Frontend() = default;

void Frontend::Attach(engine::World& world) {
    if (!m_window) return;
    world.GetOrAddSystem<engine::RenderSystem>().SetBackend(m_window->TakeBackend());
    // Sound has no GL context to outlive: the audio system takes the device over.
    if (m_sound) engine::AudioSystem::Get().SetBackend(std::move(m_sound));
    // Full-screen ads are shown to the person at the window, who watches them or closes them.
    adsim::TestAdScreen::Install();
}

void Frontend::Detach(engine::World& world) {
    if (!m_window) return;
    adsim::TestAdScreen::Uninstall();
    world.GetOrAddSystem<engine::RenderSystem>().SetBackend(nullptr);
}

bool Frontend::BeginFrame() {
    if (!m_window) return true;
    const bool open = m_window->PumpEvents();
    m_window->BeginFrame();
    return open;
}

std::string Frontend::EndFrame(bool last) {
    if (!m_window) return {};
    std::string error;
    if (last && m_screenshot && !m_window->SavePng(*m_screenshot, &error)) return error;
    m_window->Present();
    return {};
}

}  // namespace app
