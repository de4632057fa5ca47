// The graph's window through SDL2, loaded with dlopen when the window is asked for: linked, SDL2
// would bring some fifty libraries (X11, Wayland, sound) into every run, also those that draw in
// the terminal. Only SDL2's headers are used at build time, for its types and constants. The
// picture goes straight into the window's own surface, drawn by the program: no renderer, and
// so no OpenGL on X11.
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/pictures/framebuffer.h"
#include "platform/pictures/picture_size.h"
#include "platform/screen/display_server.h"
#include "platform/screen/window_display.h"
#include "platform/screen/window_system.h"
#include "platform/screen/x11_failures_posix.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace {

constexpr const char* sdlLibrary = "libSDL2-2.0.so.0";

// The calls of SDL2 the window makes, looked up in the library once it is loaded.
struct SdlCalls {
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_Init) Init = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver = nullptr;
    decltype(&SDL_CreateWindow) CreateWindow = nullptr;
    decltype(&SDL_GetWindowWMInfo) GetWindowWMInfo = nullptr;
    decltype(&SDL_SetWindowTitle) SetWindowTitle = nullptr;
    decltype(&SDL_ShowWindow) ShowWindow = nullptr;
    decltype(&SDL_RaiseWindow) RaiseWindow = nullptr;
    decltype(&SDL_HideWindow) HideWindow = nullptr;
    decltype(&SDL_GetWindowSurface) GetWindowSurface = nullptr;
    decltype(&SDL_UpdateWindowSurface) UpdateWindowSurface = nullptr;
    decltype(&SDL_MapRGB) MapRGB = nullptr;
    decltype(&SDL_EventState) EventState = nullptr;
    decltype(&SDL_PollEvent) PollEvent = nullptr;
    decltype(&SDL_WaitEventTimeout) WaitEventTimeout = nullptr;
    decltype(&SDL_PumpEvents) PumpEvents = nullptr;
    decltype(&SDL_FlushEvents) FlushEvents = nullptr;
};

// The library and the window live as long as the process, not the run: SDL2 is initialised once
// per process, and the window made for the first run serves every run after it.
struct SdlWindow {
    std::string libraryName = sdlLibrary;
    SdlCalls sdl;
    SDL_Window* window = nullptr;
    // The X11 window, whose destruction from outside SDL does not report; 0 on Wayland.
    unsigned long x11Window = 0;
};

SdlWindow shown;

template <typename Call>
bool Find(void* library, const char* name, Call& call, std::string& missing) {
    call = reinterpret_cast<Call>(dlsym(library, name));
    if (call == nullptr && missing.empty()) missing = name;
    return call != nullptr;
}

bool FindCalls(void* library, SdlCalls& sdl, std::string& missing) {
    bool all = true;
    all &= Find(library, "SDL_SetHint", sdl.SetHint, missing);
    all &= Find(library, "SDL_Init", sdl.Init, missing);
    all &= Find(library, "SDL_GetError", sdl.GetError, missing);
    all &= Find(library, "SDL_GetCurrentVideoDriver", sdl.GetCurrentVideoDriver, missing);
    all &= Find(library, "SDL_CreateWindow", sdl.CreateWindow, missing);
    all &= Find(library, "SDL_GetWindowWMInfo", sdl.GetWindowWMInfo, missing);
    all &= Find(library, "SDL_SetWindowTitle", sdl.SetWindowTitle, missing);
    all &= Find(library, "SDL_ShowWindow", sdl.ShowWindow, missing);
    all &= Find(library, "SDL_RaiseWindow", sdl.RaiseWindow, missing);
    all &= Find(library, "SDL_HideWindow", sdl.HideWindow, missing);
    all &= Find(library, "SDL_GetWindowSurface", sdl.GetWindowSurface, missing);
    all &= Find(library, "SDL_UpdateWindowSurface", sdl.UpdateWindowSurface, missing);
    all &= Find(library, "SDL_MapRGB", sdl.MapRGB, missing);
    all &= Find(library, "SDL_EventState", sdl.EventState, missing);
    all &= Find(library, "SDL_PollEvent", sdl.PollEvent, missing);
    all &= Find(library, "SDL_WaitEventTimeout", sdl.WaitEventTimeout, missing);
    all &= Find(library, "SDL_PumpEvents", sdl.PumpEvents, missing);
    all &= Find(library, "SDL_FlushEvents", sdl.FlushEvents, missing);
    return all;
}

// The display servers the environment names that answer, as SDL names their drivers; "" where
// none does. Only a display server gives a window: SDL's other drivers would take over the
// console's screen (KMS/DRM) or draw nowhere. A server not named is not tried either: Wayland's
// library writes to the standard error stream where it finds none.
std::string AnsweringServers(std::string& where, std::string& whyNot, std::vector<int>& held) {
    std::string drivers;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        const std::string named = std::string(variable) + "=" + value;
        where += where.empty() ? "" : " or ";
        where += named;
        std::string why;
        int connection = -1;
        const bool answers =
            DisplayServerAnswers(variable, value, displayServerWaitMs, why, connection);
        if (connection >= 0) held.push_back(connection);
        if (!answers) {
            whyNot += whyNot.empty() ? "" : "; ";
            whyNot += "no display server answers at " + named + " (" + why + ")";
            continue;
        }
        drivers += drivers.empty() ? "" : ",";
        drivers += variable[0] == 'D' ? "x11" : "wayland";
    }
    return drivers;
}

