/*
 * Writes the combo text and restarts one of two animations, chosen once in Start and kept for the
 * component's life.
 */
#include "ui/EncourageWord.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

void EncourageWord::Start() {
    ani = GetComponent<engine::Animator>();
    j = engine::Random::Range(1, 3);
}

void EncourageWord::ShowEncourage(int32_t num) {
    if (engine::Text* t = text.get()) {
        if (num == 6) {
            t->text = "FEVER";
        } else if (!words.empty()) {
            // The upper bound is exclusive, so every index is valid; index 2 with num 4 gives
            // "PERFECT X4".
            const std::string& w =
                words[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(words.size())))];
            t->text = w + " X" + std::to_string(num);
        }
    }
    if (engine::Animator* a = ani.get()) a->Play(j == 1 ? "EncourageWord1-5" : "EncourageWord6", -1, 0.f);
}
