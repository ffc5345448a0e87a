#pragma once
// The level banner that follows a revive screen closing without a retry.
#include "ui/UIScreen.h"

class CompleteScreen : public UIScreen {};
