// The entry point of Ravireda on the X11 desktop: checks that there is an
// X11 display to talk to, starts Qt on its xcb platform (on a Wayland
// session that is XWayland, so that the pointer is visible anywhere) and
// runs the program.
#include <QApplication>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/entry.h"
#include "qt/qt_desktop.h"
#include "windows.h"

namespace {
bool canOpenDisplay(const char* display) {
    xcb_connection_t* c = xcb_connect(display, nullptr);
    bool ok = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return ok;
}
}  // namespace

int main(int argc, char** argv) {
    // RunProgram calls the program's WinMain; naming it here makes the
    // linker take it from the program's library whatever the library order.
    static int(PASCAL* volatile programEntry)(HINSTANCE, HINSTANCE, LPSTR, int) = &WinMain;
    (void)programEntry;

    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fputs("ravireda: Ravireda needs an X11 display, and DISPLAY is not set.\n"
                   "Run it inside an X11 session (or XWayland), or try `make demo` for a private X server.\n",
                   stderr);
        return 1;
    }
    if (!canOpenDisplay(display)) {
        std::fprintf(stderr, "ravireda: Ravireda needs an X11 display, and it cannot open DISPLAY=%s.\n", display);
        return 1;
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0)
        std::fprintf(stderr, "ravireda: ignoring QT_QPA_PLATFORM=%s; Ravireda runs on X11 (xcb).\n", platform);
    if (!platform || std::strncmp(platform, "xcb", 3) != 0) setenv("QT_QPA_PLATFORM", "xcb", 1);

    // Qt's own event loop rather than glib's: the pointer's connection is
    // listened to and left alone once a frame, which glib answers with a
    // wake-up of its own each time.
    if (!std::getenv("QT_NO_GLIB")) setenv("QT_NO_GLIB", "1", 1);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    plat::qt::QtDesktop desktop;
    return plat::RunProgram(desktop, argc, argv);
}
