#pragma once
// The play camera's effects: the shake with its flash that a wall hit sets off, and the home view
// that the picture blends to while the home screen shows.
#include "engine/core/GameObject.h"

namespace layout {

void BuildCameraEffects(engine::GameObject* playCamera);

}  // namespace layout
