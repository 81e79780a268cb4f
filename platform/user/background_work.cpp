// What the message loop does besides messages: the settings writes whose
// flush is due, and the end of the program that a signal asked for.
#include <cstdint>
#include <optional>
#include <vector>

#include "kernel/exit_signals.h"
#include "kernel/profile_cache.h"
#include "user/user_state.h"

namespace plat::user {

void wakeForBackgroundWork() {
    if (std::optional<std::uint32_t> due = kernel::nextProfileFlush()) backend().requestBackgroundWake(*due);
}

void runBackgroundWork() {
    kernel::flushDueProfiles();
    UserState& c = userState();
    if (!kernel::exitRequested() || c.exitPosted || c.modalDepth > 0) return;
    // As the program's Exit command: every window is asked to close (the
    // modal loops have ended themselves already, see exitRequested()).
    c.exitPosted = true;
    const std::vector<HWND> windows = c.windows.zOrder();
    for (HWND h : windows) PostMessage(h, WM_CLOSE, 0, 0);
    if (windows.empty()) PostQuitMessage(0);
}

bool exitRequested() { return kernel::exitRequested(); }

}  // namespace plat::user
