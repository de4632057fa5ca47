// The graphics screen: a 16-colour framebuffer that the plot draws on, shown on the terminal.
#pragma once

#include <cstdint>

#include <string>
#include <vector>

#include "platform/pictures/framebuffer.h"
#include "platform/pictures/text_picture.h"

// What the graphs that follow show, for a display that names them: the window's title.
void SetGraphTitle(const char* title);

// True while the graph open is shown in words (KRIVKA_DISPLAY=describe): the plot then hands
// its description to SetGraphWords before the screen is shown.
bool GraphInWords();
void SetGraphWords(std::vector<std::string> lines);

// driver 0 asks for detection; both may be written. The result is read with GraphResult.
void InitGraph(int16_t& driver, int16_t& mode, const char* driverDirectory);
int16_t GraphResult();  // 0 success
void CloseGraph();
int16_t GetMaxX();
int16_t GetMaxY();
void SetColor(int16_t color);
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void OutTextXY(int16_t x, int16_t y, const char* text);
int16_t TextWidth(const char* text);
int16_t TextHeight(const char* text);
uint8_t GetPixel(int16_t x, int16_t y);

// For tests and tools: while width and height are positive, InitGraph opens an in-memory screen
// of that size that is never shown. 0, 0 goes back to the terminal.
void UseMemoryScreen(int width, int height);

// For tests and tools: what the last screen opened holds, all of it as drawn (each line and text
// over what came before it), its lines alone, and its texts with their upper-left pixels.
const Framebuffer& ScreenPixels();
const Framebuffer& ScreenLines();
const RowSpans& ScreenLineSpans();  // where ScreenLines may hold lit pixels
const std::vector<ScreenText>& ScreenTexts();

// Shows the finished picture when it is due: the first call after drawing, and again after the
// window changed size. Does nothing while the graphics screen is closed or in memory.
void PresentGraphIfDue();
