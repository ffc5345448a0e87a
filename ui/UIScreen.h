#pragma once
// Bases of the screens. UISingletonScreen<T> gives a screen class a class-level reference to its
// live instance, which the screen manager consults before it makes a second one. There is no check
// at creation: a second screen of the class takes over Instance, and the destruction of either
// clears it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/WorldInstance.h"

class UIScreen : public engine::Behaviour {};

template <class T>
class UISingletonScreen : public UIScreen {
public:
    static inline engine::WorldInstance<T> Instance;

protected:
    // Subclasses that override these call the base first.
    void Awake() override { Instance = static_cast<T*>(this); }
    void OnDestroy() override { Instance.reset(); }
};
