/*
 * Copies the camera's world rotation on each late update, looking up the main camera when none is
 * held.
 */
#include "game/AlignToView.h"

#include "engine/core/Transform.h"

void AlignToView::LateUpdate() {
    if (!AlignToCamera) AlignToCamera = engine::Camera::main();
    if (engine::Camera* cam = AlignToCamera.get()) transform->SetRotation(cam->transform->rotation());
}
