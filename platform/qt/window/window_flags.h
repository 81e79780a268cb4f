// How a window of the program looks to the window manager: decorated or
// bare, kept above the others or not, and the Qt window state it should be in.
#pragma once

#include <Qt>

#include "backend/window_view.h"

namespace plat::qt {

// Decorated for a framed window (WS_CAPTION or WS_THICKFRAME, not
// minimized), bare otherwise; kept above for WS_EX_TOPMOST.
Qt::WindowFlags windowFlagsFor(const WindowView& view);

// The Qt window state that shows `view`: maximized through the window
// manager where there is one. A minimized window is USER's own small
// window on the desktop, a normal one for Qt; so is a maximized one without
// a window manager (it simply covers the screen).
Qt::WindowState qtStateFor(const WindowView& view, bool windowManager);

}  // namespace plat::qt
