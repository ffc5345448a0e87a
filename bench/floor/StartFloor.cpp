// The floor a window start is measured against: the plainest program that does what a start must
// before its first frame is seen, as the game's offscreen start does it: SDL2 on its offscreen
// driver, a GL 3.3 core context through libepoxy, one text rasterised by SDL2_ttf, one frame drawn
// (the text over a cleared screen) and waited for. It says so as the game does ("play began at
// frame 1") and exits; given a count after the font, it draws that many frames first, each waited
// for, as the floor of a window run's memory.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const char* kVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID & 1) == 0 ? -0.8 : 0.8, (gl_VertexID & 2) == 0 ? -0.1 : 0.1);
    vUv = vec2(p.x / 1.6 + 0.5, 0.5 - p.y * 5.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uText;
out vec4 outColor;
void main() { outColor = vec4(1.0, 1.0, 1.0, texture(uText, vUv).a); }
)";

GLuint Stage(GLenum type, const char* text) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: posewall_start_floor FONT.ttf [FRAMES]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("floor", 0, 0, 540, 960, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    TTF_Font* font = context ? TTF_OpenFont(argv[1], 48) : nullptr;
    SDL_Surface* raw =
        font ? TTF_RenderUTF8_Blended(font, "LEVEL 1", SDL_Color{255, 255, 255, 255}) : nullptr;
    SDL_Surface* text = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (!text) {
        std::fprintf(stderr, "posewall_start_floor: %s\n", SDL_GetError());
        return 1;
    }
    GLuint program = glCreateProgram();
    GLuint vs = Stage(GL_VERTEX_SHADER, kVertex), fs = Stage(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLuint texture = 0, vao = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, text->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, text->w, text->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, text->pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glGenVertexArrays(1, &vao);

    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    for (int i = 0; i < frames; ++i) {
        glViewport(0, 0, 540, 960);
        glClearColor(0.4f, 0.6f, 0.9f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(window);
        glFinish();
    }
    std::printf("posewall: play began at frame 1\n");
    std::fflush(stdout);

    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &texture);
    glDeleteShader(vs);
    glDeleteShader(fs);
    glDeleteProgram(program);
    SDL_FreeSurface(text);
    SDL_FreeSurface(raw);
    TTF_CloseFont(font);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
