// The entry point of Ravireda on the X11 desktop: answers --help and
// --version (entry/command_line.h), checks that there is an X11 display to
// talk to, starts Qt on its xcb platform (on a Wayland session that is
// XWayland, so that the pointer is visible anywhere) and runs the program.
#include <QApplication>
#include <QSessionManager>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "entry/command_line.h"
#include "entry/entry.h"
#include "qt/exit_signal_watch.h"
#include "qt/qt_desktop.h"

namespace {
bool canOpenDisplay(const char* display) {
    xcb_connection_t* c = xcb_connect(display, nullptr);
    bool ok = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return ok;
}
}  // namespace

int main(int argc, char** argv) {
    if (std::optional<int> answered = plat::AnswerCommandLine(argc, argv, stdout, stderr)) return *answered;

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
#if QT_CONFIG(sessionmanager)
    // A session manager that saved this copy would start it again at the
    // next login with "-session ID", beside the copy of the autostart entry;
    // the autostart entry is the way to have the eyes at every login.
    QObject::connect(&app, &QGuiApplication::saveStateRequest,
                     [](QSessionManager& manager) { manager.setRestartHint(QSessionManager::RestartNever); });
#endif
    plat::qt::QtDesktop desktop;
    plat::qt::ExitSignalWatch exitSignals(desktop);
    return plat::RunProgram(desktop, argc, argv);
}
