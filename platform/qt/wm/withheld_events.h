// X events that Qt is not shown, for things Qt would do with them that the
// program does not want:
// - A window of ours losing the focus while one of the toolkit's menus is
//   open. Qt closes its menus when the program loses the focus, and a
//   manager whose focus follows the pointer (twm) takes the focus from our
//   window as the pointer leaves it for the menu that a click has just
//   opened: the menu closed a moment after it showed.
// - A client message of a type that neither the program nor Qt uses.
//   Qt prints each one it does not know ("Unhandled client message"), and
//   enlightenment sends its own (_E_COMP_FLUSH, _E_COMP_DUMP) to every
//   client at every start.
#pragma once

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <functional>
#include <vector>

#include "backend/backend.h"
#include "qt/xcb/x11.h"

namespace plat::qt {

class WithheldEvents : public QAbstractNativeEventFilter {
public:
    // `windowOf` names the program's window an X window is, or null.
    WithheldEvents(X11& x11, std::function<HWND(xcb_window_t)> windowOf);
    ~WithheldEvents() override;
    WithheldEvents(const WithheldEvents&) = delete;
    WithheldEvents& operator=(const WithheldEvents&) = delete;

    // True (withheld) for the events above.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<HWND(xcb_window_t)> windowOf_;
    std::vector<xcb_atom_t> used_;  // client message types that are passed on
};

}  // namespace plat::qt
