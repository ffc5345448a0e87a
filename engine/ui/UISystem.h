#pragma once
// The UI toolkit's share of the frame. At the start of the input phase (before the event system) and
// of the animate and render phases it reconciles every enabled rectangle with its fields and lets
// selectables pick up interactability changed through plain fields (their own or a canvas group's);
// in the animate phase it also advances the colour fades of graphics. It keeps the lists the event
// system searches: enabled graphics, rectangles and selectables. In the render phase it hands the
// render system what to draw over the screen: every visible graphic of every enabled root canvas,
// back to front in the order the event system finds the topmost one (canvas sorting order, then the
// later created root canvas, then depth-first hierarchy order), so what is seen on top is what takes
// the press.
#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Canvas;
class Graphic;
class RectTransform;
class Transform;
class Selectable;

class UISystem final : public WorldSystem {
public:
    static constexpr int kOrder = -900;

    UISystem();
    int Order() const override { return kOrder; }
    void Input() override;
    bool InputWhilePaused() const override { return true; }
    void Animate() override;
    void Render() override;

    // The current world's system, made on first use.
    static UISystem& Get();
    // Null when the current world has none (or there is no world).
    static UISystem* Find();

    void SyncLayout();

    void AddGraphic(Graphic* g) { m_graphics.push_back(g); }
    void RemoveGraphic(Graphic* g) { Erase(m_graphics, g); }
    const std::vector<Graphic*>& graphics() const { return m_graphics; }
    void AddRect(RectTransform* r) { m_rects.push_back(r); }
    void RemoveRect(RectTransform* r) { Erase(m_rects, r); }
    void AddSelectable(Selectable* s) { m_selectables.push_back(s); }
    void RemoveSelectable(Selectable* s) { Erase(m_selectables, s); }
    void AddFade(Graphic* g) { m_fades.push_back(g); }
    void RemoveFade(Graphic* g) { Erase(m_fades, g); }
    size_t fadeCount() const { return m_fades.size(); }
    void AddCanvas(Canvas* c) { m_canvases.push_back(c); }
    void RemoveCanvas(Canvas* c) { Erase(m_canvases, c); }
    // What the last render phase handed to the render system (nothing for a backend that draws no
    // UI).
    const std::vector<UIDrawItem>& drawList() const { return m_drawList; }

private:
    template <class T>
    static void Erase(std::vector<T*>& v, T* p) {
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == p) {
                v[i] = v.back();
                v.pop_back();
                return;
            }
    }
    void RefreshSelectables();
    void AdvanceFades();
    void CollectDrawList();
    void CollectBelow(Transform* t, int order, uint64_t rootSerial, float scale);

    struct DrawKey {
        int order;
        uint64_t rootSerial;
        uint32_t sequence;
    };

    std::vector<Graphic*> m_graphics;
    std::vector<RectTransform*> m_rects;
    std::vector<Selectable*> m_selectables;
    std::vector<Graphic*> m_fades;
    std::vector<Canvas*> m_canvases;
    std::vector<UIDrawItem> m_drawList;
    std::vector<DrawKey> m_drawKeys;
    std::vector<uint32_t> m_drawOrder;
    std::vector<UIDrawItem> m_sorted;
    uint32_t m_pass = 0;
};

}  // namespace engine
