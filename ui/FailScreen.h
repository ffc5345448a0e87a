#pragma once
// The failure screen, opened after every failure.
#include "ui/UIScreen.h"

class FailScreen : public UISingletonScreen<FailScreen> {};
