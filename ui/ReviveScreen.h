#pragma once
// The revive screen.
#include "ui/UIScreen.h"

class ReviveScreen : public UIScreen {};
