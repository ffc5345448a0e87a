/*
 * Makes the analytics back ends from a process-wide list of makers and starts them as the
 * component wakes.
 */
#include "analytics/Analysis.h"

#include "analytics/FBWrapper.h"
#include "engine/core/World.h"
#include "model/Game.h"

// Returned by reference, so a change to the list affects each component that wakes later.
std::vector<Analysis::BackendMaker>& Analysis::BackendMakers() {
    // The social SDK's wrapper is the game's one back end.
    static std::vector<BackendMaker> makers{[] { return std::make_unique<FBWrapper>(); }};
    return makers;
}

void Analysis::Awake() {
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject);
        return;
    }
    engine::DontDestroyOnLoad(gameObject);
    Instance = this;
    // An empty maker or a null result is skipped; all back ends exist before the first Init runs.
    for (const BackendMaker& make : BackendMakers())
        if (std::unique_ptr<IAnalysis> backend = make ? make() : nullptr) list.push_back(std::move(backend));
    for (const std::unique_ptr<IAnalysis>& backend : list) backend->Init();
    GGame::Game::IsAnalysisInited = true;
}
