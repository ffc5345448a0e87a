#pragma once
// Destroys its object after a delay, on an animation event, or when the object is hidden.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class AutoDesactive : public engine::Behaviour {
public:
    float Delay = 1.f;
    bool IgnoreTimeScale = false;
    bool DismissByAnimEvent = false;
    bool DismissWhenInvisible = false;

    // Starts the self-destroy routine.
    void Init();
    // Hides the object.
    void Desactive();
    void OnAnimationPlayFinished(int animId);
    void OnAnimationPlayFinished2(int animId);

protected:
    void OnDisable() override;

private:
    engine::Routine DestorySelf();
};
