// The graph's window through SDL2, loaded with dlopen when the window is asked for: linked, SDL2
// would bring some fifty libraries (X11, Wayland, sound) into every run, also those that draw in
// the terminal. Only SDL2's headers are used at build time, for its types and constants.
#include <dlfcn.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/pictures/framebuffer.h"
#include "platform/pictures/picture_size.h"
#include "platform/screen/window_display.h"

namespace {

constexpr const char* sdlLibrary = "libSDL2-2.0.so.0";

// The calls of SDL2 the window makes, looked up in the library once it is loaded.
struct SdlCalls {
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_Init) Init = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_CreateWindow) CreateWindow = nullptr;
    decltype(&SDL_CreateRenderer) CreateRenderer = nullptr;
    decltype(&SDL_SetWindowTitle) SetWindowTitle = nullptr;
    decltype(&SDL_ShowWindow) ShowWindow = nullptr;
    decltype(&SDL_RaiseWindow) RaiseWindow = nullptr;
    decltype(&SDL_HideWindow) HideWindow = nullptr;
    decltype(&SDL_GetRendererOutputSize) GetRendererOutputSize = nullptr;
    decltype(&SDL_CreateTexture) CreateTexture = nullptr;
    decltype(&SDL_DestroyTexture) DestroyTexture = nullptr;
    decltype(&SDL_LockTexture) LockTexture = nullptr;
    decltype(&SDL_UnlockTexture) UnlockTexture = nullptr;
    decltype(&SDL_SetRenderDrawColor) SetRenderDrawColor = nullptr;
    decltype(&SDL_RenderClear) RenderClear = nullptr;
    decltype(&SDL_RenderCopy) RenderCopy = nullptr;
    decltype(&SDL_RenderPresent) RenderPresent = nullptr;
    decltype(&SDL_PollEvent) PollEvent = nullptr;
    decltype(&SDL_WaitEventTimeout) WaitEventTimeout = nullptr;
    decltype(&SDL_PumpEvents) PumpEvents = nullptr;
    decltype(&SDL_FlushEvents) FlushEvents = nullptr;
};

// The library and the window live as long as the process, not the run: SDL2 is initialised once
// per process, and the window made for the first run serves every run after it.
struct SdlWindow {
    bool tried = false;
    bool opened = false;
    std::string whyNot;
    std::string libraryName = sdlLibrary;
    SdlCalls sdl;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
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
    all &= Find(library, "SDL_CreateWindow", sdl.CreateWindow, missing);
    all &= Find(library, "SDL_CreateRenderer", sdl.CreateRenderer, missing);
    all &= Find(library, "SDL_SetWindowTitle", sdl.SetWindowTitle, missing);
    all &= Find(library, "SDL_ShowWindow", sdl.ShowWindow, missing);
    all &= Find(library, "SDL_RaiseWindow", sdl.RaiseWindow, missing);
    all &= Find(library, "SDL_HideWindow", sdl.HideWindow, missing);
    all &= Find(library, "SDL_GetRendererOutputSize", sdl.GetRendererOutputSize, missing);
    all &= Find(library, "SDL_CreateTexture", sdl.CreateTexture, missing);
    all &= Find(library, "SDL_DestroyTexture", sdl.DestroyTexture, missing);
    all &= Find(library, "SDL_LockTexture", sdl.LockTexture, missing);
    all &= Find(library, "SDL_UnlockTexture", sdl.UnlockTexture, missing);
    all &= Find(library, "SDL_SetRenderDrawColor", sdl.SetRenderDrawColor, missing);
    all &= Find(library, "SDL_RenderClear", sdl.RenderClear, missing);
    all &= Find(library, "SDL_RenderCopy", sdl.RenderCopy, missing);
    all &= Find(library, "SDL_RenderPresent", sdl.RenderPresent, missing);
    all &= Find(library, "SDL_PollEvent", sdl.PollEvent, missing);
    all &= Find(library, "SDL_WaitEventTimeout", sdl.WaitEventTimeout, missing);
    all &= Find(library, "SDL_PumpEvents", sdl.PumpEvents, missing);
    all &= Find(library, "SDL_FlushEvents", sdl.FlushEvents, missing);
    return all;
}

