/*
 * Runs the UI's steps for each frame phase and builds the list of items drawn over the screen.
 * Layout is reconciled first in every phase, because the later steps read the rectangles. Drawing
 * then walks each root canvas depth first, storing an item and a small sort key per visible
 * graphic, sorts the keys, and rebuilds the item list in that order. The registration lists hold
 * raw pointers and lose their order on removal, so the draw order rests on the keys alone.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

UISystem::UISystem() {
    m_graphics.reserve(128);
    m_rects.reserve(256);
    m_selectables.reserve(32);
    m_fades.reserve(32);
    m_canvases.reserve(8);
    m_drawList.reserve(128);
    m_drawKeys.reserve(128);
    m_drawOrder.reserve(128);
    m_sorted.reserve(128);
}

UISystem& UISystem::Get() {
    World& w = World::Current();
    UISystem& s = w.GetOrAddSystem<UISystem>();
    // Anything that draws can be pointed at.
    w.GetOrAddSystem<EventSystem>();
    return s;
}

UISystem* UISystem::Find() {
    World* w = World::CurrentOrNull();
    return w ? w->GetSystem<UISystem>() : nullptr;
}

void UISystem::SyncLayout() {
    // Pass numbers skip 0, which means "recompute regardless".
    if (++m_pass == 0) ++m_pass;
    // Index loop: a layout change may enable nothing, but the list is never walked by reference.
    for (size_t i = 0; i < m_rects.size(); ++i) m_rects[i]->UpdateLayout(m_pass);
}

void UISystem::RefreshSelectables() {
    for (size_t i = 0; i < m_selectables.size(); ++i) m_selectables[i]->RefreshState();
}

void UISystem::AdvanceFades() {
    const float dt = Time::deltaTime();
    const float udt = Time::unscaledDeltaTime();
    // Going backwards makes the swap with the last entry sound: with three fades, when entry 1
    // ends, entry 2 moves into its place, and it has already been stepped this frame.
    for (size_t i = m_fades.size(); i-- > 0;) {
        // Holds only if a step shrank the list by more than its own entry; the index may then lie
        // past the end.
        if (i >= m_fades.size()) continue;
        if (!m_fades[i]->StepFade(dt, udt)) {
            m_fades[i] = m_fades.back();
            m_fades.pop_back();
        }
    }
}

void UISystem::Input() {
    SyncLayout();
    RefreshSelectables();
}

void UISystem::Animate() {
    // Fields are plain and can change after the input phase, so both passes run again here.
    // Selectables go before the fades so that the fades advance after this frame's state changes.
    SyncLayout();
    RefreshSelectables();
    AdvanceFades();
}

void UISystem::Render() {
    SyncLayout();
    RenderSystem& render = World::Current().GetOrAddSystem<RenderSystem>();
    if (!render.backend().DrawsUI()) {
        // Both lists are emptied so that neither drawList() nor the overlay keeps items from an
        // earlier frame.
        m_drawList.clear();
        render.SetOverlay({});
        return;
    }
    CollectDrawList();
    render.SetOverlay(m_drawList);
}

// Adds an object's graphics before those of its children, so children land on top of their parent.
// The order is passed by value, so a canvas that overrides it affects its own subtree and not its
// siblings.
void UISystem::CollectBelow(Transform* t, int order, uint64_t rootSerial, float scale) {
    GameObject* go = t->gameObject;
    // The object's own flag is enough, since the walk stops at an inactive ancestor and starts
    // from an active canvas.
    if (!go->activeSelf() || go->IsDestroying()) return;
    if (auto* c = go->GetComponent<Canvas>()) {
        // Below a disabled canvas nothing takes pointer events, and nothing is drawn.
        if (!c->enabled()) return;
        if (c->overrideSorting) order = c->sortingOrder;
    }
    for (const auto& comp : go->components()) {
        auto* g = dynamic_cast<Graphic*>(comp.get());
        if (!g || !g->enabled() || g->IsDestroying()) continue;
        RectTransform* rt = g->rectTransform();
        if (!rt) continue;
        UIDrawItem item;
        item.graphic = g;
        item.color = g->drawColor();
        // A fully transparent element (a full-screen catcher of presses) costs nothing to leave out.
        if (item.color.a <= 0.f) continue;
        if (auto* text = dynamic_cast<Text*>(g)) {
            if (text->text.empty()) continue;
            item.kind = UIDrawKind::Text;
            item.text = text->text;
            item.font = text->font;
            item.fontSize = text->fontSize;
            item.alignment = text->alignment;
            item.outlineWidth = text->outlineWidth;
            item.outlineColor = text->outlineColor;
            // The outline fades with its text: an outline alpha of 0.5 on a text at 0.5 is drawn
            // at 0.25.
            item.outlineColor.a *= item.color.a;
        } else if (auto* image = dynamic_cast<Image*>(g)) {
            item.kind = UIDrawKind::Image;
            item.picture = image->sprite;
            item.imageMode = image->type == Image::Type::Sliced   ? UIImageMode::Sliced
                             : image->type == Image::Type::Filled ? UIImageMode::Filled
                                                                  : UIImageMode::Simple;
            item.fillMethod = static_cast<int>(image->fillMethod);
            item.fillAmount = image->fillAmount();
        } else {
            continue;
        }
        Vector3 c[4];
        rt->GetWorldCorners(c);
        for (int i = 0; i < 4; ++i) item.corners[i] = {c[i].x, c[i].y};
        // An element scaled to nothing shows nothing; a text grows and shrinks with the scale of its
        // rectangle, as its box does.
        const float drawnHeight = Vector2::Distance(item.corners[0], item.corners[1]);
        if (drawnHeight <= 0.f || Vector2::Distance(item.corners[1], item.corners[2]) <= 0.f) continue;
        const float height = rt->rect().height;
        // A rectangle 50 high whose corners lie 100 apart gives a scale of 2; one whose height is
        // not positive takes the root canvas's scale factor.
        item.scale = height > 0.f ? drawnHeight / height : scale;
        // The key must be pushed before the item, because the current list size is the index the
        // item is about to get.
        m_drawKeys.push_back({order, rootSerial, static_cast<uint32_t>(m_drawList.size())});
        m_drawList.push_back(item);
    }
    for (Transform* child : t->children()) CollectBelow(child, order, rootSerial, scale);
}

void UISystem::CollectDrawList() {
    m_drawList.clear();
    m_drawKeys.clear();
    for (Canvas* c : m_canvases) {
        if (!c->isActiveAndEnabled() || c->IsDestroying()) continue;
        // Only canvases with no canvas at all above them start a walk; a disabled one above hides
        // everything below it.
        bool nested = false;
        for (Transform* t = c->transform->parent(); t && !nested; t = t->parent())
            nested = t->gameObject->GetComponent<Canvas>() != nullptr;
        if (nested) continue;
        CollectBelow(c->transform, c->sortingOrder, c->serial(), c->scaleFactor());
    }
    // The sequence is unique, so the unstable sort still gives one fixed order. Keys (order 0,
    // sequence 0), (5, 1) and (0, 2) of one root come out as sequences 0, 2, 1.
    std::sort(m_drawKeys.begin(), m_drawKeys.end(), [](const DrawKey& a, const DrawKey& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.rootSerial != b.rootSerial) return a.rootSerial < b.rootSerial;
        return a.sequence < b.sequence;
    });
    m_sorted.clear();
    for (const DrawKey& k : m_drawKeys) m_sorted.push_back(m_drawList[k.sequence]);
    // Swapping keeps the storage of both vectors for the next frame.
    m_drawList.swap(m_sorted);
}

}  // namespace engine
