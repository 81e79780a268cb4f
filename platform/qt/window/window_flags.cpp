/*
 * Translates a WindowView into Qt's flags and state, each computed from the arguments alone;
 * states other than maximized give Qt::WindowNoState.
 */
#include "qt/window/window_flags.h"

namespace plat::qt {

Qt::WindowFlags windowFlagsFor(const WindowView& view) {
    Qt::WindowFlags flags = Qt::Window;
    if (!view.framed) flags |= Qt::FramelessWindowHint;
    if (view.topmost) flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

Qt::WindowState qtStateFor(const WindowView& view, bool windowManager) {
    if (view.state == ShowState::Maximized && windowManager) return Qt::WindowMaximized;
    return Qt::WindowNoState;
}

}  // namespace plat::qt
