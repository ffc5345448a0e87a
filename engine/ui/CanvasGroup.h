#pragma once
// Alpha, interactability and pointer blocking applied to a whole UI subtree.
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Behaviour {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace engine