// SDL_Init connects to the session's message bus, which krivka has no use for, and where none
// is named the bus library starts one (dbus-launch, a dbus-daemon that outlives the program,
// files in HOME). SDL 2.26 has no hint against it: the bus is named as one the library may not
// use, for SDL_Init alone, which tries it once.
int InitWithoutSessionBus(SdlCalls& sdl) {
    constexpr const char* bus = "DBUS_SESSION_BUS_ADDRESS";
    const char* named = std::getenv(bus);
    const bool none = named == nullptr || *named == '\0';
    if (none) setenv(bus, "disabled:", 1);
    const int result = sdl.Init(SDL_INIT_VIDEO);
    if (none) unsetenv(bus);
    return result;
}

// The connections of the check, open until SDL has connected.
struct HeldConnections {
    std::vector<int> fds;
    ~HeldConnections() {
        for (int fd : fds) close(fd);
    }
};

bool Open(std::string& whyNot) {
    void* library = dlopen(shown.libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        whyNot = "SDL2 cannot be loaded (" + std::string(error != nullptr ? error : "") +
                 "); the window needs libsdl2-2.0-0";
        return false;
    }
    SdlCalls& sdl = shown.sdl;
    std::string missing;
    if (!FindCalls(library, sdl, missing)) {
        whyNot = shown.libraryName + " has no " + missing + ": SDL2 2.0.16 or later is needed";
        return false;
    }
    // Ctrl-C, the restore of the terminal and the exit codes stay the program's own.
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A plotter has no business keeping the screen saver away or bypassing the compositor, as
    // SDL does for games.
    sdl.SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    sdl.SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    sdl.SetHint(SDL_HINT_APP_NAME, "krivka");
    std::string where;
    HeldConnections held;
    const std::string drivers = AnsweringServers(where, whyNot, held.fds);
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    const bool driverForced = forced != nullptr && *forced != '\0';
    if (drivers.empty() && !driverForced) {
        if (whyNot.empty())
            whyNot =
                "no display server to open a window on: neither DISPLAY nor WAYLAND_DISPLAY "
                "is set";
        return false;
    }
    whyNot.clear();
    // SDL_VIDEODRIVER in the environment comes before this.
    sdl.SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    if (InitWithoutSessionBus(sdl) != 0) {
        if (where.empty()) where = std::string("SDL_VIDEODRIVER=") + forced;
        whyNot = "no display server answers at " + where + " (SDL2: " + sdl.GetError() + ")";
        return false;
    }
    // On X11 the window's surface is an image in shared memory that the program draws and the
    // server copies, not an OpenGL texture: OpenGL costs tens of milliseconds and megabytes for a
    // picture that changes once a graph. SDL 2.26 has no such surface on Wayland, where it is
    // SDL's texture, drawn through EGL.
    const char* driver = sdl.GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0)
        sdl.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    shown.window = sdl.CreateWindow("krivka", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640,
                                    480, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (shown.window == nullptr) {
        whyNot = std::string("the display server gives no window (SDL2: ") + sdl.GetError() + ")";
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (sdl.GetWindowWMInfo(shown.window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        shown.x11Window = info.info.x11.window;
        CatchX11Failures(info.info.x11.display);
        // Every X event of the window, for the destruction that SDL leaves unsaid.
        sdl.EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    // Nothing is shut down as the program ends: SDL_Quit would unload the libraries SDL opened
    // itself, and the system closes the window and the connection all the same.
    return true;
}

// True while the window can be used; once its display server failed, SDL is not called again.
bool Usable() {
    std::string why;
    if (!WindowIsLost() && X11Failed(why)) LoseWindow(why);
    return shown.window != nullptr && !WindowIsLost();
}

// Makes calls into SDL and says whether the window can still be used. Where the connection was
// lost inside them, the loss is recorded with its reason before any caller hears of it: a caller
// that went by CallX11's answer alone would give the graph to the terminal with no reason known.
bool Reach(const std::function<void()>& calls) {
    CallX11(calls);
    return Usable();
}

// The palette's colours as the surface's pixels take them.
struct SurfaceColors {
    const SDL_PixelFormat* format = nullptr;
    std::array<uint32_t, 16> pixel{};
};

SurfaceColors colors;

void MapColors(const SDL_PixelFormat* format) {
    if (colors.format == format) return;
    colors.format = format;
    for (int i = 0; i < 16; ++i) {
        const uint32_t argb = OpaqueArgb(static_cast<uint8_t>(i));
        colors.pixel[i] =
            shown.sdl.MapRGB(format, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    }
}

// The picture into the surface at (left, top), the rest black; the surface holds the pixels in
// the machine's byte order, 1 to 4 bytes each.
void Draw(SDL_Surface* surface, const Framebuffer& picture, int left, int top) {
    MapColors(surface->format);
    const int bytes = surface->format->BytesPerPixel;
    const uint32_t black = shown.sdl.MapRGB(surface->format, 0, 0, 0);
    uint8_t* pixels = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * surface->pitch;
        const int pictureRow = y - top;
        const bool inPicture = pictureRow >= 0 && pictureRow < picture.height;
        const uint8_t* source =
            inPicture ? &picture.pixels[static_cast<size_t>(pictureRow) * picture.width] : nullptr;
        if (bytes == 4) {
            uint32_t* out = reinterpret_cast<uint32_t*>(row);
            for (int x = 0; x < surface->w; ++x) {
                const int px = x - left;
                out[x] = inPicture && px >= 0 && px < picture.width ? colors.pixel[source[px] & 15]
                                                                    : black;
            }
            continue;
        }
        for (int x = 0; x < surface->w; ++x) {
            const int px = x - left;
            const uint32_t value =
                inPicture && px >= 0 && px < picture.width ? colors.pixel[source[px] & 15] : black;
            std::memcpy(row + static_cast<size_t>(x) * bytes, &value, static_cast<size_t>(bytes));
        }
    }
}

}  // namespace

bool MakeWindowSystem(std::string& whyNot) {
    return Open(whyNot);
}

bool ShowGraphWindow(const char* title) {
    if (!Usable()) return false;
    SdlCalls& sdl = shown.sdl;
    return Reach([&] {
        sdl.SetWindowTitle(shown.window, title);
        sdl.PumpEvents();
        sdl.FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        sdl.ShowWindow(shown.window);
        sdl.RaiseWindow(shown.window);
    });
}

bool PaintGraphWindow(const ScreenLayers& screen) {
    if (!Usable()) return false;
    SdlCalls& sdl = shown.sdl;
    SDL_Surface* surface = nullptr;
    if (!Reach([&] { surface = sdl.GetWindowSurface(shown.window); })) return false;
    if (surface == nullptr || surface->format->BytesPerPixel < 1 ||
        surface->format->BytesPerPixel > 4)
        return true;  // nothing to draw on now; the next change of size asks again
    const PictureSize size = FitPictureInSpace(screen.pixels.width, screen.pixels.height,
                                               std::min(surface->w, pictureMaxSide),
                                               std::min(surface->h, pictureMaxSide));
    const Framebuffer& picture = ScreenAtSize(screen, size);
    Draw(surface, picture, (surface->w - picture.width) / 2, (surface->h - picture.height) / 2);
    return Reach([&] { sdl.UpdateWindowSurface(shown.window); });
}

void HideGraphWindow() {
    if (!Usable()) return;
    SdlCalls& sdl = shown.sdl;
    Reach([&] {
        sdl.HideWindow(shown.window);
        sdl.PumpEvents();
        sdl.FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    });
}

namespace {

// The events that came, the first one in event already: a key or a close request counts before
// a repaint.
WindowEvent LookAtEvents(SDL_Event& event, int got) {
    SdlCalls& sdl = shown.sdl;
    WindowEvent result = WindowEvent::Nothing;
    for (; got != 0 && Usable(); got = sdl.PollEvent(&event)) {
        if (event.type == SDL_QUIT) return WindowEvent::Close;
        if (event.type == SDL_SYSWMEVENT) {
            const XEvent& x = event.syswm.msg->msg.x11.event;
            if (x.type == DestroyNotify && x.xdestroywindow.window == shown.x11Window)
                LoseWindow("the window was destroyed from outside");
        } else if (event.type == SDL_KEYDOWN) {
            // A modifier alone is no key, as it sends nothing in a terminal.
            const SDL_Keycode key = event.key.keysym.sym;
            const bool modifier = (key >= SDLK_LCTRL && key <= SDLK_RGUI) || key == SDLK_CAPSLOCK ||
                                  key == SDLK_NUMLOCKCLEAR || key == SDLK_SCROLLLOCK ||
                                  key == SDLK_MODE;
            if (!modifier) result = WindowEvent::Key;
        } else if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return WindowEvent::Close;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED:
                    if (result == WindowEvent::Nothing) result = WindowEvent::Repaint;
                    break;
                default:
                    break;
            }
        }
    }
    return result;
}

}  // namespace

WindowEvent NextWindowEvent(int timeoutMs) {
    if (!Usable()) return shown.window != nullptr ? WindowEvent::Lost : WindowEvent::Nothing;
    SdlCalls& sdl = shown.sdl;
    WindowEvent result = WindowEvent::Nothing;
    const bool usable = Reach([&] {
        SDL_Event event;
        const int got =
            timeoutMs > 0 ? sdl.WaitEventTimeout(&event, timeoutMs) : sdl.PollEvent(&event);
        result = LookAtEvents(event, got);
    });
    return usable ? result : WindowEvent::Lost;
}

void UseWindowLibraryForTests(const char* name) {
    // Only an attempt that failed is forgotten.
    if (shown.window != nullptr) return;
    shown.libraryName = name != nullptr && *name != '\0' ? name : sdlLibrary;
    ForgetFailedWindowSystem();
}
