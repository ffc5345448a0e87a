#pragma once
// Starts the social SDK and reports app activation; one of the analytics back ends started at
// start-up.
#include "analytics/IAnalysis.h"

class FBWrapper : public IAnalysis {
public:
    // Any error of the SDK start is caught here and logged as a warning.
    void Init() override;
    // Completion callback of the SDK's initialisation. The SDK keeps its callbacks for the whole
    // process, so they hold no wrapper.
    static void FB_InitCallback();
    // Hide-app callback: whether the game is shown.
    static void OnHideApp(bool isGameShown);
};
