#include "qt/qt_desktop.h"

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "backend/window_view.h"
#include "clock/steady_clock.h"
#include "qt/modal/modal_ui.h"
#include "qt/wm/manager_move.h"
#include "qt/start_watch.h"
#include "qt/window/window_flags.h"
#include "windows.h"

namespace plat::qt {

QtDesktop::QtDesktop()
    : frames_(x11_),
      monitors_(x11_,
                [this] {
                    Event e;
                    e.type = Event::Type::MonitorsChanged;
                    e.time = now();
                    push(e);
                }),
      compositor_(x11_,
                  [this] {
                      // Each window's see-through changes with it.
                      for (auto& [hwnd, s] : windows_) s.markDirty();
                  }),
      startNs_(clock::steadyNs()) {
    pointer_ = std::make_unique<PointerWatch>(
        x11_, [this](xcb_window_t w) { return windowOf(w); }, [this](const Event& e) { push(e); },
        [this] { return now(); });
    wakeTimer_.setSingleShot(true);
    wakeTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &wakeTimer_, [this](QWindow*) { focusChanged(); });
    checkWindowManager();
    toolkitButtons_ = std::make_unique<ToolkitButtons>(x11_, [this](xcb_window_t w) { return windowOf(w); });
    serverClock_ = ServerClock::open();
    closingCatcher_ = std::make_unique<ClosingCatcher>(x11_);
    withheld_ = std::make_unique<WithheldEvents>(x11_, [this](xcb_window_t w) { return windowOf(w); });
    managerWatch_ = std::make_unique<ManagerWatch>(x11_, [this](xcb_window_t window) {
        auto it = windows_.find(windowOf(window));
        if (it == windows_.end()) return;
        ShownWindow& s = it->second;
        // The manager's word on the window: looked at. Some managers tell
        // an iconify in WM_STATE alone (matchbox unmaps only its frame,
        // and the window itself hears nothing else).
        s.wm().lookAgain();
        // A window on its way onto the screen waits for these.
        if (!s.map().deadline() && !s.wm().awaitsRemap()) return;
        s.markDirty();
    });
}

QtDesktop::~QtDesktop() {
    closingCatcher_.reset();
    pointer_->ungrab();
    pointer_->useFeed(nullptr);
    compositorPointer_.reset();
    dismissNotice();
    windows_.clear();
}

// ---- The desktop -----------------------------------------------------------

Size QtDesktop::screenSize() { return x11_.rootSize(); }

std::vector<Monitor> QtDesktop::monitors() { return monitors_.monitors(); }

FrameExtents QtDesktop::frameFor(DWORD style, DWORD) {
    checkWindowManager();
    if ((style & (WS_CAPTION | WS_THICKFRAME)) == 0) return frames_.bare(wmWindow_);
    return frames_.decorated(wmWindow_);
}

Point QtDesktop::defaultPosition(Size outerSize, int index, const Rect& area) {
    // A cascade from the top left of the area, starting over where it would leave it.
    constexpr int kStep = 32;
    // Both counts are at least 1, which keeps the modulo valid when the window is larger than the
    // area. For an area of 1920 by 1080 and a window of 400 by 300, 24 rows and 47 columns fit;
    // index 25 gives n = 1, an offset of 64 both ways. The largest n, 23, gives 768, and the
    // window's bottom at 1068 is still inside.
    int rowsFit = std::max(1, (area.height() - outerSize.height) / kStep);
    int colsFit = std::max(1, (area.width() - outerSize.width) / kStep);
    int n = index % std::min(rowsFit, colsFit);
    return {area.left + kStep + n * kStep, area.top + kStep + n * kStep};
}

// Milliseconds since construction, cut to 32 bits: the value wraps to 0 after about 49.7 days, so
// times are not to be compared with a plain less-than.
std::uint32_t QtDesktop::now() { return static_cast<std::uint32_t>((clock::steadyNs() - startNs_) / 1000000); }

// ---- Windows -----------------------------------------------------------------

