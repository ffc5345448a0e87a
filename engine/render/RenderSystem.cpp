/*
 * Drives a world's frame in two phases: Animate advances the particle systems and then delivers
 * their stop notices, and Render turns lights, cameras and renderers into calls on the backend.
 * For each camera, Cull tests a renderer against the view and fills a draw item whose sort key
 * packs the whole draw order into one number, so a plain sort finishes the list. A backend that
 * takes no scene gets empty lists; the cameras' views are kept instead, and SeenByLastFrame runs
 * the same Cull on them later. Components enter and leave the lists through Register and
 * Unregister, guarded by their own registered flag.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {
// For sprites and particles without a material; it has to stay at or above kTransparentQueue, or
// they would sort as opaque items.
constexpr int kDefaultTransparentQueue = 3000;

// The six planes of the view volume of a clip matrix, normals inwards.
template <class Plane>
void FrustumPlanes(const Matrix4x4& vp, Plane out[6]) {
    // A point's clip coordinate r is the dot product of row r with the point, so sums of rows give
    // planes in the space the matrix maps from.
    auto row = [&](int r) { return Vector4{vp.Get(r, 0), vp.Get(r, 1), vp.Get(r, 2), vp.Get(r, 3)}; };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto make = [](Vector4 a, Vector4 b, float s) {
        // A point is inside when w + s * coordinate is not negative: clip x = -2 with w = 1 gives
        // -1 for s = 1, outside the first plane. The normals are not unit length, which is enough
        // for tests of sign but not for measuring distances.
        return Plane{{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z}, a.w + s * b.w};
    };
    out[0] = make(r3, r0, 1.f);
    out[1] = make(r3, r0, -1.f);
    out[2] = make(r3, r1, 1.f);
    out[3] = make(r3, r1, -1.f);
    out[4] = make(r3, r2, 1.f);
    out[5] = make(r3, r2, -1.f);
}

// Tests whether the box lies wholly behind one plane. A box near a corner of the volume can be
// outside and still pass, so the error is towards drawing too much.
template <class Plane>
bool Outside(const Plane planes[6], const Bounds& b) {
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        // The box's reach along the normal. With normal (1, 0, 0), d = 0, centre x = -3 and
        // extents of 1 the sum is -3 + 0 + 1 = -2: outside. At centre x = -1 it is 0, and the
        // touching box is kept.
        float r =
            std::fabs(p.n.x) * b.extents.x + std::fabs(p.n.y) * b.extents.y + std::fabs(p.n.z) * b.extents.z;
        if (Vector3::Dot(p.n, b.center) + p.d + r < 0.f) return true;
    }
    return false;
}

// A material drawn without light, by its shader's name.
bool Unlit(const Material* m) {
    // Without a material an item counts as lit. The name test below is a case-sensitive substring
    // match, so "UI" anywhere in a shader's name makes it unlit.
    if (!m) return false;
    const std::string& s = m->shader;
    return s.find("Unlit") != std::string::npos || s.find("Sprites") != std::string::npos ||
           s.find("UI") != std::string::npos;
}

// Float bits as an unsigned number that orders like the float (negatives below positives).
uint32_t OrderedBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    // Negative floats grow in bits as they fall in value, so they are inverted; positives get the
    // top bit to land above them. -1 becomes 0x407FFFFF and 1 becomes 0xBF800000.
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

// Bits 63-51 the queue, 50-35 the sorting order, 34-0 within them: for opaque items the mesh, the
// texture and the shading (ids folded to their low bits: a clash only splits a batch), then the
// depth coarsely, near first (a nearer surface hides more of what follows); for transparent ones
// the depth, far first.
uint64_t SortKey(const DrawItem& item, int sortingOrder) {
    const uint64_t queue = static_cast<uint64_t>(std::clamp(item.queue, 0, 8191));
    // Shifts the signed order into 16 unsigned bits: -1 becomes 32767 and 0 becomes 32768, so
    // negative orders draw first.
    const uint64_t order = static_cast<uint64_t>(std::clamp(sortingOrder + 32768, 0, 65535));
    uint64_t within;
    if (item.queue < kTransparentQueue) {
        const uint64_t mesh = item.mesh ? item.mesh->uid() & 0x3FFF : 0;
        const uint64_t texture = item.texture           ? item.texture->uid() & 0xFF
                                 : item.picture.empty() ? 0
                                                        : std::hash<std::string_view>{}(item.picture) & 0xFF;
        // Eleven bits remain, four steps per doubling of the distance: 1.0 and 1.2 share a step,
        // 1.25 starts the next.
        const uint64_t depth = OrderedBits(item.depth) >> 21;  // sign, exponent and 2 bits of the rest
        within = (mesh << 21) | (texture << 13) | (static_cast<uint64_t>(item.shading) << 11) | depth;
    } else {
        // Inverting makes the farther item the smaller key: depth 2 gives 0x3FFFFFFF, depth 1
        // gives 0x407FFFFF. The shift aligns the 32 bits with the top of the 35-bit field.
        within = static_cast<uint64_t>(~OrderedBits(item.depth)) << 3;
    }
    return (queue << 51) | (order << 35) | (within & 0x7FFFFFFFFull);
}

// Decides whether the camera must draw into its intermediate image. The conditions must match
// those of the handler loop in DrawCamera, or a scene could be drawn there with nobody to pass it
// on.
bool HasImageHandler(const Camera& cam) {
    for (auto& c : cam.gameObject->components()) {
        if (c->IsDestroying() || !dynamic_cast<RenderImageHandler*>(c.get())) continue;
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || b->isActiveAndEnabled()) return true;
    }
    return false;
}
}  // namespace

RenderSystem::RenderSystem() : m_backend(std::make_unique<NullRenderBackend>()) {
    m_cameras.reserve(8);
    m_drawOrder.reserve(8);
    m_renderers.reserve(256);
    m_items.reserve(256);
    m_particles.reserve(32);
    m_lights.reserve(4);
    m_stopped.reserve(32);
    m_views.reserve(8);
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // A null argument selects the null backend, so m_backend can be dereferenced without a check.
    // References obtained from backend() to the previous one end here.
    m_backend = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

void RenderSystem::Register(Camera* c) {
    if (c->m_registered) return;
    c->m_registered = true;
    m_cameras.push_back(c);
}
void RenderSystem::Unregister(Camera* c) {
    if (!c->m_registered) return;
    c->m_registered = false;
    // Keeps the order of the rest, which settles the draw order of cameras with equal depth.
    std::erase(m_cameras, c);
}

void RenderSystem::Register(Renderer* r) {
    if (r->m_registered) return;
    r->m_registered = true;
    // Remembering the place lets Unregister remove the renderer without a search.
    r->m_index = m_renderers.size();
    m_renderers.push_back(r);
}
void RenderSystem::Unregister(Renderer* r) {
    if (!r->m_registered) return;
    r->m_registered = false;
    Renderer* last = m_renderers.back();
    // The last renderer fills the gap and takes over its index; when r is itself the last, this
    // changes nothing before the pop. The list order is therefore not stable.
    m_renderers[r->m_index] = last;
    last->m_index = r->m_index;
    m_renderers.pop_back();
}

void RenderSystem::Register(ParticleSystem* p) {
    if (p->m_registered) return;
    p->m_registered = true;
    m_particles.push_back(p);
}
void RenderSystem::Unregister(ParticleSystem* p) {
    if (!p->m_registered) return;
    p->m_registered = false;
    auto it = std::find(m_particles.begin(), m_particles.end(), p);
    if (it != m_particles.end()) {
        *it = m_particles.back();
        m_particles.pop_back();
    }
}

void RenderSystem::Register(Light* l) {
    if (l->m_registered) return;
    l->m_registered = true;
    m_lights.push_back(l);
}
void RenderSystem::Unregister(Light* l) {
    if (!l->m_registered) return;
    l->m_registered = false;
    // Order matters here: when there are more directional lights than kMaxLights, the earliest
    // registered ones are used.
    std::erase(m_lights, l);
}

void RenderSystem::Animate() {
    for (ParticleSystem* ps : m_particles) {
        // Step must not register or unregister systems, since that would change the list under
        // this loop.
        ps->Step(ps->useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
        // The flag is tested again before delivery, because an earlier handler in the same pass
        // may have changed this system's state.
        if (ps->m_stopPending) m_stopped.emplace_back(ps);
    }
    // Handlers may deactivate or destroy systems (a pooled effect despawning itself), which
    // changes the list above; hence the second pass over weak handles.
    for (auto& ref : m_stopped)
        if (ParticleSystem* ps = ref.get(); ps && ps->m_stopPending && ps->m_registered) ps->DeliverStopped();
    m_stopped.clear();
}

void RenderSystem::Render() {
    m_environment.lightCount = 0;
    for (Light* l : m_lights) {
        if (l->type != LightType::Directional || m_environment.lightCount == RenderEnvironment::kMaxLights)
            continue;
        DirectionalLightData& d = m_environment.lights[m_environment.lightCount++];
        d.direction = l->transform->forward();
        d.color = l->color;
        d.intensity = l->intensity;
    }
    m_backend->BeginFrame(m_environment);
    m_views.clear();
    // UINT64_MAX marks that no views are kept, which makes SeenByLastFrame answer false.
    m_viewsFrame = m_backend->DrawsScene() ? UINT64_MAX : Time::frameCount();
    // Sorting a copy leaves m_cameras in registration order for the next frame's ties.
    m_drawOrder.assign(m_cameras.begin(), m_cameras.end());
    // Insertion sort: stable, and no allocation for a handful of cameras.
    auto before = [](const Camera* a, const Camera* b) {
        bool at = a->targetTexture != nullptr, bt = b->targetTexture != nullptr;
        // Texture cameras go first whatever their depth, so one at depth 5 precedes a screen
        // camera at -1 and its picture is ready to be sampled.
        if (at != bt) return at;
        return a->depth < b->depth;
    };
    for (size_t i = 1; i < m_drawOrder.size(); ++i)
        for (size_t j = i; j > 0 && before(m_drawOrder[j], m_drawOrder[j - 1]); --j)
            std::swap(m_drawOrder[j], m_drawOrder[j - 1]);
    for (Camera* cam : m_drawOrder) DrawCamera(*cam);
    UIFrame ui;
    ui.screenWidth = Screen::width();
    ui.screenHeight = Screen::height();
    ui.items = m_overlay;
    // The span does not own its items; dropping it keeps a later frame without a new overlay from
    // reading stale ones.
    m_overlay = {};
    m_backend->DrawUI(ui);
    m_backend->EndFrame();
}

void RenderSystem::DrawCamera(Camera& cam) {
    CameraFrame frame;
    frame.camera = &cam;
    frame.view = cam.worldToCameraMatrix();
    frame.projection = cam.projectionMatrix();
    frame.pixelWidth = cam.pixelWidth();
    frame.pixelHeight = cam.pixelHeight();
    frame.clearFlags = static_cast<int>(cam.clearFlags);
    frame.backgroundColor = cam.backgroundColor;
    bool post = HasImageHandler(cam);
    // With image handlers the scene goes to the intermediate image, and the camera's real target
    // is handed to the handlers at the end.
    frame.target = post ? &cam.imageSource() : cam.targetTexture.get();
    if (frame.target) frame.target->Create();

    View view;
    // Projection times view maps from world space, so the planes can be tested directly against
    // world bounds.
    FrustumPlanes(frame.projection * frame.view, view.planes);
    view.cullingMask = static_cast<uint32_t>(cam.cullingMask);
    view.eye = cam.transform->position();
    view.forward = cam.transform->forward();

    // The list is shared by all cameras, so a frame's items last until the next camera is drawn.
    m_items.clear();
    if (m_backend->DrawsScene()) {
        const uint64_t frameNo = Time::frameCount();
        for (Renderer* r : m_renderers) {
            DrawItem item;
            if (!Cull(view, *r, &item)) continue;
            r->m_visibleFrame = frameNo;
            m_items.push_back(item);
        }
    } else {
        // Nothing is drawn: the view is kept for whoever asks what the camera would have drawn.
        m_views.push_back(view);
    }
    // The key alone decides, so whatever should influence draw order has to be packed into
    // SortKey.
    std::sort(m_items.begin(), m_items.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.sortKey < b.sortKey; });
    frame.items = m_items;
    m_backend->DrawCamera(frame);

    if (!post) return;
    RenderTexture& source = cam.imageSource();
    const auto& comps = cam.gameObject->components();
    // Indexing with a fresh size check tolerates a handler that adds components, where iterators
    // could be invalidated.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        auto* h = dynamic_cast<RenderImageHandler*>(c);
        auto* b = dynamic_cast<Behaviour*>(c);
        if (h && !c->IsDestroying() && (!b || b->isActiveAndEnabled()))
            h->OnRenderImage(source, cam.targetTexture.get());
    }
}

// On false the item may be partly filled and must be discarded.
bool RenderSystem::Cull(const View& view, const Renderer& r, DrawItem* item) {
    int layer = r.gameObject->layer;
    // The range check comes first because shifting by a negative count or by 32 and more is
    // undefined. Layer 5 tests bit 0x20.
    if (layer < 0 || layer > 31 || !(view.cullingMask & (1u << layer))) return false;
    Bounds b = r.bounds();
    if (Outside(view.planes, b)) return false;
    const Material* material = r.drawMaterial();
    const Color tint = material ? material->color() : Color::white();
    item->kind = r.kind();
    item->renderer = &r;
    item->matrix = r.localToWorldMatrix();
    // Measured along the viewing direction, not as straight distance, and negative behind the eye.
    // It is set before the switch because meshAt and SortKey read it.
    item->depth = Vector3::Dot(b.center - view.eye, view.forward);
    switch (r.kind()) {
        case DrawKind::Mesh: {
            item->mesh = static_cast<const MeshRenderer&>(r).meshAt(item->depth);
            if (!item->mesh) return false;
            item->queue = material ? material->renderQueue : 2000;
            item->texture = material ? material->mainTexture().get() : nullptr;
            item->shading = Unlit(material) ? Shading::Unlit : Shading::Lit;
            item->cullBackFaces = true;
            item->color = tint;
            break;
        }
        case DrawKind::Sprite: {
            static const std::shared_ptr<Mesh> quad = Mesh::Primitive(PrimitiveType::Quad);
            const auto& sprite = static_cast<const SpriteRenderer&>(r);
            item->mesh = quad.get();
            // Lifts an opaque material's queue into the transparent range: 2000 becomes 2500,
            // while 3000 stays.
            item->queue =
                material ? std::max(material->renderQueue, kTransparentQueue) : kDefaultTransparentQueue;
            item->picture = sprite.sprite;
            // The material's texture serves only when the sprite names no picture.
            item->texture = sprite.sprite.empty() && material ? material->mainTexture().get() : nullptr;
            item->shading = Shading::Unlit;
            item->cullBackFaces = false;
            item->color = sprite.color * tint;
            if (sprite.drawMode != SpriteRenderer::DrawMode::Simple)
                item->matrix = item->matrix * Matrix4x4::Scale({sprite.size.x, sprite.size.y, 1.f});
            break;
        }
        case DrawKind::Particles: {
            const ParticleSystem* ps = static_cast<const ParticleSystemRenderer&>(r).system();
            if (!ps || ps->particleCount() == 0) return false;
            item->queue =
                material ? std::max(material->renderQueue, kTransparentQueue) : kDefaultTransparentQueue;
            item->particles = ps->particles();
            item->shading = Shading::Particles;
            item->cullBackFaces = false;
            item->color = tint;
            break;
        }
    }
    // Comes last because the key reads the queue, depth, mesh, texture and shading set above.
    item->sortKey = SortKey(*item, r.sortingOrder);
    return true;
}

bool RenderSystem::SeenByLastFrame(const Renderer& r) const {
    const uint64_t now = Time::frameCount();
    // Views from frame 10 answer during frames 10 and 11 but not 12. An unregistered renderer is
    // never seen.
    if (!r.m_registered || m_viewsFrame == UINT64_MAX || m_viewsFrame + 1 < now || m_viewsFrame > now)
        return false;
    DrawItem item;
    for (const View& view : m_views)
        if (Cull(view, r, &item)) return true;
    return false;
}

void Graphics::Blit(const Texture& source, RenderTexture* destination, const Material* material, int pass) {
    if (destination) destination->Create();
    BlitCommand cmd;
    cmd.source = &source;
    cmd.destination = destination;
    cmd.material = material;
    cmd.pass = pass;
    // The blit reaches the backend at once, so its place among the camera draws is the moment of
    // the call. A world without a render system gains one here, with the null backend.
    World::Current().GetOrAddSystem<RenderSystem>().backend().Blit(cmd);
}

}  // namespace engine
