/*
 * Records the draw data of one engine frame and draws it again with bare OpenGL calls, giving a
 * lower bound to set the engine's renderer beside. DumpingBackend stands in front of another
 * backend: it copies what passes between BeginFrame and EndFrame into a FrameDump, once, and
 * forwards every call. PlainGlFloor::Open then uploads the recorded meshes to a window and context
 * of its own, and Frame replays cameras, items and UI quads from the dump. The two halves meet in
 * the mesh index, which the recorder assigns and the replay uses to find its buffers. The dump
 * must therefore be filled before Open is called.
 */
#include "bench/PlainGlFloor.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Mesh.h"

namespace bench {

// Decides for the whole frame whether to record: there must be a target and no finished recording
// yet. DrawCamera and DrawUI follow this flag.
void DumpingBackend::BeginFrame(const engine::RenderEnvironment& e) {
    m_recording = m_into && !m_done;
    if (m_recording) {
        FrameDump& d = *m_into;
        d = FrameDump{};
        // Cleared together with the dump, because the stored indices point into the mesh list that
        // was just emptied.
        m_meshIndex.clear();
        d.fog = e.fog;
        d.fogColor[0] = e.fogColor.r;
        d.fogColor[1] = e.fogColor.g;
        d.fogColor[2] = e.fogColor.b;
        d.fogStart = e.fogStartDistance;
        d.fogEnd = e.fogEndDistance;
        d.ambient[0] = e.ambientLight.r;
        d.ambient[1] = e.ambientLight.g;
        d.ambient[2] = e.ambientLight.b;
        // Only the first light is kept. Its direction is normalised here because the shader uses
        // it as it comes, and the intensity is folded into the colour: 0.5 at intensity 2 is
        // stored as 1.0.
        if (e.lightCount > 0) {
            const engine::Vector3 dir = e.lights[0].direction.normalized();
            d.lightDirection[0] = dir.x;
            d.lightDirection[1] = dir.y;
            d.lightDirection[2] = dir.z;
            d.lightColor[0] = e.lights[0].color.r * e.lights[0].intensity;
            d.lightColor[1] = e.lights[0].color.g * e.lights[0].intensity;
            d.lightColor[2] = e.lights[0].color.b * e.lights[0].intensity;
        }
    }
    m_inner->BeginFrame(e);
}

// Copies a camera with its items in their given order, adding a mesh to the dump the first time an
// item uses it. Fog must already be recorded by BeginFrame, since the clear colour depends on it.
void DumpingBackend::DrawCamera(const engine::CameraFrame& f) {
    if (m_recording) {
        FrameDump& d = *m_into;
        FrameDump::CameraData cam;
        std::memcpy(cam.view, &f.view.m[0][0], sizeof cam.view);
        std::memcpy(cam.projection, &f.projection.m[0][0], sizeof cam.projection);
        // With fog on, the background takes the fog colour, so that far geometry fades into it
        // without an edge.
        cam.clear[0] = d.fog ? d.fogColor[0] : f.backgroundColor.r;
        cam.clear[1] = d.fog ? d.fogColor[1] : f.backgroundColor.g;
        cam.clear[2] = d.fog ? d.fogColor[2] : f.backgroundColor.b;
        // For other flag values only depth is cleared in the replay, and the picture of the camera
        // before stays underneath.
        cam.clearColor = f.clearFlags == 1 || f.clearFlags == 2;
        for (const engine::DrawItem& it : f.items) {
            // Particles and items without a mesh are left out, of the triangle count as well.
            if (!it.mesh || it.kind == engine::DrawKind::Particles) continue;
            int index = -1;
            // Meshes are told apart by address, so many items sharing one mesh lead to a single
            // copy of its data.
            for (const auto& [mesh, i] : m_meshIndex)
                if (mesh == it.mesh) index = i;
            if (index < 0) {
                FrameDump::MeshData m;
                const engine::Mesh& src = *it.mesh;
                for (size_t v = 0; v < src.vertices.size(); ++v) {
                    // A vertex without a normal gets +z, which keeps six floats for each vertex,
                    // the stride that Open sets up.
                    const engine::Vector3 n =
                        v < src.normals.size() ? src.normals[v] : engine::Vector3{0.f, 0.f, 1.f};
                    m.vertices.insert(m.vertices.end(), {src.vertices[v].x, src.vertices[v].y,
                                                         src.vertices[v].z, n.x, n.y, n.z});
                }
                m.indices = src.triangles;
                // Taken before the push, so it is the place the new mesh will have: with three
                // meshes stored, the next one is 3.
                index = static_cast<int>(d.meshes.size());
                d.meshes.push_back(std::move(m));
                m_meshIndex.emplace_back(it.mesh, index);
            }
            FrameDump::Item item;
            item.mesh = index;
            std::memcpy(item.matrix, &it.matrix.m[0][0], sizeof item.matrix);
            item.color[0] = it.color.r;
            item.color[1] = it.color.g;
            item.color[2] = it.color.b;
            item.color[3] = it.color.a;
            item.transparent = it.queue >= engine::kTransparentQueue;
            item.cull = it.cullBackFaces;
            // Counted for each item drawn, not each mesh stored: a mesh of 12 triangles used by 10
            // items adds 120.
            d.triangles += it.mesh->triangles.size() / 3;
            cam.items.push_back(item);
        }
        d.cameras.push_back(std::move(cam));
    }
    m_inner->DrawCamera(f);
}

void DumpingBackend::DrawUI(const engine::UIFrame& f) {
    if (m_recording) {
        FrameDump& d = *m_into;
        d.screenWidth = f.screenWidth;
        d.screenHeight = f.screenHeight;
        for (const engine::UIDrawItem& it : f.items) {
            // Other kinds of UI item are not recorded, so the replay draws the images alone.
            if (it.kind != engine::UIDrawKind::Image) continue;
            FrameDump::Quad q;
            std::copy(std::begin(it.corners), std::end(it.corners), q.corners);
            q.color[0] = it.color.r;
            q.color[1] = it.color.g;
            q.color[2] = it.color.b;
            q.color[3] = it.color.a;
            d.ui.push_back(q);
        }
    }
    m_inner->DrawUI(f);
}

void DumpingBackend::EndFrame() {
    // Set only after a recorded frame, which makes later frames pass straight through and leaves
    // the dump unchanged.
    if (m_recording) m_done = true;
    m_recording = false;
    m_inner->EndFrame();
}

namespace {

// The model matrix and colour come per instance. A mat4 attribute fills four locations, 2 to 5,
// which is why the colour sits at 6. The camera looks along -z in view space, so the negated z is
// a positive depth for the fog.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec3 vNormal;
out vec4 vColor;
out float vDepth;
void main() {
    vec4 view = uView * (aModel * vec4(aPosition, 1.0));
    vNormal = mat3(aModel) * aNormal;
    vColor = aColor;
    vDepth = -view.z;
    gl_Position = uProjection * view;
}
)";

// The light direction is the way the light travels, hence the minus sign. Fog is linear: with a
// range of 10 to 30 and a depth of 25, the factor is 5 / 20 = 0.25, a quarter of the surface
// colour and three quarters fog.
const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in float vDepth;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 rgb = vColor.rgb * (uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0));
    if (uFog != 0) rgb = mix(uFogColor, rgb, clamp((uFogRange.y - vDepth) / (uFogRange.y - uFogRange.x), 0.0, 1.0));
    outColor = vec4(rgb, vColor.a);
}
)";

