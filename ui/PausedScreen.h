#pragma once
// The pause pop-up.
#include "ui/UIScreen.h"

class PausedScreen : public UISingletonScreen<PausedScreen> {};
