// A real terminal's window as a user sees and types into it: on an X server through Xlib and
// XTest, in a Wayland compositor through grim and wtype.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/window/x_client.h"

class TerminalScreen {
  public:
    virtual ~TerminalScreen() = default;
    // What the terminal's window shows now; false where it cannot be read.
    virtual bool Shot(RgbImage& image) = 0;
    // Types the text as keys ('\r' is Return).
    virtual bool Type(const std::string& text) = 0;
};

// The largest window shown on the X server, typed into through XTest.
class XTerminalScreen : public TerminalScreen {
  public:
    explicit XTerminalScreen(const std::string& display);
    ~XTerminalScreen() override;
    // Waits up to timeoutMs for a window on the server; false if none came.
    bool AwaitWindow(int timeoutMs);
    bool Shot(RgbImage& image) override;
    bool Type(const std::string& text) override;

  private:
    Display* display = nullptr;
    XClient reader;
    Window window = 0;
};

// The whole output of a Wayland compositor, shot by grim and typed into by wtype, both run with
// the environment given (the compositor's user, its runtime folder and socket).
class WaylandTerminalScreen : public TerminalScreen {
  public:
    WaylandTerminalScreen(std::vector<std::string> runAs, std::vector<std::string> environment,
                          std::string shotFile);
    bool Shot(RgbImage& image) override;
    bool Type(const std::string& text) override;

  private:
    std::vector<std::string> runAs;  // the command's prefix that runs it as the user
    std::vector<std::string> environment;
    std::string shotFile;
};

// Reads a binary PPM (P6, depth 255) such as grim writes.
bool ReadPpm(const std::string& bytes, RgbImage& image);
