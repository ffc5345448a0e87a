#pragma once
// A button that tints every graphic it is made of at once (its own and those of its active
// children), not just its target graphic: the state's colour of the colour block, alpha included,
// faded in over the block's fade duration on real time. The block's multiplier is not applied.
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

class MultiImageButton : public engine::Button {
protected:
    void DoStateTransition(SelectionState state, bool instant) override;

private:
    // Kept between transitions so a press allocates nothing.
    std::vector<engine::Graphic*> m_graphics;
};
