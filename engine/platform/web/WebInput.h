#pragma once
// The canvas's pointer, touch and key events into the engine's pointer device. A finger is the
// pointer: the first touch down is followed and the others are ignored until it lifts, as the game
// expects one finger; a desktop's mouse works as well. Escape is the back key.
#include <string>

namespace engine::platform::web {

// `canvas` is the selector of the canvas ("#canvas"). Positions are mapped from the canvas's CSS
// box onto the device screen's pixels (origin at the bottom left) where the renderer draws them in
// the canvas's drawing buffer (GlRenderer::DrawableToScreen).
void InstallInput(const std::string& canvas);

}  // namespace engine::platform::web
