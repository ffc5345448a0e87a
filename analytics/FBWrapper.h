#pragma once
// Starts the social SDK and reports app activation; one of the analytics back ends started at
// start-up.
class FBWrapper {
public:
    // Any error of the SDK start is caught here and logged as a warning.
    void Init();
    // Completion callback of the SDK's initialisation.
    void FB_InitCallback();
    // Hide-app callback: whether the game is shown.
    void OnHideUnity(bool isGameShown);
};
