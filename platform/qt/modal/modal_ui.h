// The modal pieces of the desktop: the message box, the popup menu and the
// bell, with Qt Widgets.
#pragma once

#include <QWindow>

#include <functional>
#include <memory>
#include <string>

#include "backend/backend.h"
#include "res/resources.h"

class QWidget;

namespace plat::qt {

// A modal message box with the icon, buttons and default button that
// `flags` (MB_*) name; returns the ID* of the button pressed. `owner` may
// be null.
int runMessageBox(QWindow* owner, const std::string& text, const std::string& caption, UINT flags);

// The menu with its top-left corner at `logicalPos`; the chosen command id,
// 0 when nothing was chosen. '&' marks the mnemonics.
int runPopupMenu(const MenuTemplate& menu, QPoint logicalPos);

// Asks again for the pointer for the open menu, soon. The toolkit takes it
// once, as the menu shows; a window manager that held the press that
// opened the menu (a synchronous grab) takes it back when it hands the
// press on, and a click outside would then not close the menu.
void takePointerForMenu();

// The display's bell.
void ringBell();

// A box that tells the user something without holding the program up: it
// stays until its OK is pressed or it is destroyed. With an `offer`, a
// second button of that label (the default one) calls `accepted` and
// closes the box. It is a plain top-level window, transient for no other
// (WM_TRANSIENT_FOR unset).
std::unique_ptr<QWidget> showNotice(const std::string& caption, const std::string& text,
                                    const std::string& offer = {}, std::function<void()> accepted = {});

}  // namespace plat::qt
