// The display choice's state: the choice, once made.
#pragma once

#include <string>

#include "platform/screen/chosen_display.h"

struct DisplayChoice {
    bool chosen = false;
    ChosenDisplay value;
    std::string why;  // why the display was chosen, for krivka --probe
};

extern DisplayChoice displayChoice;
