#include "ui/ArrowNumTip.h"

#include <cstdlib>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

void ArrowNumTip::SetNum(int32_t v) {
    // Widened first: the magnitude of the most negative value does not fit in 32 bits.
    const std::string magnitude = std::to_string(std::llabs(static_cast<long long>(v)));
    engine::Animator* anim = Anim.get();
    if (v > 0) {
        if (engine::Text* t = AddText.get()) t->text = "+" + magnitude;
        if (anim) anim->Play("Add");
    } else {
        if (engine::Text* t = SubText.get()) t->text = "-" + magnitude;
        if (anim) anim->Play("Sub");
    }
}

void ArrowNumTip::OnAnimEnd() {
    engine::Destroy(gameObject);
}
