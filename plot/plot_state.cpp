// The plot's globals: the zoom, the screen size and the quit flag.
#include "plot/plot.h"

int16_t zoom = 16;
int32_t screenWidth = 0;
int32_t screenHeight = 0;
bool quitRequested = false;
