#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context and the GL drawing backend,
// and the window's events turned into engine input. The mouse (or, where SDL reports touches, the
// fingers) is the pointer, in device-screen pixels; Escape (and the back key), Space, Return and
// F3 reach the input system as keys, and F3 also switches the backend's frame-time overlay.
// Minimising the window pauses the application, as leaving the app does on a phone.
//
// It runs on a display, or without one on SDL's offscreen driver with EGL (tests, screenshots,
// benchmarks).
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "engine/platform/Window.h"
#include "engine/platform/sdl/GlRenderer.h"

struct SDL_Window;
union SDL_Event;

namespace engine::platform {

DisplayProbe ProbeDisplay();

// A window size in points for a device screen: the screen scaled down to fit within the usable
// area of the display (with a margin), never scaled up; the screen itself when nothing is known.
void FitWindowToDisplay(int screenWidth, int screenHeight, int usableWidth, int usableHeight, int& width,
                        int& height);

class SdlWindow final : public Window {
public:
    // The window, or what stood in the way ("no OpenGL 3.3 core context: ...").
    static std::variant<std::unique_ptr<SdlWindow>, std::string> Open(const WindowOptions& options);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool PumpEvents() override;
    // One event, as PumpEvents does with each (tests push theirs through here or through SDL).
    void HandleEvent(const SDL_Event& e);
    bool closeRequested() const { return m_closeRequested; }

    void BeginFrame() override;
    // Shows the frame; waits first, when two shown frames are still being drawn, for the older to
    // be done, so the driver never queues more than two frames (and their memory).
    void Present() override;
    void Finish() override;
    void ShowMessage(const std::string& text) override;
    // Frames shown whose drawing is not done yet, as the driver tells now (at most two).
    int framesInFlight() const;
    static constexpr int kMaxFramesInFlight = 2;
    bool SavePng(const std::filesystem::path& file, std::string* error) const override;

    GlRenderer& renderer() { return *m_renderer; }
    std::unique_ptr<RenderBackend> TakeBackend() override;
    int drawableWidth() const { return m_drawableWidth; }
    int drawableHeight() const { return m_drawableHeight; }
    const std::string& glRenderer() const { return m_glName; }

    // A window point to device-screen pixels (origin bottom left).
    Vector2 ToScreen(float windowX, float windowY) const;

private:
    SdlWindow() = default;
    int FingerSlot(long long fingerId, bool add);

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    std::unique_ptr<GlRenderer> m_ownedRenderer;
    GlRenderer* m_renderer = nullptr;
    bool m_closeRequested = false;
    bool m_minimized = false;
    int m_drawableWidth = 1, m_drawableHeight = 1;
    std::string m_glName;
    // A fence behind each shown frame not yet known to be drawn, oldest first.
    void* m_inFlight[kMaxFramesInFlight] = {};
    int m_inFlightCount = 0;
    long long m_fingers[10];
    bool m_fingerUsed[10] = {};
};

}  // namespace engine::platform
