// Starting the program on a desktop.
#pragma once

#include "core/backend.h"

namespace plat {

// Makes `desktop` the backend, finds out whether another copy runs (the
// instance lock "ravireda"), calls WinMain with SW_SHOWNORMAL and returns
// its result, the process's exit code.
int RunProgram(Backend& desktop, int argc, char** argv);
// The same with the show command WinMain gets.
int RunProgram(Backend& desktop, int argc, char** argv, int nCmdShow);

}  // namespace plat
