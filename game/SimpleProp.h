#pragma once
// A combo breaker on the track: touching it with a body part resets the combo.
#include "engine/core/Component.h"

class SimpleProp : public engine::Behaviour {
protected:
    void OnTriggerEnter(engine::Collider* other) override;
};
