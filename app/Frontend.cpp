/*
 * Sets up what a game run draws on and plays through, then steps it frame by frame. Create settles
 * the choice once; from then on a null m_window marks a run that draws nothing, and the other
 * methods test for it. Attach hands the backends to a world, BeginFrame and EndFrame wrap each
 * frame, and Detach must run while the window still exists. When a screenshot waits for a screen,
 * m_moment decides the frame and m_taken ends the run.
 */
#include "app/Frontend.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/WindowModuleLoader.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "sdk/adsim/TestAdScreen.h"

namespace app {

std::variant<std::unique_ptr<Frontend>, std::string> Frontend::Create(const Options& o) {
    std::unique_ptr<Frontend> f(new Frontend());
    f->m_screenshot = o.screenshot;
    // Without a moment EndFrame takes the picture on the last frame instead. The delay is in
    // frames, 40 unless --screenshot-delay gives another number.
    if (o.screenshot && o.screenshotOn) f->m_moment.emplace(*o.screenshotOn, o.screenshotDelay.value_or(40));
    if (o.headless) return f;

    std::string unloaded;
    const engine::platform::WindowModule* module = LoadWindowModule(&unloaded);
    if (!module) {
        // A plain run can go on headless without the module, but a screenshot cannot be drawn, so
        // the reason becomes Create's error.
        if (o.screenshot) return unloaded;
        std::fprintf(stderr, "posewall: %s; running headless\n", unloaded.c_str());
        return f;
    }
    engine::platform::WindowOptions w;
    w.offscreen = false;
    const engine::platform::DisplayProbe display = module->probeDisplay();
    if (!display.available) {
        if (!o.screenshot) {
            std::fprintf(stderr, "posewall: %s; running headless\n", display.reason.c_str());
            return f;
        }
        // A picture needs drawing, not a display: SDL's offscreen driver draws through EGL.
        w.offscreen = true;
        f->m_offscreen = true;
    }
    // Asked for by name, the offscreen driver is as unseen as the one chosen for want of a display,
    // and its made-up display must not shrink the picture.
    if (const char* asked = std::getenv("SDL_VIDEODRIVER"); asked && std::string_view(asked) == "offscreen")
        f->m_offscreen = true;
    const engine::DeviceProfile& device = engine::DeviceProfile::Current();
    w.width = device.screenWidth;
    w.height = device.screenHeight;
    w.fitToDisplay = !f->m_offscreen;
    w.fontFile = engine::BuildSettings::Current().GetString("window.font", POSEWALL_DEFAULT_FONT);
    w.assetsRoot = engine::Resources::Root();
    auto opened = module->openWindow(w);
    if (auto* error = std::get_if<std::string>(&opened)) return *error;
    f->m_window = std::move(std::get<std::unique_ptr<engine::platform::Window>>(opened));

    // Tests w.offscreen, not m_offscreen: an offscreen driver asked for by name, where the display
    // probe succeeded, still gets sound.
    if (!w.offscreen) {
        std::string why;
        f->m_sound = module->openSound(&why);
        if (!f->m_sound)
            std::fprintf(stderr, "posewall: no sound device (%s); playing silently\n", why.c_str());
    }
    return f;
}

Frontend::~Frontend() = default;

void Frontend::Attach(engine::World& world) {
    if (m_moment) m_moment->Watch(world);
    if (!m_window) return;
    world.GetOrAddSystem<engine::RenderSystem>().SetBackend(m_window->TakeBackend());
    // Sound has no GL context to outlive: the audio system takes the device over.
    if (m_sound) engine::AudioSystem::Get().SetBackend(std::move(m_sound));
    // Full-screen ads are shown to the person at the window, who watches them or closes them.
    adsim::TestAdScreen::Install();
}

void Frontend::Detach(engine::World& world) {
    if (m_moment) m_moment->Unwatch(world);
    if (!m_window) return;
    adsim::TestAdScreen::Uninstall();
    // Takes the drawing backend away while m_window, whose GL context it draws with, is still
    // there.
    world.GetOrAddSystem<engine::RenderSystem>().SetBackend(nullptr);
}

bool Frontend::BeginFrame() {
    if (m_taken) return false;
    if (!m_window) return true;
    const bool open = m_window->PumpEvents();
    m_window->BeginFrame();
    return open;
}

std::string Frontend::EndFrame(bool last) {
    if (!m_window) return {};
    // With a moment, last is ignored: a run that ends too early writes no picture, and
    // MissedPicture tells why.
    const bool due = m_moment ? m_moment->FrameDone() : last;
    if (due && m_screenshot) {
        std::string error;
        if (!m_window->SavePng(*m_screenshot, &error)) return error;
        // Stays false for a plain last-frame picture; only one that waited for its screen makes
        // the next BeginFrame return false.
        m_taken = m_moment.has_value();
    }
    m_window->Present();
    return {};
}

void Frontend::ShowMessage(const std::string& text) {
    if (m_window && !m_offscreen) m_window->ShowMessage(text);
}

void Frontend::FinishFrame() {
    if (m_window) m_window->Finish();
}

std::string Frontend::MissedPicture() const {
    if (!m_moment || m_taken) return {};
    if (!m_moment->shown())
        return "no " + m_moment->screen() + " was shown; " + m_screenshot->string() + " was not written";
    return "the run ended before " + m_moment->screen() + " had been shown for long enough; " +
           m_screenshot->string() + " was not written";
}

}  // namespace app
