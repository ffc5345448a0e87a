#pragma once
// How a game run shows itself, chosen at start: the window (GL drawing, SDL sound, the mouse and
// keys) where a display is there, or nothing at all (the null backends) with --headless or without a
// display, which one line says. --screenshot draws offscreen when there is no display. The game code
// never learns which.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/Options.h"
#include "app/ScreenshotMoment.h"

#include "engine/audio/AudioBackend.h"
#include "engine/platform/Window.h"

namespace engine {
class World;
}

namespace app {

class Frontend {
public:
    // The frontend the options and the machine allow, or why the one needed cannot be had (a
    // window whose GL context cannot be made, a screenshot without any way to draw).
    static std::variant<std::unique_ptr<Frontend>, std::string> Create(const Options& options);
    ~Frontend();

    bool windowed() const { return m_window != nullptr; }
    // Drawn on SDL's offscreen driver because there is no display: nobody can close it.
    bool offscreen() const { return m_offscreen; }

    // Gives the world the frontend's backends; Detach takes them back before the world goes.
    void Attach(engine::World& world);
    void Detach(engine::World& world);

    // Before a frame: the window's events; false once the window was closed, or once the picture
    // --screenshot-on waited for was taken (the run is over).
    bool BeginFrame();
    // After a frame: the picture is written when due (of the last frame, or of the frame
    // --screenshot-on names), and the frame shown. An error says what could not be written.
    std::string EndFrame(bool last);
    // Tells the person at the window something they must act on, in a dialog that waits for them;
    // nothing without a window a person can see (the log has said it already).
    void ShowMessage(const std::string& text);
    // Waits until the frame shown last is wholly drawn (the moment a person would see it).
    void FinishFrame();
    // After the run: why the picture --screenshot-on asked for was never taken; empty when it was
    // or none was asked for.
    std::string MissedPicture() const;

private:
    Frontend() = default;
    std::unique_ptr<engine::platform::Window> m_window;
    std::unique_ptr<engine::AudioBackend> m_sound;
    std::optional<std::filesystem::path> m_screenshot;
    std::optional<ScreenshotMoment> m_moment;
    bool m_offscreen = false;
    bool m_taken = false;
};

}  // namespace app
