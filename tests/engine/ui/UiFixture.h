#pragma once
// A world with one overlay canvas over the desktop profile's 1080 x 1920 screen, and helpers that
// build UI elements the way layout code does.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/WorldFixture.h"

namespace testing_support {

// Counts what reaches its object.
class PointerProbe : public engine::Behaviour,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerClickHandler {
public:
    int downs = 0, ups = 0, clicks = 0;
    void OnPointerDown(engine::PointerEventData&) override { ++downs; }
    void OnPointerUp(engine::PointerEventData&) override { ++ups; }
    void OnPointerClick(engine::PointerEventData&) override { ++clicks; }
};

class UiFixture : public WorldFixture {
protected:
    UiFixture() {
        engine::BuildScope build;
        canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
    }

    static engine::RectTransform* RectOf(engine::GameObject* go) {
        return static_cast<engine::RectTransform*>(go->transform);
    }
    // A centre-anchored image of the given size whose centre is at anchoredPosition.
    engine::GameObject* MakeImage(const std::string& name, engine::Vector2 pos, engine::Vector2 size,
                                  engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::CreateWith<engine::RectTransform>(
            name, parent ? parent : canvasObject->transform);
        RectOf(go)->anchoredPosition = pos;
        RectOf(go)->sizeDelta = size;
        go->AddComponent<engine::Image>();
        return go;
    }
    // Screen point of a local position of the canvas (the canvas is 1080 x 1920, centre origin).
    static engine::Vector2 Screen(engine::Vector2 canvasLocal) {
        return canvasLocal + engine::Vector2{540.f, 960.f};
    }

    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::ScriptedPointer pointer;
};

}  // namespace testing_support
