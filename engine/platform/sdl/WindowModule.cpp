// The window module's entry: SDL's window and sound behind the program's window interface.
#include "engine/platform/Window.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/platform/sdl/SdlWindow.h"

namespace {

std::variant<std::unique_ptr<engine::platform::Window>, std::string> OpenWindow(
    const engine::platform::WindowOptions& options) {
    auto opened = engine::platform::SdlWindow::Open(options);
    // A variant of the derived window pointer does not convert to one of the base pointer, so each
    // alternative is taken out and moved on by itself: the error text first, otherwise the window.
    if (auto* error = std::get_if<std::string>(&opened)) return std::move(*error);
    return std::unique_ptr<engine::platform::Window>(
        std::move(std::get<std::unique_ptr<engine::platform::SdlWindow>>(opened)));
}

std::unique_ptr<engine::AudioBackend> OpenSound(std::string* error) {
    return engine::platform::SdlAudioBackend::Open(error);
}

}  // namespace

// C linkage keeps the symbol name unmangled, and the static table gives each call the same
// pointer, still valid after return.
extern "C" const engine::platform::WindowModule* posewall_window_module() {
    static const engine::platform::WindowModule module{
        engine::platform::WindowModule::kVersion, &engine::platform::ProbeDisplay, &OpenWindow, &OpenSound};
    return &module;
}
