/*
 * Draws a camera's items and the post-processing blits through GL. Draw walks the sorted items,
 * Add turns each mesh item into per-instance floats and either extends the last batch or opens a
 * new one, and Flush uploads those floats and issues one instanced call per batch. Particle items
 * go through DrawParticles, which borrows the same float vector, so pending batches must be
 * flushed before it runs. Programs are linked on first use and kept until the destructor, and
 * everything here needs the GL context to be current.
 */
#include "engine/platform/gl/GlScenePass.h"

#include "engine/platform/gl/GlApi.h"

#include "engine/core/Log.h"
#include "engine/platform/gl/GlResources.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"

namespace engine::platform::gl {
namespace {
constexpr int kParticleFloats = 8;  // centre and size, colour

// Logs a compile or link failure but still returns the program id. Callers store that id and test
// it for non-zero, so a broken program is reported once rather than relinked at each draw.
GLuint Link(const ProgramSource& source) {
    std::string error;
    const GLuint p = LinkProgram(source, error);
    if (!error.empty()) Log::Error("GL: the " + source.name + " program: " + error);
    return p;
}
}  // namespace

GlScenePass::GlScenePass(GlResources& resources) : m_resources(resources) {
    glGenVertexArrays(1, &m_particleVao);
    glGenBuffers(1, &m_particleVbo);
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    // Attribute 0 is centre and size at byte 0, attribute 1 the colour at byte 16, with a stride
    // of 32 bytes.
    for (GLuint i = 0; i < 2; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float),
                              reinterpret_cast<void*>(i * 4 * sizeof(float)));
        // A divisor of 1 advances the attribute once per particle, so the four corners of a disc
        // read the same values.
        glVertexAttribDivisor(i, 1);
    }
    glGenVertexArrays(1, &m_emptyVao);
    glBindVertexArray(0);
    m_instances.reserve(4096 * kInstanceFloats);
    m_batches.reserve(256);
}

GlScenePass::~GlScenePass() {
    for (MeshProgramGl& m : m_meshPrograms)
        if (m.id) glDeleteProgram(m.id);
    if (m_particle.id) glDeleteProgram(m_particle.id);
    if (m_blit.id) glDeleteProgram(m_blit.id);
    glDeleteBuffers(1, &m_particleVbo);
    const GLuint arrays[] = {m_particleVao, m_emptyVao};
    glDeleteVertexArrays(2, arrays);
}

void GlScenePass::LinkParticles() {
    if (m_particle.id) return;
    m_particle.id = Link(ParticleProgram(kDialect));
    m_particle.view = glGetUniformLocation(m_particle.id, "uView");
    m_particle.projection = glGetUniformLocation(m_particle.id, "uProjection");
    m_particle.right = glGetUniformLocation(m_particle.id, "uRight");
    m_particle.up = glGetUniformLocation(m_particle.id, "uUp");
    m_particle.fogMode = glGetUniformLocation(m_particle.id, "uFogMode");
    m_particle.fogColor = glGetUniformLocation(m_particle.id, "uFogColor");
    m_particle.fogParams = glGetUniformLocation(m_particle.id, "uFogParams");
}

void GlScenePass::LinkBlit() {
    if (m_blit.id) return;
    m_blit.id = Link(BlitProgram(kDialect));
    m_blit.texture = glGetUniformLocation(m_blit.id, "uTexture");
    m_blit.second = glGetUniformLocation(m_blit.id, "uSecond");
    m_blit.tint = glGetUniformLocation(m_blit.id, "uTint");
    m_blit.blend = glGetUniformLocation(m_blit.id, "uBlend");
}

// Links the variant at its first use and returns the cached entry afterwards. The index must come
// from MeshVariantIndex, as it addresses the array unchecked.
GlScenePass::MeshProgramGl& GlScenePass::MeshVariant(int index) {
    MeshProgramGl& mesh = m_meshPrograms[index];
    if (mesh.id) return mesh;
    mesh.id = Link(MeshProgram(kDialect, MeshVariantAt(index)));
    // A uniform the variant does not use, such as uTexture when untextured or uAmbient when unlit,
    // gets location -1. GL ignores writes to -1, so Flush can set the full list for each variant.
    mesh.view = glGetUniformLocation(mesh.id, "uView");
    mesh.projection = glGetUniformLocation(mesh.id, "uProjection");
    mesh.texture = glGetUniformLocation(mesh.id, "uTexture");
    mesh.ambient = glGetUniformLocation(mesh.id, "uAmbient");
    mesh.lightDirection = glGetUniformLocation(mesh.id, "uLightDirection");
    mesh.lightColor = glGetUniformLocation(mesh.id, "uLightColor");
    mesh.fogMode = glGetUniformLocation(mesh.id, "uFogMode");
    mesh.fogColor = glGetUniformLocation(mesh.id, "uFogColor");
    mesh.fogParams = glGetUniformLocation(mesh.id, "uFogParams");
    return mesh;
}

