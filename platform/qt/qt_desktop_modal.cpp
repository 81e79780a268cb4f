#include "qt/qt_desktop.h"
#include "qt/start_watch.h"

#include <string>

#include "qt/modal/click_catcher.h"
#include "qt/modal/modal_ui.h"
#include "qt/modal/qt_color_dialog.h"
#include "qt/window/device_pixels.h"

#include <functional>
#include <utility>

namespace plat::qt {

// Around the toolkit's modal UI: the screen is brought up to date first,
// and pointer events meanwhile belong to the box or menu, but for the
// presses made before it came up (see ToolkitButtons); `handedOn` is
// called when one of those reaches the toolkit.
void QtDesktop::enterToolkitModal(std::function<void()> handedOn) {
    sync();
    modal_ = true;
    pointer_->suspend(true);
    if (serverClock_) toolkitButtons_->dropUntil(serverClock_->now(), std::move(handedOn));
}

// A press made after the box or menu had its last input (it had closed)
// but before the program was back here is the user's next click, and is
// handed on; one from before belonged to the box or menu.
void QtDesktop::leaveToolkitModal() {
    modal_ = false;
    pointer_->resume(toolkitButtons_->lastTaken());
    toolkitButtons_->dropUntil(std::nullopt);
}

// The bracket around a box or menu that the toolkit runs in a loop of its own.
class QtDesktop::ToolkitModalScope {
public:
    explicit ToolkitModalScope(QtDesktop& d, std::function<void()> handedOn = {}) : d_(d) {
        d_.enterToolkitModal(std::move(handedOn));
    }
    ~ToolkitModalScope() { d_.leaveToolkitModal(); }
    ToolkitModalScope(const ToolkitModalScope&) = delete;
    ToolkitModalScope& operator=(const ToolkitModalScope&) = delete;

private:
    QtDesktop& d_;
};

// ---- Modal UI --------------------------------------------------------------------

int QtDesktop::messageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
    ToolkitModalScope modal(*this);
    startReached(StartStep::Presented);  // what a start shows instead of the eyes, if it must
    return runMessageBox(nativeOf(owner), text, caption, flags);
}

void QtDesktop::beep(UINT) { ringBell(); }

int QtDesktop::popupMenu(HWND, const MenuTemplate& menu, Point screen) {
    ToolkitModalScope modal(*this, takePointerForMenu);
    auto outside = std::make_unique<ClickCatcher>(x11_, CompositorPointer::waylandSession());
    int chosen = runPopupMenu(menu, toLogical(screen));
    closingCatcher_->closeOnRelease(std::move(outside), now());
    return chosen;
}

bool QtDesktop::chooseColor(HWND owner, ColorRequest& request) {
    ToolkitModalScope modal(*this);
    return runColorDialog(nativeOf(owner), request);
}

// A dialog box runs in USER's modal loop: what the user does in it comes
// through nextEvent(), and our other windows take no input meanwhile.
void QtDesktop::dialogOpened(const DialogView& view) {
    enterToolkitModal();
    dialogs_.open(view, nativeOf(view.owner), dialogNote_);
}

void QtDesktop::dialogClosed(HWND hwnd) {
    dialogs_.close(hwnd);
    if (dialogs_.empty()) leaveToolkitModal();
}

}  // namespace plat::qt
