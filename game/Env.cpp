/*
 * Sets the theme's fog colour in the engine-wide render settings.
 */
#include "game/Env.h"

#include "engine/render/RenderSettings.h"

void Env::Apply() {
    engine::RenderSettings::SetFogColor(FogColor);
}
