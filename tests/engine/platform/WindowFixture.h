/*
 * Opens an offscreen window onto the fixture's world before each test and closes it afterwards. A
 * test queues input with PushMouse, runs frames with Draw and then reads the result with At, so a
 * change to the scene shows only after another Draw.
 */
#pragma once
// A world drawn into an offscreen window with a small phone screen (see OffscreenWindow).
#include <filesystem>
#include <string>

#include "tests/support/OffscreenWindow.h"
#include "tests/support/WorldFixture.h"

namespace testing_support {

class WindowFixture : public WorldFixture {
protected:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 480;

    void SetUp() override {
        std::string error;
        // GTEST_SKIP returns from this function only: a derived SetUp goes on running and must
        // check window for null.
        if (!m_offscreen.Open(world(), kWidth, kHeight, std::filesystem::temp_directory_path(), error))
            GTEST_SKIP() << "no offscreen GL context here: " << error;
        window = m_offscreen.window.get();
    }
    void TearDown() override { m_offscreen.Close(); }

    void Draw(int frames = 1) {
        for (int i = 0; i < frames; ++i) m_offscreen.Frame(world());
    }
    Rgb At(int x, int y) const { return m_offscreen.At(x, y); }
    static bool Near(Rgb a, engine::Color c, int tolerance = 12) {
        return OffscreenWindow::Near(a, c, tolerance);
    }
    void Save(const std::string& name) const { m_offscreen.Save(name); }
    static void PushMouse(Uint32 type, int x, int y) { OffscreenWindow::PushMouse(type, x, y); }

    engine::platform::SdlWindow* window = nullptr;

private:
    OffscreenWindow m_offscreen;
};

}  // namespace testing_support
