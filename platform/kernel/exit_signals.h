// The signals that ask the program to end: SIGTERM (a session manager
// logging out, `kill`), SIGINT (Ctrl+C) and SIGHUP (its terminal gone).
//
// The first one is only noted: the message loop sees it and ends the
// program as its Exit command does (modal UI cancelled, WM_CLOSE to its
// windows), so the settings are flushed, the instance lock released, and the
// exit code is 0. The handler also writes a byte to a pipe, so that a
// backend sleeping in a loop of its own can watch exitSignalFd() and wake.
// A second one while the program is ending ends it at once: the handler
// removes the temporary file of a settings write in progress (the settings
// file itself stays whole) and the signal's default action ends the process.
#pragma once

#include <csignal>

namespace plat::kernel {

// The signals handled as a request to end. The launcher (platform/launcher)
// blocks the same ones across its exec of the program.
inline constexpr int kExitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Installs the handlers (once; later calls do nothing), then unblocks the
// signals: one that came while they were blocked (the launcher blocks them
// from before the dynamic loader maps the libraries until here) is handled
// now, as a request like any later one.
void catchExitSignals();
// The pipe's read end (non-blocking), readable once a signal came; -1
// before catchExitSignals.
int exitSignalFd();
// Empties the pipe (the request stays noted).
void drainExitSignalFd();
// A signal asked the program to end.
bool exitRequested();

}  // namespace plat::kernel