// Turns pixels into clip space from -1 to 1: x = 270 on a screen 1080 wide gives 0.25 * 2 - 1 =
// -0.5.
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aColor;
uniform vec2 uScreen;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(#version 330 core
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

GLuint Program(const char* vs, const char* fs) {
    GLuint p = glCreateProgram();
    for (auto [type, text] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        glAttachShader(p, s);
        // An attached shader is only marked for deletion here, and goes when the program is
        // deleted.
        glDeleteShader(s);
    }
    glLinkProgram(p);
    return p;
}

}  // namespace

std::unique_ptr<PlainGlFloor> PlainGlFloor::Open(const FrameDump& dump, int width, int height,
                                                 std::string& error) {
    // Owned from the start, so the error return below also destroys a window that was made without
    // a context.
    std::unique_ptr<PlainGlFloor> f(new PlainGlFloor(dump));
    // SDL applies these attributes when the window and context are created, so they have to be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    f->m_window = SDL_CreateWindow("floor", 0, 0, width, height, SDL_WINDOW_OPENGL);
    if (f->m_window) f->m_context = SDL_GL_CreateContext(f->m_window);
    if (!f->m_context) {
        error = std::string("no GL context for the floor: ") + SDL_GetError();
        return nullptr;
    }
    // No waiting for the display's refresh, which would otherwise hide the real cost of a frame.
    SDL_GL_SetSwapInterval(0);
    f->m_program = Program(kVertex, kFragment);
    f->m_view = glGetUniformLocation(f->m_program, "uView");
    f->m_projection = glGetUniformLocation(f->m_program, "uProjection");
    f->m_fog = glGetUniformLocation(f->m_program, "uFog");
    f->m_fogColor = glGetUniformLocation(f->m_program, "uFogColor");
    f->m_fogRange = glGetUniformLocation(f->m_program, "uFogRange");
    f->m_lightDirection = glGetUniformLocation(f->m_program, "uLightDirection");
    f->m_lightColor = glGetUniformLocation(f->m_program, "uLightColor");
    f->m_ambient = glGetUniformLocation(f->m_program, "uAmbient");
    f->m_uiProgram = Program(kUiVertex, kUiFragment);
    f->m_screen = glGetUniformLocation(f->m_uiProgram, "uScreen");
    // One instance buffer serves all the meshes. Frame refills it for each camera.
    glGenBuffers(1, &f->m_instanceVbo);
    for (const FrameDump::MeshData& m : dump.meshes) {
        GLuint vao, vbo, ebo;
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(float)),
                     m.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // The pointer call stores the buffer bound at that moment in the vertex array, so vbo must
        // still be bound here.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<void*>(3 * sizeof(float)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, f->m_instanceVbo);
        for (GLuint i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(2 + i);
            // Divisor 1 moves the attribute on once per instance instead of once per vertex. The
            // pointers themselves are set in Frame, because their offset depends on where a run
            // begins.
            glVertexAttribDivisor(2 + i, 1);
        }
        // These four lists grow in step with dump.meshes, so an item's mesh index is valid in each
        // of them.
        f->m_vaos.push_back(vao);
        f->m_vbos.push_back(vbo);
        f->m_ebos.push_back(ebo);
        f->m_indexCounts.push_back(static_cast<int>(m.indices.size()));
    }
    glGenVertexArrays(1, &f->m_uiVao);
    glGenBuffers(1, &f->m_uiVbo);
    glBindVertexArray(f->m_uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, f->m_uiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    return f;
}

