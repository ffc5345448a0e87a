/*
 * Registers a light with the render system on enable and removes it on disable, or on destruction
 * if still registered and the world still exists.
 */
#include "engine/render/Light.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Light::~Light() {
    if (m_registered)
        if (World* w = World::CurrentOrNull())
            if (auto* rs = w->GetSystem<RenderSystem>()) rs->Unregister(this);
}

void Light::OnEnable() {
    World::Current().GetOrAddSystem<RenderSystem>().Register(this);
}

void Light::OnDisable() {
    if (auto* rs = World::Current().GetSystem<RenderSystem>()) rs->Unregister(this);
}

}  // namespace engine