void QtDesktop::startCompositorPointer(HWND hwnd) {
    compositorAsked_ = true;
    CompositorPointer::Notice notice = CompositorPointer::Notice::None;
    CompositorPointer::ShellKnows knows = CompositorPointer::ShellKnows::Nothing;
    CompositorPointer::Callbacks callbacks;
    callbacks.rootSize = [this] { return x11_.rootSize(); };
    // The user enabled the extension while we ran: what we said is past.
    callbacks.served = [this] {
        dialogNote_.clear();
        notice_.reset();
    };
    compositorPointer_ = CompositorPointer::start(std::move(callbacks), notice, knows);
    if (compositorPointer_) pointer_->useFeed(&compositorPointer_->feed());
    if (notice != CompositorPointer::Notice::ShellExtensionMissing) return;
    dialogNote_ = CompositorPointer::extensionNote(knows);
    std::string text = CompositorPointer::extensionNotice(knows);
    if (!CompositorPointer::firstNotice(text)) return;
    // Where the shell can start the extension now, the box offers to ask it to.
    if (knows == CompositorPointer::ShellKnows::Disabled)
        notice_ = showNotice("Ravireda on GNOME",
                             text + "\n\nOr press \"Enable it now\" and Ravireda asks GNOME Shell to enable it.",
                             "Enable it now", [] { CompositorPointer::enableExtension(); });
    else
        notice_ = showNotice("Ravireda on GNOME", text);
    placeBeside(*notice_, user::view(hwnd).outer);
}

