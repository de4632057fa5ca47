// An unseen graphics screen of a given size for one test, closed again afterwards.
#pragma once

#include "platform/screen/graphics.h"
#include "plot/plot.h"

class MemoryScreen {
  public:
    MemoryScreen(int width, int height, int16_t zoomForTest = 16) : savedZoom(zoom) {
        UseMemoryScreen(width, height);
        int16_t driver = 0, mode = 0;
        InitGraph(driver, mode, "..");
        zoom = zoomForTest;
    }
    ~MemoryScreen() {
        CloseGraph();
        UseMemoryScreen(0, 0);
        zoom = savedZoom;
    }
    MemoryScreen(const MemoryScreen&) = delete;
    MemoryScreen& operator=(const MemoryScreen&) = delete;

  private:
    int16_t savedZoom;
};
