// The display choice's state: the choice, once made.
#pragma once

#include "platform/screen/chosen_display.h"

struct DisplayChoice {
    bool chosen = false;
    ChosenDisplay value;
};

extern DisplayChoice displayChoice;
