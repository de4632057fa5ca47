// Xlib's handlers of X errors and of a lost connection, the program's own: they note what
// happened and return, so that the call into Xlib returns and the program goes on without the
// window. SDL sets a handler of X errors of its own as it connects, which passes on to the one
// before it, and sets others for a moment around calls whose errors it expects, which pass on
// to the one set now: these are set after SDL connected, so every error that SDL does not expect
// comes here.
#include "platform/screen/x11_failures_posix.h"

#include <dlfcn.h>
#include <setjmp.h>

#include <X11/Xlib.h>

#include <string>

namespace {

struct X11Failure {
    bool connectionLost = false;
    bool errorCame = false;
    int errorCode = 0;
    int requestCode = 0;
};

X11Failure failure;

// Set while CallX11 runs its calls: where the connection is lost, back to it.
sigjmp_buf back;
bool armed = false;

[[noreturn]] void Back() {
    armed = false;
    siglongjmp(back, 1);
}

int OnError(Display*, XErrorEvent* error) {
    if (!failure.errorCame) {
        failure.errorCame = true;
        failure.errorCode = error->error_code;
        failure.requestCode = error->request_code;
    }
    return 0;
}

// Called first, for every connection; Xlib's own writes the loss to the standard error stream.
int OnConnectionLost(Display*) {
    failure.connectionLost = true;
    if (armed) Back();
    return 0;
}

// Called then, for SDL's connection; Xlib's own ends the program.
void OnConnectionLostExit(Display*, void*) {
    failure.connectionLost = true;
    if (armed) Back();
}

}  // namespace

void CatchX11Failures(_XDisplay* display) {
    // Loaded already by SDL: the program itself links no X library.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (x11 == nullptr) return;
    auto setError = reinterpret_cast<decltype(&XSetErrorHandler)>(dlsym(x11, "XSetErrorHandler"));
    auto setConnectionLost =
        reinterpret_cast<decltype(&XSetIOErrorHandler)>(dlsym(x11, "XSetIOErrorHandler"));
    auto setConnectionLostExit =
        reinterpret_cast<decltype(&XSetIOErrorExitHandler)>(dlsym(x11, "XSetIOErrorExitHandler"));
    if (setError != nullptr) setError(OnError);
    if (setConnectionLost != nullptr) setConnectionLost(OnConnectionLost);
    if (setConnectionLostExit != nullptr)
        setConnectionLostExit(display, OnConnectionLostExit, nullptr);
}

bool X11Failed(std::string& why) {
    if (failure.connectionLost) {
        why = "the connection to the display server was lost";
        return true;
    }
    if (failure.errorCame) {
        why = "the display server refused a request (X error " + std::to_string(failure.errorCode) +
              " on request " + std::to_string(failure.requestCode) + ")";
        if (failure.errorCode == BadWindow || failure.errorCode == BadDrawable)
            why = "the window was destroyed from outside";
        return true;
    }
    return false;
}

bool CallX11(const std::function<void()>& calls) {
    if (failure.connectionLost) return false;
    if (sigsetjmp(back, 1) != 0) return false;
    armed = true;
    calls();
    armed = false;
    return !failure.connectionLost;
}
