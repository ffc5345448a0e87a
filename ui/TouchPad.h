#pragma once
// The full-screen touch area of hall and play; the figure reads the drag from the pointer itself.
#include "engine/core/Component.h"

class TouchPad : public engine::Behaviour {};
