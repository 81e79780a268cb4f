// Starting the program on a desktop.
#pragma once

#include "backend/backend.h"

namespace plat {

// Makes `desktop` the backend, finds out whether another copy runs (the
// instance lock of entry/program_names.h), calls WinMain with SW_SHOWNORMAL and returns
// its result, the process's exit code. While WinMain runs, settings writes
// are deferred on the desktop's clock and SIGTERM, SIGINT and SIGHUP end the
// program as its Exit command does (kernel/exit_signals.h); when it returns,
// or an exception leaves it, the settings writes still waiting are flushed
// before the lock is released. A lock that cannot be tried at all is told
// on stderr, and the program runs as the only copy.
int RunProgram(Backend& desktop, int argc, char** argv);
// The same with the show command WinMain gets.
int RunProgram(Backend& desktop, int argc, char** argv, int nCmdShow);

}  // namespace plat
