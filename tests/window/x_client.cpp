// An Xlib client that looks at and drives the windows of an X server.
#include "tests/window/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <ctime>

#include <poll.h>

#include "tests/support/child_program.h"

namespace {

// Finds windows by their titles, reads their pixels and sends them input over a connection
// separate from the program's. Requests that change something end with XSync, so the server has
// handled them on return, though the program may react later; the Await methods therefore poll,
// pausing between looks with this function. X errors are swallowed, and a window that vanishes in
// the middle shows up as a failed or empty result.
void Pause(int ms) {
    poll(nullptr, 0, ms);
}

// Reading a window that is being unmapped or resized fails with an X error, which Xlib's default
// handler would end the test for.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

std::string PropertyText(Display* display, Window window, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    // Reads at most 1024 units of 32 bits, so a text is cut after 4096 bytes. A property that is
    // not set also reports Success, but with no data, and gives "".
    if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr) {
        // Only format 8 is text; there count is the number of bytes.
        if (format == 8) text.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return text;
}

// The lowest set bit of a colour mask, and the channel it holds scaled to 0..255.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
    // A mask without bits would keep the loop below shifting forever.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    // The channel's highest value. For a red mask of 0xf800 the shift is 11 and top is 31, so a
    // stored 31 becomes 255 and 16 becomes 131; an 8-bit channel comes out unchanged.
    const unsigned long top = mask >> shift;
    return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / top);
}

}  // namespace

XClient::XClient(const std::string& name) {
    // The handler holds for the whole process, not for this connection alone.
    XSetErrorHandler(IgnoreError);
    // Null when no server can be reached. The methods below use it unchecked, so callers have to
    // ask Connected first.
    display = XOpenDisplay(name.c_str());
}

XClient::~XClient() {
    if (display != nullptr) XCloseDisplay(display);
}

std::string XClient::Title(Window window) {
    std::string title = PropertyText(display, window, XInternAtom(display, "_NET_WM_NAME", False));
    if (title.empty()) title = PropertyText(display, window, XA_WM_NAME);
    return title;
}

bool XClient::Viewable(Window window) {
    XWindowAttributes attributes;
    // Viewable means that the window and its ancestors are mapped. For a destroyed window the call
    // returns 0, so it counts as not viewable, and AwaitHidden takes it for hidden.
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

Window XClient::FindWindow(const std::string& titlePart, bool viewable) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    // Only direct children of the root are looked at, the first match in stacking order winning; a
    // window placed inside a window manager's frame would be missed.
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        if (Title(children[i]).find(titlePart) == std::string::npos) continue;
        if (!viewable || Viewable(children[i])) found = children[i];
    }
    if (children != nullptr) XFree(children);
    return found;
}

Window XClient::AwaitWindow(const std::string& titlePart, bool viewable, int timeoutMs) {
    const long long deadline = NowMs() + timeoutMs;
    for (;;) {
        const Window window = FindWindow(titlePart, viewable);
        // The search comes before the clock, so even a timeout of 0 looks once. At the deadline
        // the result is 0.
        if (window != 0 || NowMs() > deadline) return window;
        Pause(20);
    }
}

bool XClient::AwaitHidden(Window window, int timeoutMs) {
    const long long deadline = NowMs() + timeoutMs;
    while (Viewable(window)) {
        if (NowMs() > deadline) return false;
        Pause(20);
    }
    return true;
}

void XClient::Resize(Window window, int width, int height) {
    // Moved to the corner as well, because XGetImage fails for a window that reaches beyond the
    // screen.
    XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    XSync(display, False);
}

bool XClient::Read(Window window, RgbImage& image) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.map_state != IsViewable)
        return false;
    XImage* got = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    // The window may have shrunk or gone since its attributes were read; the caller can simply try
    // again.
    if (got == nullptr) return false;
    image.width = attributes.width;
    image.height = attributes.height;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned long pixel = XGetPixel(got, x, y);
            // Packed as 0xRRGGBB, row by row, whatever masks the server's pixels use.
            image.pixels[static_cast<size_t>(y) * image.width + x] =
                Channel(pixel, got->red_mask) << 16 | Channel(pixel, got->green_mask) << 8 |
                Channel(pixel, got->blue_mask);
        }
    }
    XDestroyImage(got);
    return true;
}

void XClient::SendKey(Window window, const char* keyName) {
    // As typed on the keyboard, into the window that has the focus: a program may ignore key
    // events sent to it by another client.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(keyName));
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XSync(display, False);
}

void XClient::AskToClose(Window window) {
    // A click on the close button gives the window the focus first.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which decides itself whether to close.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

void XClient::Destroy(Window window) {
    // Unlike AskToClose this does not ask the owner: the server removes the window at once.
    XDestroyWindow(display, window);
    XSync(display, False);
}