void QtDesktop::dismissNotice() {
    if (!notice_) return;
    // Unmapped, and let go of by the manager, while the rest of the program
    // still stands: GNOME Shell 43, handling the box after the program's
    // connection had closed, now and then died of an X error (and XWayland
    // with it). Without a manager there is no WM_STATE to wait for.
    if (notice_->isVisible() && notice_->windowHandle() && notice_->windowHandle()->handle()) {
        auto box = static_cast<xcb_window_t>(notice_->winId());
        notice_->hide();
        x11_.flush();
        xcb_atom_t wmState = x11_.atom("WM_STATE");
        constexpr std::uint64_t kManagerLetGoNs = 1000ULL * 1000 * 1000;
        std::uint64_t deadline = clock::steadyNs() + kManagerLetGoNs;
        for (;;) {
            auto state = x11_.property32(box, wmState, wmState);
            if (state.empty() || state[0] == 0) break;  // WithdrawnState
            if (clock::steadyNs() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    notice_.reset();
    x11_.flush();
}

void QtDesktop::placeBeside(QWidget& box, const Rect& eyes) {
    // Beside the eyes where the screen has the more room, level with them;
    // below or above them where neither side has room enough.
    QSize size = box.frameSize().expandedTo(box.sizeHint());
    Size screen = x11_.rootSize();
    constexpr int kGap = 16;
    int left = eyes.left - kGap - size.width(), right = eyes.right + kGap;
    int x = screen.width - eyes.right >= eyes.left ? right : left;
    int y = std::clamp(eyes.top + (eyes.height() - size.height()) / 2, 0, std::max(0, screen.height - size.height()));
    if (x < 0 || x + size.width() > screen.width) {
        x = std::clamp(eyes.left + (eyes.width() - size.width()) / 2, 0, std::max(0, screen.width - size.width()));
        y = screen.height - eyes.bottom >= eyes.top ? eyes.bottom + kGap : eyes.top - kGap - size.height();
        y = std::clamp(y, 0, std::max(0, screen.height - size.height()));
    }
    box.move(x, y);
}

void QtDesktop::windowCreated(HWND hwnd) {
    if (!compositorAsked_) startCompositorPointer(hwnd);
    startReached(StartStep::WindowMade);
    WindowView view = user::view(hwnd);
    windows_.erase(hwnd);
    ShownWindow& s = windows_.try_emplace(hwnd, hwnd, *this).first->second;
    if (compositor_.present() && compositor_.translucentVisual()) s.native().requestTranslucent();
    s.native().setFlags(windowFlagsFor(view));
    s.native().setTitle(QString::fromLatin1(view.title.c_str()));
    s.markDirty();
}

void QtDesktop::windowDestroyed(HWND hwnd) {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    if (appliedActive_ == hwnd) appliedActive_ = nullptr;
    if (pointer_->grabbed() == hwnd) pointer_->ungrab();
    if (it->second.native().handle()) keepAbove_.forget(it->second.native().xid());
    // The box that told of the extension goes before the last window.
    if (windows_.size() == 1) dismissNotice();
    windows_.erase(it);
    std::erase_if(events_, [hwnd](const Event& e) { return e.hwnd == hwnd; });
    x11_.flush();
}

void QtDesktop::windowDirty(HWND hwnd) {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    it->second.modelChanged();
}

void QtDesktop::surfaceDamaged(HWND hwnd, const Rect& rect) {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    it->second.damaged(rect);
}

void QtDesktop::seeThroughPainted(HWND hwnd, const Rect& rect) {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    it->second.seeThroughPainted(rect);
}

void QtDesktop::checkWindowManager() {
    // A window manager may start or go while we run; asking costs two
    // round trips, so not more than once a second.
    std::uint32_t t = now();
    // A look at 5000 ms sets the deadline to 6000; calls before then keep using the stored
    // wmWindow_ and wm_.
    if (wmRecheck_.ahead(t)) return;
    wmRecheck_.set(t + 1000);
    wmWindow_ = x11_.windowManager();
    // A manager that names no check window (twm) stands as the root window.
    if (!wmWindow_ && x11_.redirected()) wmWindow_ = x11_.root();
    wm_ = wmWindow_ != 0;
}

FrameExtents QtDesktop::frameOf(const WindowView& view) { return frameFor(view.style, view.exStyle); }

// ---- What the window manager and the user did ---------------------------------

void QtDesktop::nativeClose(HWND hwnd) {
    Event e;
    e.type = Event::Type::Close;
    e.hwnd = hwnd;
    e.time = now();
    push(e);
}

void QtDesktop::nativeKey(HWND hwnd, int virtualKey, bool down) {
    // Keys are dropped while the toolkit's modal UI is up, since they belong to the box or menu.
    if (modal_) return;
    Event e;
    e.type = down ? Event::Type::Key : Event::Type::KeyRelease;
    e.hwnd = hwnd;
    e.key = virtualKey;
    e.time = now();
    push(e);
}

void QtDesktop::nativeGeometryChanged(HWND hwnd) {
    auto it = windows_.find(hwnd);
    if (it != windows_.end()) it->second.wm().lookAgain();
}

void QtDesktop::nativeStateChanged(HWND hwnd, Qt::WindowStates) { nativeGeometryChanged(hwnd); }

void QtDesktop::focusChanged() {
    if (modal_) return;
    QWindow* focus = QGuiApplication::focusWindow();
    HWND h = nullptr;
    for (const auto& [hwnd, s] : windows_)
        if (&s.native() == focus) h = hwnd;
    if (h == user::activeWindow()) return;
    Event e;
    e.type = Event::Type::Activate;
    e.hwnd = h;
    e.time = now();
    push(e);
}

// ---- Input ---------------------------------------------------------------------

Point QtDesktop::cursorPos() { return pointer_->snapshot().position; }

bool QtDesktop::buttonDown(MouseButton button) { return pointer_->buttonDown(button); }

void QtDesktop::grabPointer(HWND hwnd) {
    NativeWindow* w = nativeOf(hwnd);
    pointer_->grab(hwnd, w ? w->xid() : 0);
    // Requests are buffered on the client side; flushing sends the grab now instead of with the
    // next batch.
    x11_.flush();
}

void QtDesktop::releasePointer() { pointer_->ungrab(); }

void QtDesktop::grabPointerForDrag(HWND hwnd, Point start) {
    grabPointer(hwnd);
    NativeWindow* w = nativeOf(hwnd);
    if (!wm_ || !w || !managerMovesRefusedDrags()) return;
    // Where another client keeps the pointer from the press on, so that
    // neither a core nor an XInput 2 grab is ours (pointer_grab.h), the
    // window manager moves the window, which it can while the press is
    // its own. Asked at the first refusal: asked 150 ms later GNOME Shell
    // 48 never moved the window. Not once the X server has the button up:
    // a press taken late, after its release (a click on a loaded machine),
    // would start a move that the manager carries on with no button held,
    // the pointer its own until the next click.
    xcb_window_t xid = w->xid();
    pointer_->whileRefused(0, [this, xid, start] {
        if (x11_.buttonDown()) askToMove(x11_, xid, start);
    });
}

// Only from XWayland 23 on (release 1.23, which no Xorg has). With XWayland
// 22.1 and GNOME Shell 43, whose grab is handed on at once, a move by the
// manager left XWayland's button 1 held after the release.
bool QtDesktop::managerMovesRefusedDrags() const {
    constexpr std::uint32_t kFirstRelease = 12300000;
    const xcb_setup_t* setup = xcb_get_setup(x11_.connection());
    return setup && setup->release_number >= kFirstRelease;
}

// ---- Lookups -----------------------------------------------------------------------

HWND QtDesktop::windowOf(xcb_window_t window) const {
    for (const auto& [hwnd, s] : windows_)
        if (s.native().handle() && static_cast<xcb_window_t>(s.native().winId()) == window) return hwnd;
    return nullptr;
}

NativeWindow* QtDesktop::nativeOf(HWND hwnd) const {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : &it->second.native();
}

}  // namespace plat::qt
