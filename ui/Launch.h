#pragma once
// The launch scene's component: it loads the main scene, survives the change of scene for a moment
// and then removes itself.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class Launch : public engine::Behaviour {
public:
    static inline engine::Ref<Launch> Instance;

    // Clears the instance and destroys the launch object.
    void Close();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static engine::Routine Run(Launch* self);
    bool m_live = false;
};
