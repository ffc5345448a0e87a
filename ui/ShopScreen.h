#pragma once
// The shop screen.
#include "ui/UIScreen.h"

class ShopScreen : public UIScreen {};
