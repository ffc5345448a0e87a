#pragma once
// The launch scene's component: it loads the main scene, survives the change of scene for a moment
// and then removes itself.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/WorldInstance.h"
#include "engine/ui/Graphic.h"

class Launch : public engine::Behaviour {
public:
    static inline engine::WorldInstance<Launch> Instance;
    // Set in the scene: the launch screen's bar, filled over the wait before the main scene loads.
    engine::Ref<engine::Image> Progress;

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
