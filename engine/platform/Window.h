#pragma once
// What the program asks of its desktop window, free of SDL and GL: the window backend is a module
// of its own (libposewall-window.so beside the program), loaded only when a window is to be opened,
// so a headless run maps none of the display, sound and GL libraries nor runs their start-up code.
// The module resolves the engine's symbols against the program that loaded it, so both share one
// engine (one log, one audio system, one set of resources).
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "engine/audio/AudioBackend.h"
#include "engine/render/RenderBackend.h"

namespace engine::platform {

struct WindowOptions {
    std::string title = "Posewall";
    // The window's size in screen points.
    int width = 540;
    int height = 960;
    // Shrinks the size, keeping its aspect, to fit the display's usable area.
    bool fitToDisplay = false;
    bool resizable = true;
    // SDL's offscreen driver: no display needed, nothing shown.
    bool offscreen = false;
    // Swaps wait for the display's refresh (off for offscreen runs and benchmarks).
    bool vsync = true;
    std::filesystem::path fontFile;
    std::filesystem::path assetsRoot;
};

// Whether the machine has a display SDL can open a window on, and why not when it has none.
struct DisplayProbe {
    bool available = false;
    std::string reason;
};

class Window {
public:
    virtual ~Window() = default;
    // Hands every waiting event on; false once the window was asked to close.
    virtual bool PumpEvents() = 0;
    // Before each frame: the renderer learns the drawable's size (the window may have changed).
    virtual void BeginFrame() = 0;
    // Shows the finished frame.
    virtual void Present() = 0;
    // Waits until the frame shown last is wholly drawn: offscreen a swap shows nothing, so drivers
    // may still be drawing it.
    virtual void Finish() = 0;
    // Tells the person at the window something they must act on, in a dialog of its own that waits
    // for them; returns once it is closed (at once when no dialog can be shown).
    virtual void ShowMessage(const std::string& text) = 0;
    // The finished frame as a PNG (before Present); false with the reason in error.
    virtual bool SavePng(const std::filesystem::path& file, std::string* error) const = 0;
    // The backend to hand the render system; the window keeps using it for its overlay and capture.
    virtual std::unique_ptr<RenderBackend> TakeBackend() = 0;
};

// The module's entry points, as one table so a module of another build is told by its version.
struct WindowModule {
    static constexpr int kVersion = 2;
    int version = kVersion;
    DisplayProbe (*probeDisplay)() = nullptr;
    // The window, or what stood in the way ("no OpenGL 3.3 core context: ...").
    std::variant<std::unique_ptr<Window>, std::string> (*openWindow)(const WindowOptions& options) = nullptr;
    // The default sound output, or none with the reason in error.
    std::unique_ptr<AudioBackend> (*openSound)(std::string* error) = nullptr;
};

}  // namespace engine::platform

// The one symbol the program looks up in the module.
extern "C" const engine::platform::WindowModule* posewall_window_module();