// The display servers the environment names, as SDL names their drivers; "" where it names
// none. Only a display server gives a window: SDL's other drivers would take over the console's
// screen (KMS/DRM) or draw nowhere. A server not named is not tried either: Wayland's library
// writes to the standard error stream where it finds none.
std::string NamedServers(std::string& where) {
    std::string drivers;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        drivers += drivers.empty() ? "" : ",";
        drivers += variable[0] == 'D' ? "x11" : "wayland";
        where += where.empty() ? "" : " or ";
        where += std::string(variable) + "=" + value;
    }
    return drivers;
}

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
    const std::string drivers = NamedServers(where);
    // SDL_VIDEODRIVER in the environment comes before this.
    sdl.SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    if (drivers.empty() && (forced == nullptr || *forced == '\0')) {
        whyNot =
            "no display server to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    if (sdl.Init(SDL_INIT_VIDEO) != 0) {
        if (where.empty()) where = std::string("SDL_VIDEODRIVER=") + forced;
        whyNot = "no display server answers at " + where + " (SDL2: " + sdl.GetError() + ")";
        return false;
    }
    shown.window = sdl.CreateWindow("krivka", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640,
                                    480, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (shown.window != nullptr) shown.renderer = sdl.CreateRenderer(shown.window, -1, 0);
    if (shown.window != nullptr && shown.renderer == nullptr)
        shown.renderer = sdl.CreateRenderer(shown.window, -1, SDL_RENDERER_SOFTWARE);
    if (shown.renderer == nullptr) {
        whyNot = std::string("the display server gives no window (SDL2: ") + sdl.GetError() + ")";
        return false;
    }
    // Nothing is shut down as the program ends: SDL_Quit would unload the libraries SDL opened
    // itself, and the system closes the window and the connection all the same.
    return true;
}

// The texture of the picture's size, made anew only when the size changes.
bool TextureOfSize(int width, int height) {
    SdlCalls& sdl = shown.sdl;
    if (shown.texture != nullptr && shown.textureWidth == width && shown.textureHeight == height)
        return true;
    if (shown.texture != nullptr) sdl.DestroyTexture(shown.texture);
    shown.texture = sdl.CreateTexture(shown.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, width, height);
    shown.textureWidth = shown.texture != nullptr ? width : 0;
    shown.textureHeight = shown.texture != nullptr ? height : 0;
    return shown.texture != nullptr;
}

}  // namespace

bool OpenWindowSystem(std::string& whyNot) {
    if (!shown.tried) {
        shown.tried = true;
        shown.opened = Open(shown.whyNot);
    }
    whyNot = shown.whyNot;
    return shown.opened;
}

void ShowGraphWindow(const char* title) {
    if (!shown.opened) return;
    SdlCalls& sdl = shown.sdl;
    sdl.SetWindowTitle(shown.window, title);
    sdl.PumpEvents();
    sdl.FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    sdl.ShowWindow(shown.window);
    sdl.RaiseWindow(shown.window);
}

void PaintGraphWindow(const ScreenLayers& screen) {
    if (!shown.opened) return;
    SdlCalls& sdl = shown.sdl;
    int width = 0, height = 0;
    if (sdl.GetRendererOutputSize(shown.renderer, &width, &height) != 0) return;
    const PictureSize size =
        FitPictureInSpace(screen.pixels.width, screen.pixels.height,
                          std::min(width, pictureMaxSide), std::min(height, pictureMaxSide));
    const Framebuffer& picture = ScreenAtSize(screen, size);
    sdl.SetRenderDrawColor(shown.renderer, 0, 0, 0, 255);
    sdl.RenderClear(shown.renderer);
    void* pixels = nullptr;
    int pitch = 0;
    if (TextureOfSize(picture.width, picture.height) &&
        sdl.LockTexture(shown.texture, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < picture.height; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                                        static_cast<size_t>(y) * pitch);
            const uint8_t* source = &picture.pixels[static_cast<size_t>(y) * picture.width];
            for (int x = 0; x < picture.width; ++x) row[x] = OpaqueArgb(source[x]);
        }
        sdl.UnlockTexture(shown.texture);
        const SDL_Rect place{(width - picture.width) / 2, (height - picture.height) / 2,
                             picture.width, picture.height};
        sdl.RenderCopy(shown.renderer, shown.texture, nullptr, &place);
    }
    sdl.RenderPresent(shown.renderer);
}

void HideGraphWindow() {
    if (!shown.opened) return;
    SdlCalls& sdl = shown.sdl;
    sdl.HideWindow(shown.window);
    sdl.PumpEvents();
    sdl.FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

WindowEvent NextWindowEvent(int timeoutMs) {
    if (!shown.opened) return WindowEvent::Nothing;
    SdlCalls& sdl = shown.sdl;
    SDL_Event event;
    int got = timeoutMs > 0 ? sdl.WaitEventTimeout(&event, timeoutMs) : sdl.PollEvent(&event);
    // Everything that came is looked at: a key or a close request counts before a repaint.
    WindowEvent result = WindowEvent::Nothing;
    for (; got != 0; got = sdl.PollEvent(&event)) {
        if (event.type == SDL_QUIT) return WindowEvent::Close;
        if (event.type == SDL_KEYDOWN) {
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

void UseWindowLibraryForTests(const char* name) {
    // Only an attempt that failed is forgotten.
    if (shown.opened) return;
    shown.libraryName = name != nullptr && *name != '\0' ? name : sdlLibrary;
    shown.tried = false;
    shown.whyNot.clear();
}
