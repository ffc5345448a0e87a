/*
 * Opens an SDL window with a GL 3.3 core context, passes its input on to the engine and paces its
 * frames. Open builds the window, context and renderer in that order, and the destructor takes
 * them down in reverse. In a frame, BeginFrame hands the drawable's size to the renderer, the
 * render system draws through the backend from TakeBackend, and Present swaps and limits how many
 * frames the GPU may lag behind. PumpEvents turns mouse, finger and key events into the engine's
 * input, placing pointers by the same drawable size the frame was drawn with.
 */
#include "engine/platform/sdl/SdlWindow.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSettings.h"

namespace engine::platform {
namespace {

// Hands the render system's calls to the window's renderer, which the window keeps owning: the
// renderer's GL objects must go while its context is still there.
class ForwardingBackend final : public RenderBackend {
public:
    explicit ForwardingBackend(GlRenderer& r) : m_r(r) {}
    void BeginFrame(const RenderEnvironment& e) override { m_r.BeginFrame(e); }
    void DrawCamera(const CameraFrame& f) override { m_r.DrawCamera(f); }
    void Blit(const BlitCommand& b) override { m_r.Blit(b); }
    void DrawUI(const UIFrame& f) override { m_r.DrawUI(f); }
    bool DrawsUI() const override { return m_r.DrawsUI(); }
    bool DrawsScene() const override { return m_r.DrawsScene(); }
    void EndFrame() override { m_r.EndFrame(); }

private:
    // Not owned: the window, and with it the renderer, must outlive this backend.
    GlRenderer& m_r;
};

// The GL driver's libraries stay loaded for the rest of the process once a context was made: a
// later window finds them in place, and what they keep until exit stays attributed to them in the
// reports of leak checkers (an unloaded library's allocations have no name left).
void KeepGlDriverLoaded() {
    // Walks the libraries loaded now, so it has to run after the context was made. RTLD_NOLOAD
    // finds a library only if it is already there, and RTLD_NODELETE marks it to stay.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("/dri/") != std::string_view::npos ||
                name.find("libEGL") != std::string_view::npos ||
                name.find("libGL") != std::string_view::npos ||
                name.find("libLLVM") != std::string_view::npos ||
                name.find("libgallium") != std::string_view::npos)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero lets the walk go on to the next library; any other value would end it.
            return 0;
        },
        nullptr);
}

// SDL drivers that run without showing a window. No name at all counts as not headless.
bool IsHeadlessDriver(const char* name) {
    return name && (std::string_view(name) == "offscreen" || std::string_view(name) == "dummy" ||
                    std::string_view(name) == "evdev");
}

// The platform's back key acts as Escape. Keys not listed give nullopt, and HandleEvent drops
// them.
std::optional<KeyCode> KeyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_F3:
            return KeyCode::F3;
        default:
            return std::nullopt;
    }
}

