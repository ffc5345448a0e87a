#pragma once
// The start-up component of the analytics back ends: it initialises each of them once and then reports
// the analytics as ready to the module registry. The first one made is kept for the whole run.
#include <functional>
#include <memory>
#include <vector>

#include "analytics/IAnalysis.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/WorldInstance.h"

class Analysis : public engine::Behaviour {
public:
    using BackendMaker = std::function<std::unique_ptr<IAnalysis>()>;

    static inline engine::WorldInstance<Analysis> Instance;

    // The back ends, in the order they are initialised.
    std::vector<std::unique_ptr<IAnalysis>> list;

    // The back ends a new start-up component creates, in order: FBWrapper. Tests put their own here.
    static std::vector<BackendMaker>& BackendMakers();

protected:
    // Keeps the first instance; makes every back end, initialises them in order, then sets
    // Game.IsAnalysisInited. A back end that throws stops the start-up and the flag stays false.
    void Awake() override;
};
