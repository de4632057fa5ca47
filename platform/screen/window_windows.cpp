// The graph's window on Windows: a window of the Win32 API whose picture GDI draws from a bitmap
// of the program's own, in the program itself with no library beside it.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pictures/framebuffer.h"
#include "platform/pictures/picture_size.h"
#include "platform/screen/window_display.h"
#include "platform/screen/window_system.h"

namespace {

const wchar_t* const windowClass = L"krivka graph";

// The window lives as long as the process, not the run: the window made for the first run
// serves every run after it.
struct GdiWindow {
    HWND window = nullptr;
    // The picture at the window's size, as 32-bit pixels top row first, and where it stands.
    std::vector<uint32_t> bits;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    // What came to the window since it was last asked.
    bool keyPressed = false;
    bool closeAsked = false;
    bool repaintDue = false;
};

GdiWindow shown;

bool Modifier(WPARAM key) {
    switch (key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
            return true;
        default:
            return false;
    }
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC device = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // The black around the picture, then the picture.
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT bands[] = {
        {0, 0, client.right, shown.top},
        {0, shown.top + shown.height, client.right, client.bottom},
        {0, shown.top, shown.left, shown.top + shown.height},
        {shown.left + shown.width, shown.top, client.right, shown.top + shown.height}};
    for (const RECT& band : bands) {
        if (band.right > band.left && band.bottom > band.top) FillRect(device, &band, black);
    }
    if (!shown.bits.empty()) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = shown.width;
        info.bmiHeader.biHeight = -shown.height;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(device, shown.left, shown.top, static_cast<DWORD>(shown.width),
                          static_cast<DWORD>(shown.height), 0, 0, 0,
                          static_cast<UINT>(shown.height), shown.bits.data(), &info,
                          DIB_RGB_COLORS);
    } else {
        FillRect(device, &client, black);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // A modifier alone is no key, as in the console. Alt+F4 comes as a key too.
            if (!Modifier(wParam)) shown.keyPressed = true;
            return 0;
        case WM_CLOSE:
            // The window stays for the next graph; only this graph closes.
            shown.closeAsked = true;
            return 0;
        case WM_SIZE:
            shown.repaintDue = true;
            return 0;
        case WM_ERASEBKGND:
            return 1;  // Paint covers it all
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_DESTROY:
            LoseWindow("the window was destroyed by the system");
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

bool Open(std::string& whyNot) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = WindowProcedure;
    type.hInstance = instance;
    type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    type.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    type.hbrBackground = nullptr;
    type.lpszClassName = windowClass;
    if (RegisterClassExW(&type) == 0) {
        whyNot = "the window cannot be made (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    // The client area, where the picture goes, is the screen's size.
    RECT frame{0, 0, 640, 480};
    const DWORD style = WS_OVERLAPPEDWINDOW;
    AdjustWindowRect(&frame, style, FALSE);
    shown.window = CreateWindowExW(0, windowClass, L"krivka", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                   frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                   nullptr, instance, nullptr);
    if (shown.window == nullptr) {
        whyNot = "the window cannot be made (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    return true;
}

// True while the window can be used. It is the program's own and no other program can destroy
// it, but the system can (the end of the session, a desktop closed): then it is lost for good.
bool Usable() {
    if (shown.window != nullptr && !WindowIsLost() && !IsWindow(shown.window))
        LoseWindow("the window was destroyed by the system");
    return shown.window != nullptr && !WindowIsLost();
}

// Every message that came for the window is handled now.
void TakeMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
}

void Forget() {
    shown.keyPressed = false;
    shown.closeAsked = false;
    shown.repaintDue = false;
}

std::wstring Wide(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 0) return L"krivka";
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length) - 1);
    return wide;
}

}  // namespace

bool MakeWindowSystem(std::string& whyNot) {
    return Open(whyNot);
}

bool ShowGraphWindow(const char* title) {
    if (!Usable()) return false;
    SetWindowTextW(shown.window, Wide(title).c_str());
    TakeMessages();
    Forget();
    ShowWindow(shown.window, SW_SHOWNORMAL);
    SetForegroundWindow(shown.window);
    return Usable();
}

bool PaintGraphWindow(const ScreenLayers& screen) {
    if (!Usable()) return false;
    RECT client;
    GetClientRect(shown.window, &client);
    const int width = std::min<int>(client.right, pictureMaxSide);
    const int height = std::min<int>(client.bottom, pictureMaxSide);
    const PictureSize size =
        FitPictureInSpace(screen.pixels.width, screen.pixels.height, width, height);
    const Framebuffer& picture = ScreenAtSize(screen, size);
    shown.width = picture.width;
    shown.height = picture.height;
    shown.left = (client.right - picture.width) / 2;
    shown.top = (client.bottom - picture.height) / 2;
    shown.bits.resize(picture.pixels.size());
    // BI_RGB leaves the top byte of each pixel unread.
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        shown.bits[i] = OpaqueArgb(picture.pixels[i]);
    RedrawWindow(shown.window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return Usable();
}

void HideGraphWindow() {
    if (!Usable()) return;
    ShowWindow(shown.window, SW_HIDE);
    TakeMessages();
    Forget();
}

WindowEvent NextWindowEvent(int timeoutMs) {
    if (!Usable()) return shown.window != nullptr ? WindowEvent::Lost : WindowEvent::Nothing;
    TakeMessages();
    if (!shown.keyPressed && !shown.closeAsked && !shown.repaintDue && timeoutMs > 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(timeoutMs), QS_ALLINPUT);
        TakeMessages();
    }
    if (!Usable()) return WindowEvent::Lost;
    // A close request or a key counts before a repaint.
    WindowEvent event = shown.closeAsked   ? WindowEvent::Close
                        : shown.keyPressed ? WindowEvent::Key
                        : shown.repaintDue ? WindowEvent::Repaint
                                           : WindowEvent::Nothing;
    if (event == WindowEvent::Repaint)
        shown.repaintDue = false;
    else if (event != WindowEvent::Nothing)
        Forget();
    return event;
}

void UseWindowLibraryForTests(const char*) {}