void GlScenePass::SetFog(int mode, int color, int params, const RenderEnvironment& env) {
    // Mode 0 makes the shader's ApplyFog return the colour untouched. Otherwise the enum's numeric
    // value picks the formula there: 1 is linear, 2 exponential, anything else squared
    // exponential.
    glUniform1i(mode, env.fog ? static_cast<int>(env.fogMode) : 0);
    glUniform4f(color, env.fogColor.r, env.fogColor.g, env.fogColor.b, env.fogColor.a);
    // The order matters to ApplyFog: x is density, y start, z end. Linear fog from 10 to 50 at
    // depth 30 gives (50 - 30) / 40 = 0.5, half fog and half surface colour.
    glUniform3f(params, env.fogDensity, env.fogStartDistance, env.fogEndDistance);
}

void GlScenePass::Add(const DrawItem& it, const RenderEnvironment& env) {
    const GLuint tex = it.texture ? m_resources.TextureFor(it.texture) : m_resources.Picture(it.picture);
    const bool textured = tex != m_resources.white();
    // Lit items with no lights get 0, which still applies the ambient light; -1 leaves lighting
    // out altogether.
    const int variant = MeshVariantIndex({textured, it.shading == Shading::Lit ? env.lightCount : -1});
    // Taken before the floats are appended, so it is this item's own position in the instance
    // buffer.
    const int index = static_cast<int>(m_instances.size() / kInstanceFloats);
    // Sixteen matrix floats and then four of colour, the order in which vertex attributes 3 to 7
    // read them.
    m_instances.insert(m_instances.end(), &it.matrix.m[0][0], &it.matrix.m[0][0] + 16);
    m_instances.insert(m_instances.end(), {it.color.r, it.color.g, it.color.b, it.color.a});
    if (!m_batches.empty()) {
        Batch& last = m_batches.back();
        // Only the last batch is compared, because joining an earlier one would change the draw
        // order. Items A, A, B, A therefore make three batches with counts 2, 1 and 1.
        if (last.mesh == it.mesh && last.texture == tex && last.variant == variant &&
            last.cull == it.cullBackFaces) {
            ++last.count;
            return;
        }
    }
    m_batches.push_back({it.mesh, tex, variant, it.cullBackFaces, index, 1});
}

void GlScenePass::Flush(const CameraFrame& frame, const RenderEnvironment& env, int& drawCalls) {
    if (m_batches.empty()) return;
    // Zero-filled because the whole arrays are uploaded whatever the number of lights.
    float dirs[RenderEnvironment::kMaxLights * 3] = {}, colors[RenderEnvironment::kMaxLights * 3] = {};
    for (int i = 0; i < env.lightCount; ++i) {
        const DirectionalLightData& l = env.lights[i];
        // Normalised here since the fragment shader uses the direction in its dot product as it
        // is.
        Vector3 d = l.direction.normalized();
        dirs[i * 3] = d.x;
        dirs[i * 3 + 1] = d.y;
        dirs[i * 3 + 2] = d.z;
        colors[i * 3] = l.color.r * l.intensity;
        colors[i * 3 + 1] = l.color.g * l.intensity;
        colors[i * 3 + 2] = l.color.b * l.intensity;
    }
    const GLuint instanceVbo = m_resources.instanceBuffer();
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instances.size() * sizeof(float)),
                 m_instances.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    // No variant has index -1, so the first batch drawn sets its program and uniforms. Uniform
    // values live in each program, which is why a change of variant sends them again.
    int current = -1;
    for (const Batch& b : m_batches) {
        GlResources::MeshGpu* g = m_resources.Mesh(*b.mesh);
        // A skipped batch leaves its floats in the buffer, so the offsets of later batches still
        // hold.
        if (!g) continue;
        if (b.variant != current) {
            // The frame's uniforms go to each program as the flush first uses it.
            current = b.variant;
            const MeshProgramGl& mesh = MeshVariant(current);
            glUseProgram(mesh.id);
            glUniformMatrix4fv(mesh.view, 1, GL_FALSE, &frame.view.m[0][0]);
            glUniformMatrix4fv(mesh.projection, 1, GL_FALSE, &frame.projection.m[0][0]);
            glUniform1i(mesh.texture, 0);
            glUniform3f(mesh.ambient, env.ambientLight.r, env.ambientLight.g, env.ambientLight.b);
            glUniform3fv(mesh.lightDirection, RenderEnvironment::kMaxLights, dirs);
            glUniform3fv(mesh.lightColor, RenderEnvironment::kMaxLights, colors);
            SetFog(mesh.fogMode, mesh.fogColor, mesh.fogParams, env);
        }
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // The attribute pointers are moved to the batch's first instance instead of passing a base
        // instance, which neither GL 3.3 nor ES 3.0 offers. At 20 floats per instance, first = 3
        // starts at byte 3 * 20 * 4 = 240.
        const size_t base = static_cast<size_t>(b.first) * kInstanceFloats * sizeof(float);
        for (GLuint i = 0; i < 5; ++i)
            glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                                  reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
        glBindTexture(GL_TEXTURE_2D, b.texture);
        if (b.cull)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        glDrawElementsInstanced(GL_TRIANGLES, g->indices, GL_UNSIGNED_INT, nullptr, b.count);
        ++drawCalls;
    }
    glBindVertexArray(0);
    m_batches.clear();
    m_instances.clear();
}