PlainGlFloor::~PlainGlFloor() {
    if (m_context) {
        // The GL names belong to this context, and another one may be current by now. Deleting
        // without the switch would hit the other context's objects.
        SDL_GL_MakeCurrent(m_window, m_context);
        glDeleteVertexArrays(static_cast<GLsizei>(m_vaos.size()), m_vaos.data());
        glDeleteBuffers(static_cast<GLsizei>(m_vbos.size()), m_vbos.data());
        glDeleteBuffers(static_cast<GLsizei>(m_ebos.size()), m_ebos.data());
        glDeleteBuffers(1, &m_instanceVbo);
        glDeleteBuffers(1, &m_uiVbo);
        glDeleteVertexArrays(1, &m_uiVao);
        glDeleteProgram(m_program);
        glDeleteProgram(m_uiProgram);
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window) SDL_DestroyWindow(m_window);
}

void PlainGlFloor::MakeCurrent() {
    SDL_GL_MakeCurrent(m_window, m_context);
}

// Draws into whatever context is current, so MakeCurrent has to come first if another context was
// used in between.
void PlainGlFloor::Frame() {
    m_drawCalls = 0;
    int w = 1, h = 1;
    // Asks for the size in pixels, which can be larger than the window size on a high-density
    // display.
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    glViewport(0, 0, w, h);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    for (const FrameDump::CameraData& cam : m_dump.cameras) {
        glClearColor(cam.clear[0], cam.clear[1], cam.clear[2], 1.f);
        // glClear obeys the depth mask, and a camera that ended on transparent items leaves it
        // off. Depth would then not be cleared for the next camera.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT | (cam.clearColor ? GL_COLOR_BUFFER_BIT : 0));
        glEnable(GL_DEPTH_TEST);
        glUseProgram(m_program);
        glUniformMatrix4fv(m_view, 1, GL_FALSE, cam.view);
        glUniformMatrix4fv(m_projection, 1, GL_FALSE, cam.projection);
        glUniform1i(m_fog, m_dump.fog ? 1 : 0);
        glUniform3fv(m_fogColor, 1, m_dump.fogColor);
        glUniform2f(m_fogRange, m_dump.fogStart, m_dump.fogEnd);
        glUniform3fv(m_lightDirection, 1, m_dump.lightDirection);
        glUniform3fv(m_lightColor, 1, m_dump.lightColor);
        glUniform3fv(m_ambient, 1, m_dump.ambient);
        // All instances of the camera in one buffer; each run of the same mesh and state one call.
        m_instances.clear();
        for (const FrameDump::Item& it : cam.items) {
            // Sixteen floats of matrix and four of colour make the 20 floats per instance that the
            // offsets below count on.
            m_instances.insert(m_instances.end(), it.matrix, it.matrix + 16);
            m_instances.insert(m_instances.end(), it.color, it.color + 4);
        }
        glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instances.size() * sizeof(float)),
                     m_instances.data(), GL_STREAM_DRAW);
        // Only neighbours are merged, so the recorded order holds, which blending depends on.
        // Meshes A A B A become three calls, not two.
        for (size_t i = 0; i < cam.items.size();) {
            const FrameDump::Item& first = cam.items[i];
            size_t end = i + 1;
            while (end < cam.items.size() && cam.items[end].mesh == first.mesh &&
                   cam.items[end].transparent == first.transparent && cam.items[end].cull == first.cull)
                ++end;
            if (first.transparent) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                // Transparent items are still tested against depth but do not write it, so they
                // cannot hide what is drawn behind them later.
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
            if (first.cull)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            glBindVertexArray(m_vaos[first.mesh]);
            glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
            // Points the instance attributes at the start of this run. For i = 3 the run starts at
            // byte 3 * 80 = 240, and its colour, a = 4, at 240 + 64 = 304.
            for (GLuint a = 0; a < 5; ++a)
                glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, 20 * sizeof(float),
                                      reinterpret_cast<void*>((i * 20 + a * 4) * sizeof(float)));
            glDrawElementsInstanced(GL_TRIANGLES, m_indexCounts[first.mesh], GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(end - i));
            ++m_drawCalls;
            i = end;
        }
    }
    // The UI goes over the finished picture in recorded order, so neither depth nor facing may
    // reject a quad.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_uiVertices.clear();
    // Two triangles per quad, sharing the diagonal from corner 0 to corner 2, with the quad's
    // colour repeated in all six vertices.
    for (const FrameDump::Quad& q : m_dump.ui)
        for (int k : {0, 1, 2, 0, 2, 3})
            m_uiVertices.insert(m_uiVertices.end(), {q.corners[k].x, q.corners[k].y, q.color[0], q.color[1],
                                                     q.color[2], q.color[3]});
    if (!m_uiVertices.empty()) {
        glUseProgram(m_uiProgram);
        // A recorded size of 0 is raised to 1, because the shader divides by it.
        glUniform2f(m_screen, static_cast<float>(std::max(m_dump.screenWidth, 1)),
                    static_cast<float>(std::max(m_dump.screenHeight, 1)));
        glBindVertexArray(m_uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_uiVertices.size() * sizeof(float)),
                     m_uiVertices.data(), GL_STREAM_DRAW);
        // Six floats make a vertex, so one quad is 36 floats and 6 vertices. The whole UI is a
        // single draw call.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_uiVertices.size() / 6));
        ++m_drawCalls;
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    SDL_GL_SwapWindow(m_window);
    // Waits until the GPU has finished, so a time taken around Frame includes the drawing and not
    // just the issuing of commands.
    glFinish();
}

}  // namespace bench
