// What a test does on an X server as a user and a window manager would: windows found by their
// title, read back pixel by pixel, resized, typed into and asked to close, through Xlib and its
// test extension (XTest).
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
};

class XClient {
  public:
    // Connects to the display; Connected() tells whether that worked.
    explicit XClient(const std::string& display);
    ~XClient();
    bool Connected() const { return display != nullptr; }

    // A window on the screen whose title holds the text, or 0 when none is there. Only mapped
    // windows count where viewable is true.
    Window FindWindow(const std::string& titlePart, bool viewable);
    // Waits up to timeoutMs for such a window.
    Window AwaitWindow(const std::string& titlePart, bool viewable, int timeoutMs);
    std::string Title(Window window);
    bool Viewable(Window window);
    // Waits up to timeoutMs until the window is unmapped.
    bool AwaitHidden(Window window, int timeoutMs);

    // Moves the window to the screen's upper-left corner at the given size, as a window manager
    // does for a user who drags its border.
    void Resize(Window window, int width, int height);
    // The window's pixels as the server has them; false where it cannot be read (unmapped).
    bool Read(Window window, RgbImage& image);
    // A key pressed and released in the window, given the focus first (an X keysym name:
    // "space", "q").
    void SendKey(Window window, const char* keyName);
    // What a window manager does when the window's close button is pressed: the focus to the
    // window, and the request to close it.
    void AskToClose(Window window);
    // Destroys the window, as a client other than its own may.
    void Destroy(Window window);

  private:
    Display* display = nullptr;
};
