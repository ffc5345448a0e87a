#pragma once
// The success screen, opened after every pass.
#include "ui/UIScreen.h"

class SuccScreen : public UISingletonScreen<SuccScreen> {};
