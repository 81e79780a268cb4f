// The entry point of Ravireda on the X11 desktop: takes the exit signals
// before anything else runs, answers --help and --version
// (entry/command_line.h), checks that there is an X11 display to talk to,
// starts Qt on its xcb platform (on a Wayland session that is XWayland, so
// that the pointer is visible anywhere) and runs the program.
#include <QApplication>
#include <QSessionManager>

#include <xcb/xcb.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "entry/command_line.h"
#include "entry/entry.h"
#include "kernel/exit_signals.h"
#include "qt/exit_signal_watch.h"
#include "qt/qt_desktop.h"
#include "qt/start_watch.h"

namespace {

// SIGTERM, SIGINT and SIGHUP are taken from the program's first
// instruction on, before the libraries' initialisers and main: a session
// that ends the program an instant after starting it gets the same clean
// end as later (exit code 0, the settings whole).
void takeExitSignalsFirst(int, char**, char**) { plat::kernel::catchExitSignals(); }
__attribute__((section(".preinit_array"), used)) void (*const kTakeExitSignalsFirst)(int, char**, char**) =
    takeExitSignalsFirst;

// A connection of ours to the display, held until Qt has made its own. An
// X server left without clients resets (unless started with -noreset) and
// drops the connections it is setting up meanwhile, which Qt answers with
// abort(): a copy killed just before this start, or a look at the display
// that let go at once, leaves Qt's connection to such a reset. Held, it
// keeps the server from resetting; a reset under way is waited out.
class DisplayHold {
public:
    // Connects, trying again for up to 2 s while the server refuses or
    // drops the connection.
    bool open(const char* display) {
        using namespace std::chrono;
        const auto until = steady_clock::now() + 2s;
        auto pause = 10ms;
        for (;;) {
            c_ = xcb_connect(display, nullptr);
            if (xcb_connection_has_error(c_) == 0) {
                // Set up and still there after a round trip.
                xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
                std::free(r);
                if (r) return true;
            }
            release();
            if (steady_clock::now() + pause > until) return false;
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, duration_cast<milliseconds>(200ms));
        }
    }
    void release() {
        if (c_) xcb_disconnect(c_);
        c_ = nullptr;
    }
    ~DisplayHold() { release(); }

private:
    xcb_connection_t* c_ = nullptr;
};

const char* g_display = "";
QtMessageHandler g_qtMessages = nullptr;

// Qt ends a program whose display it cannot reach with abort(); ours says
// so as its own check does, and ends with code 1.
void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg && text.contains(QLatin1String("could not connect to display"))) {
        std::fprintf(stderr, "ravireda: Ravireda needs an X11 display, and it cannot open DISPLAY=%s.\n", g_display);
        std::fflush(stderr);
        ::_exit(1);
    }
    if (g_qtMessages) g_qtMessages(type, context, text);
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
    plat::qt::watchStart(display);
    DisplayHold hold;
    if (!hold.open(display)) {
        std::fprintf(stderr, "ravireda: Ravireda needs an X11 display, and it cannot open DISPLAY=%s.\n", display);
        return 1;
    }
    plat::qt::startReached(plat::qt::StartStep::Display);
    g_display = display;
    g_qtMessages = qInstallMessageHandler(onQtMessage);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0)
        std::fprintf(stderr, "ravireda: ignoring QT_QPA_PLATFORM=%s; Ravireda runs on X11 (xcb).\n", platform);
    if (!platform || std::strncmp(platform, "xcb", 3) != 0) setenv("QT_QPA_PLATFORM", "xcb", 1);

    // Qt's own event loop rather than glib's: the pointer's connection is
    // listened to and left alone once a frame, which glib answers with a
    // wake-up of its own each time.
    if (!std::getenv("QT_NO_GLIB")) setenv("QT_NO_GLIB", "1", 1);
    QApplication app(argc, argv);
    hold.release();
    plat::qt::startReached(plat::qt::StartStep::Toolkit);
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
