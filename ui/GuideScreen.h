#pragma once
// A guide pop-up kept for layouts that place one; no flow of the game opens it.
#include "ui/UIScreen.h"

class GuideScreen : public UISingletonScreen<GuideScreen> {
public:
    void OnStartGame() {}
    void OnGameFinish() {}
};