// The engine counts left 0, right 1, middle 2, while SDL orders them left, middle, right, so
// subtracting one from SDL's number would swap two buttons. Others give -1 and are ignored.
int MouseButton(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

// Finds out whether a window could be shown by starting SDL's video and stopping it again, without
// opening a window.
DisplayProbe ProbeDisplay() {
    DisplayProbe p;
    // A driver named in the environment is the user's choice; only SDL's own pick is judged here.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // Without a server named in the environment there is nothing to look for (and looking makes
    // the display libraries complain on the terminal).
    if (!asked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        p.reason = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return p;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        p.reason = std::string("no display (") + SDL_GetError() + ")";
        return p;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL can start successfully on a headless driver when it finds no server, so a successful
    // start alone does not prove there is a display.
    if (!asked && IsHeadlessDriver(driver)) {
        p.reason = "no display (no X11 or Wayland server to open a window on)";
    } else {
        p.available = true;
    }
    // Pairs with the successful start above; the earlier returns have nothing to stop.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return p;
}

// Shrinks a wished size to at most 90 percent of the usable area and keeps its shape; it never
// enlarges. A 1080 x 1920 window on a usable 1920 x 1000 gets s = min(1, 1.6, 0.46875), so 506 x
// 900. When the usable area is unknown (zero or less), the wished size stays.
void FitWindowToDisplay(int sw, int sh, int uw, int uh, int& w, int& h) {
    sw = std::max(sw, 1);
    sh = std::max(sh, 1);
    w = sw;
    h = sh;
    if (uw <= 0 || uh <= 0) return;
    // A margin for the window's frame and the desktop's panels.
    const double s = std::min({1.0, uw * 0.9 / sw, uh * 0.9 / sh});
    w = std::max(1, static_cast<int>(std::lround(sw * s)));
    h = std::max(1, static_cast<int>(std::lround(sh * s)));
}

// Gives the window, or a sentence saying why there is none. Once w exists, a failing step only
// resets it: the destructor copes with a missing context or window and stops SDL's video.
std::variant<std::unique_ptr<SdlWindow>, std::string> SdlWindow::Open(const WindowOptions& o) {
    if (o.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Touches are read as fingers; the mouse events SDL makes up from them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::string("the window cannot be opened: SDL video: ") + SDL_GetError();
    // Made only after SDL's video started, because the destructor stops it without asking.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    const char* driver = SDL_GetCurrentVideoDriver();

    // The attributes must be set before the window and context are created, as SDL reads them
    // then.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    int width = std::max(o.width, 1), height = std::max(o.height, 1);
    SDL_Rect usable{};
    if (o.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        FitWindowToDisplay(o.width, o.height, usable.w, usable.h, width, height);
    w->m_window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, flags);
    if (!w->m_window) {
        // The message is put together before the reset, since tearing down calls SDL again and
        // could replace its error text.
        std::string error = std::string("the window cannot be opened (") + (driver ? driver : "?") +
                            " video driver): " + SDL_GetError();
        w.reset();
        return error;
    }
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (!w->m_context) {
        std::string error = std::string("no OpenGL 3.3 core context on the ") + (driver ? driver : "?") +
                            " video driver: " + SDL_GetError() +
                            (o.offscreen ? " (offscreen drawing needs EGL with Mesa: libegl1, libegl-mesa0, "
                                           "libgl1-mesa-dri)"
                                         : "");
        w.reset();
        return error;
    }
    // epoxy gives the version as major * 10 + minor, so 33 is 3.3, and a driver with 31 is
    // reported as 3.1.
    if (epoxy_gl_version() < 33) {
        std::string error = "no OpenGL 3.3 core context: the driver offers version " +
                            std::to_string(epoxy_gl_version() / 10) + "." +
                            std::to_string(epoxy_gl_version() % 10);
        w.reset();
        return error;
    }
    KeepGlDriverLoaded();
    // Waiting for the display's refresh makes sense only with a display, so offscreen windows swap
    // at once whatever vsync says.
    SDL_GL_SetSwapInterval(o.vsync && !o.offscreen ? 1 : 0);
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    w->m_glName = name ? name : "";
    // Creating the context also made it current, which the renderer needs when it builds its GL
    // objects.
    w->m_ownedRenderer = std::make_unique<GlRenderer>(o.fontFile, o.assetsRoot);
    w->m_renderer = w->m_ownedRenderer.get();
    // Gives the renderer and ToScreen a real drawable size before the first frame starts.
    w->BeginFrame();
    return w;
}

SdlWindow::~SdlWindow() {
    // The renderer's GL objects go while their context is current.
    if (m_context) SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context));
    // Fences belong to the context too, so those still waiting are deleted before it goes.
    for (int i = 0; i < m_inFlightCount; ++i) glDeleteSync(static_cast<GLsync>(m_inFlight[i]));
    m_ownedRenderer.reset();
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The caller owns the returned object, but it only points at this window's renderer.
std::unique_ptr<RenderBackend> SdlWindow::TakeBackend() {
    return std::make_unique<ForwardingBackend>(*m_renderer);
}

// Asked anew for each frame, because the window may have been resized or moved to a display with
// another pixel density.
void SdlWindow::BeginFrame() {
    SDL_GL_GetDrawableSize(m_window, &m_drawableWidth, &m_drawableHeight);
    m_renderer->SetDrawableSize(m_drawableWidth, m_drawableHeight);
}

// Swaps, then marks the end of the frame with a fence. m_inFlight holds the fences oldest first;
// when it is full, the oldest is waited for and the rest move down one place, which makes room for
// the new one.
void SdlWindow::Present() {
    SDL_GL_SwapWindow(m_window);
    if (m_inFlightCount == kMaxFramesInFlight) {
        // The oldest frame must be drawn before another is queued behind it: offscreen a swap
        // returns at once, and the driver would queue frames (and their memory) without end.
        auto oldest = static_cast<GLsync>(m_inFlight[0]);
        // The flush bit sends the queued commands off first; otherwise the wait, which has no time
        // limit, could be for a fence the GPU never received.
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync(oldest);
        for (int i = 1; i < m_inFlightCount; ++i) m_inFlight[i - 1] = m_inFlight[i];
        --m_inFlightCount;
    }
    m_inFlight[m_inFlightCount++] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // framesInFlight only asks for a fence's state, which does not send it to the GPU, so it is
    // sent here.
    glFlush();
}

// After glFinish the GPU has passed all the fences, so they can be deleted without waiting.
void SdlWindow::Finish() {
    glFinish();
    for (int i = 0; i < m_inFlightCount; ++i) glDeleteSync(static_cast<GLsync>(m_inFlight[i]));
    m_inFlightCount = 0;
}

int SdlWindow::framesInFlight() const {
    int pending = 0;
    for (int i = 0; i < m_inFlightCount; ++i) {
        // Preset to signaled, so a fence whose query fails counts as finished. Finished fences
        // stay in the list; only Present and Finish take them out while the window lives.
        GLint status = GL_SIGNALED;
        glGetSynciv(static_cast<GLsync>(m_inFlight[i]), GL_SYNC_STATUS, 1, nullptr, &status);
        if (status != GL_SIGNALED) ++pending;
    }
    return pending;
}

// The dialog belongs to this window and blocks until it is closed. Where none can be shown, the
// reason goes to the log.
void SdlWindow::ShowMessage(const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Posewall", text.c_str(), m_window) != 0)
        Log::Warning("the message could not be shown in a dialog: " + std::string(SDL_GetError()));
}

// Events come in window units, which on a high-density display are larger than pixels: in a window
// 800 units wide with a 1600-pixel drawable, x = 100 becomes pixel 200. The renderer's fit then
// gives the device screen's point.
Vector2 SdlWindow::ToScreen(float wx, float wy) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(m_window, &ww, &wh);
    const float px = wx * static_cast<float>(m_drawableWidth) / static_cast<float>(std::max(ww, 1));
    const float py = wy * static_cast<float>(m_drawableHeight) / static_cast<float>(std::max(wh, 1));
    return GlRenderer::DrawableToScreen(px, py, m_drawableWidth, m_drawableHeight);
}

// Maps SDL's finger ids to the small numbers 0 to 9. A finger keeps its slot while it is down, and
// a new one takes the lowest free slot: with A in 0 and B in 1, after A lifts a new finger C gets
// 0 and B stays 1. Gives -1 for an unknown finger without add, or when all ten are taken.
int SdlWindow::FingerSlot(long long id, bool add) {
    for (int i = 0; i < 10; ++i)
        if (m_fingerUsed[i] && m_fingers[i] == id) return i;
    if (!add) return -1;
    for (int i = 0; i < 10; ++i)
        if (!m_fingerUsed[i]) {
            m_fingerUsed[i] = true;
            m_fingers[i] = id;
            return i;
        }
    return -1;
}

void SdlWindow::HandleEvent(const SDL_Event& e) {
    PointerInput in;
    switch (e.type) {
        case SDL_QUIT:
            m_closeRequested = true;
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) m_closeRequested = true;
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
                const bool minimized = e.window.event == SDL_WINDOWEVENT_MINIMIZED;
                // Only a change is reported, because a restore also comes after a window was
                // maximized, and that must not resume an application that was never paused.
                if (minimized != m_minimized)
                    if (World* w = World::CurrentOrNull()) w->SetApplicationPaused(minimized);
                m_minimized = minimized;
            }
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Drops mouse events made up from touches here as well, since the finger events
            // already carry them.
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            const int b = MouseButton(e.button.button);
            if (b < 0) return;
            in.kind = e.type == SDL_MOUSEBUTTONDOWN ? PointerInput::Kind::Down : PointerInput::Kind::Up;
            in.button = b;
            in.position = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            PointerDevice::Push(in);
            return;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            in.kind = PointerInput::Kind::Move;
            in.position = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            PointerDevice::Push(in);
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only a touch going down may take a slot, so moves and lifts of a finger that got
            // none are dropped.
            const int slot = FingerSlot(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
            if (slot < 0) return;
            int ww = 1, wh = 1;
            SDL_GetWindowSize(m_window, &ww, &wh);
            in.kind = e.type == SDL_FINGERDOWN ? PointerInput::Kind::Down
                      : e.type == SDL_FINGERUP ? PointerInput::Kind::Up
                                               : PointerInput::Kind::Move;
            in.pointerId = slot;
            // SDL gives finger positions as fractions of the window from 0 to 1; times the
            // window's size they are in the units ToScreen expects.
            in.position =
                ToScreen(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
            PointerDevice::Push(in);
            // Freed after the push, so the Up event still carries the finger's number and the next
            // touch may reuse it.
            if (e.type == SDL_FINGERUP) m_fingerUsed[slot] = false;
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key is reported once, not again for each repeat the system sends.
            if (e.key.repeat) return;
            std::optional<KeyCode> k = KeyOf(e.key.keysym.sym);
            if (!k) return;
            const bool down = e.type == SDL_KEYDOWN;
            // F3 switches the statistics line and is still passed on as a key.
            if (*k == KeyCode::F3 && down) m_renderer->SetStatsOverlay(!m_renderer->statsOverlay());
            PointerDevice::PushKey(*k, down);
            return;
        }
        default:
            return;
    }
}

// Empties SDL's queue and returns false once closing was asked for. The request is not cleared
// here, so later calls return false too.
bool SdlWindow::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    return !m_closeRequested;
}

// Writes the picture ReadPixels gives, so it has to be called after the frame is finished and
// before Present swaps it away. The error text is filled only when the caller passed a place for
// it.
bool SdlWindow::SavePng(const std::filesystem::path& file, std::string* error) const {
    int w = 0, h = 0;
    std::vector<uint8_t> px = m_renderer->ReadPixels(w, h);
    // What the window shows is opaque, whatever a transparent colour left in the alpha channel.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    if (!stbi_write_png(file.c_str(), w, h, 4, px.data(), w * 4)) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace engine::platform
