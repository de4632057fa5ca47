// The browser's page opens no window, so there is no X server whose failures are caught: this
// file takes the place of x11_failures_posix.cpp in the browser's build, whose X11 headers lack
// the handlers that file sets.
