// Every program of the GL backend compiles and links in both dialects it is written for: OpenGL
// 3.3 core, and OpenGL ES 3.0 (what WebGL 2 offers), each in a context of its own kind made
// through EGL on SDL's offscreen driver. A machine that cannot make such a context skips, saying so.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/platform/gl/GlShaders.h"

namespace {

using engine::platform::gl::Dialect;

class ShaderDialectTest : public testing::TestWithParam<Dialect> {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // The GL driver leaves a few allocations behind when SDL unloads it (reported as leaks from
        // an unknown module): not ours to free, so the leak check skips what this test allocates.
        __lsan_disable();
#endif
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
        m_video = true;
        SDL_GL_ResetAttributes();
        const bool es = GetParam() == Dialect::Es30;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        m_window = SDL_CreateWindow("shaders", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (m_window) m_context = SDL_GL_CreateContext(m_window);
        if (!m_context)
            GTEST_SKIP() << "no " << (es ? "OpenGL ES 3.0" : "OpenGL 3.3 core")
                         << " context: " << SDL_GetError();
        // The context must be of the kind asked for, or the test proves nothing about the dialect.
        ASSERT_EQ(epoxy_is_desktop_gl(), !es);
        ASSERT_GE(epoxy_gl_version(), es ? 30 : 33);
    }
    void TearDown() override {
        if (m_context) SDL_GL_DeleteContext(m_context);
        if (m_window) SDL_DestroyWindow(m_window);
        SDL_GL_ResetAttributes();
        if (m_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }

private:
    bool m_video = false;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
};

TEST_P(ShaderDialectTest, EveryProgramCompilesAndLinks) {
    const auto programs = engine::platform::gl::AllPrograms(GetParam());
    ASSERT_EQ(programs.size(), static_cast<size_t>(engine::platform::gl::kMeshVariantCount +
                                                   engine::platform::gl::kUiVariantCount) +
                                   2);
    for (const auto& program : programs) {
        std::string error;
        const unsigned id = engine::platform::gl::LinkProgram(program, error);
        EXPECT_TRUE(error.empty()) << program.name << ": " << error;
        glDeleteProgram(id);
    }
}

INSTANTIATE_TEST_SUITE_P(Dialects, ShaderDialectTest, testing::Values(Dialect::Gl33Core, Dialect::Es30),
                         [](const testing::TestParamInfo<Dialect>& info) {
                             return info.param == Dialect::Es30 ? std::string("OpenGlEs30")
                                                                : std::string("OpenGl33Core");
                         });

}  // namespace
