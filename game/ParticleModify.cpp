/*
 * Recolours each listed renderer through the material it hands out, then sets that material on it.
 */
#include "game/ParticleModify.h"

void ParticleModify::SetColor(engine::Color c) {
    for (const auto& ref : PsrColorNeedSets) {
        engine::ParticleSystemRenderer* psr = ref.get();
        if (!psr) continue;
        std::shared_ptr<engine::Material> own = psr->material();
        own->SetColor(c);
        psr->SetMaterial(std::move(own));
    }
}
