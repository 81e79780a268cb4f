// How far a start has got on its way to the eyes on the screen, and the
// line on stderr when they are not there 2 s after the start: a start
// that shows nothing always says what it waits for (the X display, Qt,
// the program's window, the window manager's map, the first pixels).
//
// The steps are noted as they happen (startReached); a thread of its own
// looks once, kStartWatchMs after StartWatch began, so that it speaks even
// when the program's thread is stuck.
#pragma once

#include <cstdint>

namespace plat::qt {

constexpr std::uint32_t kStartWatchMs = 2000;

enum class StartStep {
    Begun,          // the entry point runs
    Display,        // the X display answered
    Toolkit,        // Qt is up
    WindowMade,     // the program made its window
    WindowShown,    // the window was shown: mapped on the X server's side
    Exposed,        // the X server (or the manager) put it on the screen
    Presented,      // its pixels are on the screen, or a message box is up
};

// Notes that the start got to `step` (later steps than the one noted only).
void startReached(StartStep step);

// Starts the look (once). The first call's moment is the start.
void watchStart(const char* display);

}  // namespace plat::qt
