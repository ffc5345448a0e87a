#include "ui/Number.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

void Number::ShowNumber(int32_t num) {
    for (int i = 0; i < transform->childCount(); ++i)
        transform->GetChild(i)->gameObject->SetActive(num == i + 1);
    if (num == 6) {
        // A delayed call rather than a routine: the widget may be hidden when fever repeats, and a
        // routine cannot start on a hidden object, which would leave the number up for good.
        CancelInvoke("Close");
        Invoke("Close", 1.f, [this] { gameObject->SetActive(false); });
    }
    int variant = engine::Random::Range(1, 3);
    if (engine::Animator* a = ani.get()) a->Play(variant == 1 ? "NumbShack4_5" : "NumbShack_6", -1, 0.f);
    gameObject->SetActive(true);
}
