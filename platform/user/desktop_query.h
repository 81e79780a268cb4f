// What a backend may ask the window model, and counters for tests.
#pragma once

#include <vector>

#include "core/backend.h"

namespace plat::user {

// Our top-level windows, visible or not, the topmost first.
std::vector<HWND> zOrder();
// The window as the backend should show it.
WindowView view(HWND hwnd);
// The visible window of ours whose outer rectangle holds `screen`, or null.
HWND windowAt(Point screen);
// The active window, or null.
HWND activeWindow();
// True while a modal loop of the platform (move loop, menu, dialog, message box) runs.
bool inModalLoop();

struct Counters {
    long long paintMessages = 0;   // WM_PAINT delivered to window procedures
    long long invalidations = 0;   // InvalidateRect calls that added to an update region
    long long messagesDispatched = 0;
};
const Counters& counters();

}  // namespace plat::user
