#include "qt/qt_desktop.h"

#include "qt/click_catcher.h"
#include "qt/device_pixels.h"
#include "qt/modal_ui.h"
#include "qt/qt_color_dialog.h"

namespace plat::qt {

// Around a modal box or menu of the toolkit: the screen is brought up to
// date first, and pointer events meanwhile belong to the box or menu.
class QtDesktop::ModalScope {
public:
    explicit ModalScope(QtDesktop& d) : d_(d) {
        d_.sync();
        d_.modal_ = true;
        d_.pointer_->suspend(true);
    }
    ~ModalScope() {
        d_.modal_ = false;
        d_.pointer_->suspend(false);
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    QtDesktop& d_;
};

// ---- Modal UI --------------------------------------------------------------------

int QtDesktop::messageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
    ModalScope modal(*this);
    return runMessageBox(nativeOf(owner), text, caption, flags);
}

void QtDesktop::beep(UINT) { ringBell(); }

int QtDesktop::popupMenu(HWND, const MenuTemplate& menu, Point screen) {
    ModalScope modal(*this);
    ClickCatcher outside(x11_, CompositorPointer::waylandSession());
    return runPopupMenu(menu, toLogical(screen));
}

bool QtDesktop::chooseColor(HWND owner, ColorRequest& request) {
    ModalScope modal(*this);
    return runColorDialog(nativeOf(owner), request);
}

// A dialog box runs in USER's modal loop: what the user does in it comes
// through nextEvent(), and our other windows take no input meanwhile.
void QtDesktop::dialogOpened(const DialogView& view) {
    sync();
    modal_ = true;
    pointer_->suspend(true);
    dialogs_.open(view, nativeOf(view.owner), dialogNote_);
}

void QtDesktop::dialogClosed(HWND hwnd) {
    dialogs_.close(hwnd);
    if (!dialogs_.empty()) return;
    modal_ = false;
    pointer_->suspend(false);
}

}  // namespace plat::qt
