#pragma once
// The skin-reward screen.
#include "ui/UIScreen.h"

class SkinReward : public UIScreen {};
