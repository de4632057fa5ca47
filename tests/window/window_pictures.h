// What a window of the program should show, and a wait until it does.
#pragma once

#include <string>

#include "tests/support/drawn_graph.h"
#include "tests/window/x_client.h"
#include "tests/window/xvfb_server.h"

// How long anything shown in or said by the program may take to come.
inline constexpr int windowWaitMs = 10000;

// The window as the program should show the graph at the window's size: the screen at the
// largest whole factor that fits, or reduced, centred on black.
RgbImage ExpectedWindow(const DrawnGraph& graph, int width, int height);

// "" when the images are equal, else where and how they differ.
std::string Difference(const RgbImage& shown, const RgbImage& expected);

// Waits until the window shows what is expected: "" then, else how it differs at the deadline.
std::string AwaitPicture(XClient& x, Window window, const RgbImage& expected);
