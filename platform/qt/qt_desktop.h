// The real X11 desktop: the backend that shows the program's windows as
// native Qt windows shaped to their painted pixels, reports the pointer
// anywhere on the screen and what the window manager does, and runs the
// modal UI with Qt Widgets. Needs a QApplication on the xcb platform.
// Its members live in qt_desktop.cpp (the face, windows made and gone, what
// the native windows report, the pointer), qt_desktop_apply.cpp (the model
// applied to the native windows), qt_desktop_wait.cpp (the wait of the idle
// loop) and qt_desktop_modal.cpp (the modal UI). Each window it shows is a
// ShownWindow (shown/shown_window.h), which owns its native window, shape,
// damage, map sequence and terms with the window manager.
#pragma once

#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "clock/deadline.h"
#include "qt/modal/click_catcher.h"
#include "qt/modal/qt_dialog_box.h"
#include "qt/paced_wait.h"
#include "qt/pointer/pointer_watch.h"
#include "qt/pointer/toolkit_buttons.h"
#include "qt/shown/shown_window.h"
#include "qt/wayland/compositor_pointer.h"
#include "qt/window/native_window.h"
#include "qt/wm/compositor_watch.h"
#include "qt/wm/frame_extents.h"
#include "qt/wm/keep_above.h"
#include "qt/wm/manager_watch.h"
#include "qt/wm/monitor_watch.h"
#include "qt/wm/withheld_events.h"
#include "qt/wm/wm_reconciliation.h"
#include "qt/xcb/server_clock.h"
#include "qt/xcb/x11.h"

namespace plat::qt {

class QtDesktop final : public Backend, public NativeWindow::Listener, public WmReconciliation::Desktop {
public:
    QtDesktop();
    ~QtDesktop() override;

    Size screenSize() override;
    std::vector<Monitor> monitors() override;
    FrameExtents frameFor(DWORD style, DWORD exStyle) override;
    Point defaultPosition(Size outerSize, int index, const Rect& area) override;
    std::uint32_t now() override;

    void windowCreated(HWND hwnd) override;
    void windowDestroyed(HWND hwnd) override;
    void windowDirty(HWND hwnd) override;
    void surfaceDamaged(HWND hwnd, const Rect& rect) override;
    void seeThroughPainted(HWND hwnd, const Rect& rect) override;

    Point cursorPos() override;
    bool buttonDown(MouseButton button) override;
    bool nextEvent(Event& event, bool wait) override;
    void grabPointer(HWND hwnd) override;
    void releasePointer() override;
    void grabPointerForDrag(HWND hwnd, Point start) override;
    // Whether a drag whose grab is refused is handed to the window manager.
    bool managerMovesRefusedDrags() const;
    void requestWake(std::uint32_t timeMs) override;

    int messageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) override;
    void beep(UINT type) override;
    int popupMenu(HWND owner, const MenuTemplate& menu, Point screen) override;
    bool chooseColor(HWND owner, ColorRequest& request) override;
    void dialogOpened(const DialogView& view) override;
    void dialogClosed(HWND hwnd) override;

private:
    // NativeWindow::Listener
    void nativeClose(HWND hwnd) override;
    void nativeKey(HWND hwnd, int virtualKey, bool down) override;
    void nativeGeometryChanged(HWND hwnd) override;
    void nativeStateChanged(HWND hwnd, Qt::WindowStates states) override;

    // WmReconciliation::Desktop
    X11& x11() override { return x11_; }
    xcb_window_t wmWindow() override { return wmWindow_; }
    FrameExtentsCache& frames() override { return frames_; }
    FrameExtents frameOf(const WindowView& view) override;
    std::vector<Monitor> monitorsNow() override { return monitors(); }
    std::uint32_t clock() override { return now(); }
    void tell(const Event& event) override { push(event); }
    void placeClientsAgain() override;

    // Applies USER's model to the screen: the net result of everything
    // since the last call, so a window hidden and shown again within one
    // paint never leaves the screen.
    void sync();
    // What a shown window needs of the desktop to be brought up to date.
    ShownWindow::Terms terms();
    // Lets each window's reconciliation look at what the window manager did, when due.
    void checkGeometries();
    // Runs Qt's events; with `wait`, blocks until one comes or `timeoutMs` passed.
    void pump(bool wait, int timeoutMs);
    bool take(Event& event);
    void push(const Event& event);
    void focusChanged();
    int waitTimeout(std::uint32_t t);
    void checkWindowManager();
    // On a Wayland session: the compositor's pointer, asked for once, when
    // the first window is made (a second copy, which makes none, leaves the
    // first copy's feed alone).
    void startCompositorPointer(HWND hwnd);
    // Moves a box of ours off the eyes at `eyes` (screen pixels).
    void placeBeside(QWidget& box, const Rect& eyes);
    // Takes the notice box down and waits (a second at most) until the
    // window manager has let go of it.
    void dismissNotice();

    HWND windowOf(xcb_window_t window) const;
    NativeWindow* nativeOf(HWND hwnd) const;

    // The modal bracket of the toolkit's boxes, menus and dialog boxes.
    void enterToolkitModal(std::function<void()> handedOn = {});
    void leaveToolkitModal();
    class ToolkitModalScope;

    X11 x11_;
    FrameExtentsCache frames_;
    MonitorWatch monitors_;
    CompositorWatch compositor_;
    std::unique_ptr<PointerWatch> pointer_;
    PacedWait pacedWait_{xcb_get_file_descriptor(x11_.connection())};
    std::unique_ptr<CompositorPointer> compositorPointer_;
    bool compositorAsked_ = false;
    std::unique_ptr<QWidget> notice_;
    // Said under every dialog box (the About box): what the user can do
    // about the pointer on this desktop.
    std::string dialogNote_;
    std::unique_ptr<ManagerWatch> managerWatch_;
    std::unique_ptr<ToolkitButtons> toolkitButtons_;
    std::unique_ptr<ServerClock> serverClock_;  // when a menu or box comes up
    std::unique_ptr<ClosingCatcher> closingCatcher_;  // the last menu's, until its press is released
    std::unique_ptr<WithheldEvents> withheld_;
    KeepAbove keepAbove_{x11_, [this] { return !modal_; }};
    std::map<HWND, ShownWindow> windows_;
    std::deque<Event> events_;
    QTimer wakeTimer_;
    std::optional<std::uint32_t> wakeAt_;
    std::uint64_t startNs_ = 0;
    std::uint64_t pumpedNs_ = 0;  // when Qt's events were last looked at
    bool modal_ = false;
    HWND appliedActive_ = nullptr;
    bool wm_ = false;
    xcb_window_t wmWindow_ = 0;  // the window manager's check window, the root for one without
    clock::Deadline wmRecheck_;  // when it is asked again which window manager runs
    DialogBoxes dialogs_{[this](const Event& e) { push(e); }, [this] { return now(); }};
};

}  // namespace plat::qt
