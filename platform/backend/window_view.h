// What a backend reads of USER's windows. The backend interface
// (backend/backend.h) only names the window that changed; a backend asks here
// what the window now is when it brings the desktop up to date, and what it
// needs to route input (which window is where, which is active). USER
// answers (user/user_state.cpp) from its own state, so the answers are always
// current; a view is a copy, except its surface, which points at the
// window's own pixels and lives as long as the window.
#pragma once

#include <string>
#include <vector>

#include "backend/backend.h"

namespace plat {

// One top-level window as a desktop shows it.
struct WindowView {
    HWND hwnd = nullptr;
    std::string title;
    std::string className;
    DWORD style = 0;
    DWORD exStyle = 0;
    Rect outer;    // screen coordinates, frame included
    Rect client;   // screen coordinates
    Rect normalClient;  // the client rectangle of the normal state, where restoring goes
    bool visible = false;
    ShowState state = ShowState::Normal;
    bool topmost = false;
    bool framed = false;              // the desktop draws a frame around it
    const Surface* surface = nullptr; // client pixels; alpha 0 = see-through
    const CursorImage* cursor = nullptr;
};

}  // namespace plat

namespace plat::user {

// Our top-level windows, visible or not, the topmost first.
std::vector<HWND> zOrder();
// The window as the backend should show it (all empty for a dead handle).
WindowView view(HWND hwnd);
// The visible window of ours whose outer rectangle holds `screen`, or null.
HWND windowAt(Point screen);
// The active window, or null.
HWND activeWindow();

}  // namespace plat::user
