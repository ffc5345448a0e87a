#pragma once
// A selectable that tells its listeners when it is clicked: pressed and released over it while it
// is active and interactable.
#include "engine/core/EventList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    EventList<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine
