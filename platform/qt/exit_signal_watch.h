// Wakes the Qt event loop when a signal asks the program to end
// (kernel/exit_signals.h): the modal UI that Qt runs in a loop of its own
// (a popup menu, a message box, the colour dialog) closes as cancelled, and
// the desktop's waiting nextEvent() returns, so that USER ends the
// program as its Exit command does. It is made before the program runs
// (qt/main.cpp) and installs the handlers then, to have their pipe to watch;
// the entry's own call later does nothing.
#pragma once

#include <QDialog>
#include <QSocketNotifier>

#include <memory>

#include "backend/backend.h"

namespace plat::qt {

class ExitSignalWatch {
public:
    explicit ExitSignalWatch(Backend& desktop);
    ~ExitSignalWatch();
    ExitSignalWatch(const ExitSignalWatch&) = delete;
    ExitSignalWatch& operator=(const ExitSignalWatch&) = delete;

    // `dialog` runs in a loop of its own and is rejected when a signal
    // comes. (USER's dialog boxes end themselves.)
    static void cancelOnExit(QDialog& dialog) { dialog.setProperty(kCancelOnExit, true); }

private:
    static constexpr const char* kCancelOnExit = "raviredaCancelOnExit";
    void fired();

    Backend& desktop_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace plat::qt
