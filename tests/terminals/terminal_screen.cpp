// The real terminals' windows, read back and typed into.
#include "tests/terminals/terminal_screen.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fstream>
#include <sstream>

#include <poll.h>

#include "tests/support/child_program.h"
#include "tests/terminals/process_group.h"

namespace {

// Finds a terminal's window, takes its picture and types into it, in one way for X and another for
// Wayland. On X, AwaitWindow has to succeed first: it sets the window without which Shot and Type
// return false. Keys then go through XTest to whatever holds the focus. On Wayland no window is
// looked for: each call runs a program, grim or wtype, behind the runAs arguments, and the shot
// comes back through shotFile and ReadPpm.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// Looks only at the root's direct children, and gives 0 when none of them is shown.
Window LargestShownWindow(Display* display) {
    Window root = 0, parent = 0, found = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    long long largest = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // A window may close between the listing and this call, which then returns 0 and the
        // window is passed over. InputOnly windows have no pixels to read.
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable || attributes.c_class != InputOutput)
            continue;
        const long long area = static_cast<long long>(attributes.width) * attributes.height;
        if (area > largest) {
            largest = area;
            found = children[i];
        }
    }
    // Xlib allocates the list and leaves it to the caller to free.
    if (children != nullptr) XFree(children);
    return found;
}

void PressKey(Display* display, KeySym symbol) {
    const KeyCode key = XKeysymToKeycode(display, symbol);
    // The keyboard has no key for this symbol, so nothing is pressed.
    if (key == 0) return;
    // A symbol on the key's second level needs Shift, as on the keyboard.
    const bool shifted = XkbKeycodeToKeysym(display, key, 0, 0) != symbol &&
                         XkbKeycodeToKeysym(display, key, 0, 1) == symbol;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
    // Sends the queued events and waits until the server has handled them, so the pause below
    // starts after the key.
    XSync(display, False);
    // As a person types: a terminal may read a key's events together otherwise.
    poll(nullptr, 0, 30);
}

}  // namespace

XTerminalScreen::XTerminalScreen(const std::string& name) : reader(name) {
    // The handler holds for the whole process. Xlib's default one ends the program on an error,
    // such as a request for a window that has just closed.
    XSetErrorHandler(IgnoreError);
    display = XOpenDisplay(name.c_str());
}

XTerminalScreen::~XTerminalScreen() {
    if (display != nullptr) XCloseDisplay(display);
}

bool XTerminalScreen::AwaitWindow(int timeoutMs) {
    if (display == nullptr || !reader.Connected()) return false;
    const long long deadline = NowMs() + timeoutMs;
    // Looks before it checks the time, so even a timeout of 0 gets one look. After a timeout
    // window is 0, which Shot and Type test.
    while ((window = LargestShownWindow(display)) == 0) {
        if (NowMs() > deadline) return false;
        poll(nullptr, 0, 50);
    }
    // The focus, as a user's click gives it: a terminal draws its cursor otherwise without.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    return true;
}

bool XTerminalScreen::Shot(RgbImage& image) {
    return window != 0 && reader.Read(window, image);
}

bool XTerminalScreen::Type(const std::string& text) {
    if (window == 0) return false;
    // XTest's keys go to the window with the focus, not to a named one, so the focus is set again
    // before each text.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            PressKey(display, XK_Return);
        } else {
            // The printable ASCII characters are their own keysyms.
            PressKey(display, static_cast<KeySym>(static_cast<unsigned char>(c)));
        }
    }
    return true;
}

WaylandTerminalScreen::WaylandTerminalScreen(std::vector<std::string> runAs_,
                                             std::vector<std::string> environment_,
                                             std::string shotFile_)
    : runAs(std::move(runAs_)),
      environment(std::move(environment_)),
      shotFile(std::move(shotFile_)) {}

bool WaylandTerminalScreen::Shot(RgbImage& image) {
    std::vector<std::string> argv = runAs;
    argv.insert(argv.end(), {InstalledProgram("grim"), "-t", "ppm", shotFile});
    std::string output;
    // Stops before the file is read, so that a picture left there by an earlier call is not taken
    // for this one.
    if (RunToEnd(argv, environment, output, 10000) != 0) return false;
    std::ifstream file(shotFile, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return ReadPpm(bytes.str(), image);
}

bool WaylandTerminalScreen::Type(const std::string& text) {
    // wtype drops the first key of each call: a Shift pressed alone goes first.
    std::vector<std::string> argv = runAs;
    argv.insert(argv.end(), {InstalledProgram("wtype"), "-d", "30", "-k", "Shift_L"});
    std::string word;
    // Passes on the text gathered so far as one argument, which keeps it in order with the Return
    // keys: "ls\rx" becomes "ls", "-k", "Return", "x". Empty text adds no argument.
    auto flush = [&] {
        if (word.empty()) return;
        argv.push_back(word);
        word.clear();
    };
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            flush();
            argv.insert(argv.end(), {"-k", "Return"});
        } else {
            word += c;
        }
    }
    flush();
    std::string output;
    return RunToEnd(argv, environment, output, 10000) == 0;
}

bool ReadPpm(const std::string& bytes, RgbImage& image) {
    std::istringstream in(bytes);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    in >> magic >> width >> height >> depth;
    // Only a depth of 255 is read, as it means one byte per channel. The image is left untouched
    // on each failure.
    if (magic != "P6" || width <= 0 || height <= 0 || depth != 255) return false;
    // Takes exactly one character: the first pixel bytes may themselves have the value of a white
    // space.
    in.get();  // the one white space after the header
    const size_t start = static_cast<size_t>(in.tellg());
    // Bytes beyond the last pixel are allowed, too few are not.
    if (bytes.size() < start + static_cast<size_t>(width) * height * 3) return false;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        // Unsigned, so that a byte of 128 or more does not turn negative and spill into the other
        // channels: aa 55 00 becomes 0xaa5500.
        const unsigned char* p =
            reinterpret_cast<const unsigned char*>(bytes.data()) + start + 3 * i;
        image.pixels[i] =
            static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    }
    return true;
}