// Draws one item's particles in a single instanced call. It overwrites m_instances, so Draw
// flushes the queued meshes first.
void GlScenePass::DrawParticles(const CameraFrame& frame, const RenderEnvironment& env, const DrawItem& item,
                                int& drawCalls) {
    if (item.particles.empty()) return;
    m_instances.clear();
    for (const Particle& p : item.particles) {
        const Color c = p.color * item.color;
        m_instances.insert(m_instances.end(),
                           {p.position.x, p.position.y, p.position.z, p.size, c.r, c.g, c.b, c.a});
    }
    LinkParticles();
    glUseProgram(m_particle.id);
    glUniformMatrix4fv(m_particle.view, 1, GL_FALSE, &frame.view.m[0][0]);
    glUniformMatrix4fv(m_particle.projection, 1, GL_FALSE, &frame.projection.m[0][0]);
    // The camera's right and up axes in the world are the view matrix's first two rows.
    glUniform3f(m_particle.right, frame.view.Get(0, 0), frame.view.Get(0, 1), frame.view.Get(0, 2));
    glUniform3f(m_particle.up, frame.view.Get(1, 0), frame.view.Get(1, 1), frame.view.Get(1, 2));
    SetFog(m_particle.fogMode, m_particle.fogColor, m_particle.fogParams, env);
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instances.size() * sizeof(float)),
                 m_instances.data(), GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    // There is no corner data: the vertex shader derives the four strip corners from gl_VertexID.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(item.particles.size()));
    ++drawCalls;
    glBindVertexArray(0);
    m_instances.clear();
}

// Relies on items being sorted with queues below kTransparentQueue first: the second loop carries
// on from the index where the first stopped.
void GlScenePass::Draw(const CameraFrame& frame, const RenderEnvironment& env, int& drawCalls) {
    // Opaque items: in key order, which puts the same meshes, textures and programs together.
    size_t i = 0;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    for (; i < frame.items.size() && frame.items[i].queue < kTransparentQueue; ++i) {
        const DrawItem& it = frame.items[i];
        // The index moves past the item, so it is dropped here and not picked up by the
        // transparent loop.
        if (it.kind == DrawKind::Particles) continue;  // particles are never opaque
        if (it.mesh) Add(it, env);
    }
    Flush(frame, env, drawCalls);

    // Transparent items in draw order, back to front; neighbours that match share a call.
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage accumulates: 0.5 drawn over an opaque 1.0 stays
    // 1.0, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against opaque depth but do not write their own, so
    // they cannot hide what is drawn after them.
    glDepthMask(GL_FALSE);
    for (; i < frame.items.size(); ++i) {
        const DrawItem& it = frame.items[i];
        if (it.kind == DrawKind::Particles) {
            // Meshes queued so far lie behind these particles in draw order and must reach the
            // target first.
            Flush(frame, env, drawCalls);
            DrawParticles(frame, env, it, drawCalls);
            continue;
        }
        if (it.mesh) Add(it, env);
    }
    Flush(frame, env, drawCalls);
    // glClear obeys the depth mask, so leaving it off would stop a later depth clear from working.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlScenePass::Blit(unsigned source, unsigned second, Color tint, float blend, int& drawCalls) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    LinkBlit();
    glUseProgram(m_blit.id);
    glUniform1i(m_blit.texture, 0);
    glUniform1i(m_blit.second, 1);
    glUniform4f(m_blit.tint, tint.r, tint.g, tint.b, tint.a);
    glUniform1f(m_blit.blend, blend);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, second);
    // Unit 0 is bound last, which leaves it the active unit.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    // The core profile refuses to draw without a vertex array bound, even when the shader reads no
    // attributes.
    glBindVertexArray(m_emptyVao);
    // One triangle with corners (-1,-1), (3,-1) and (-1,3) covers the whole target, without the
    // diagonal seam two triangles would have.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
    glBindVertexArray(0);
}

}  // namespace engine::platform::gl
