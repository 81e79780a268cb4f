#include "qt/qt_desktop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <chrono>

#include "backend/model_view.h"
#include "qt/cursor_image.h"
#include "qt/device_pixels.h"
#include "qt/modal_ui.h"
#include "qt/qt_color_dialog.h"
#include "qt/window_flags.h"
#include "windows.h"

namespace plat::qt {

namespace {
// How long an answer of the window manager may take before what the X
// server says is taken as the user's doing rather than a stale echo.
constexpr std::uint32_t kSettleMs = 1000;
// A new rectangle from the window manager is told to USER when it is
// read again unchanged this much later, or when it has kept changing this
// long (a drag of the frame).
constexpr std::uint32_t kConfirmMs = 30;
constexpr std::uint32_t kConfirmAnywayMs = 150;
// How long a window mapped anew is kept active, and how often that is checked.
constexpr std::uint32_t kReactivateMs = 500;
constexpr std::uint32_t kRetryActivateMs = 50;
// Qt's events are looked at without waiting at most this often.
constexpr std::uint64_t kPumpGapNs = 1000000;

bool due(std::uint32_t now, std::uint32_t at) { return static_cast<std::int32_t>(now - at) >= 0; }

std::uint64_t steadyNs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}
}  // namespace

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
                      for (auto& [hwnd, s] : windows_) s.dirty = true;
                  }),
      startNs_(steadyNs()) {
    pointer_ = std::make_unique<PointerWatch>(
        x11_, [this](xcb_window_t w) { return windowOf(w); }, [this](const Event& e) { push(e); },
        [this] { return now(); });
    wakeTimer_.setSingleShot(true);
    wakeTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &wakeTimer_, [this](QWindow*) { focusChanged(); });
    checkWindowManager();
    managerWatch_ = std::make_unique<ManagerWatch>(x11_, [this](xcb_window_t window) {
        // Only a window on its way onto the screen waits for these.
        if (HWND hwnd = windowOf(window)) {
            Shown& s = windows_[hwnd];
            if (!s.map.deadline() && s.remapped == Shown::Remapped::No) return;
            s.dirty = true;
            s.checkGeometry = true;
        }
    });
}

QtDesktop::~QtDesktop() {
    pointer_->ungrab();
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
    int rowsFit = std::max(1, (area.height() - outerSize.height) / kStep);
    int colsFit = std::max(1, (area.width() - outerSize.width) / kStep);
    int n = index % std::min(rowsFit, colsFit);
    return {area.left + kStep + n * kStep, area.top + kStep + n * kStep};
}

std::uint32_t QtDesktop::now() { return static_cast<std::uint32_t>((steadyNs() - startNs_) / 1000000); }

// ---- Windows -----------------------------------------------------------------

void QtDesktop::windowCreated(HWND hwnd) {
    WindowView view = user::view(hwnd);
    Shown& s = windows_[hwnd];
    s.native = std::make_unique<NativeWindow>(hwnd, *this);
    if (compositor_.present() && compositor_.translucentVisual()) s.native->requestTranslucent();
    s.native->setFlags(windowFlagsFor(view));
    s.native->setTitle(QString::fromLatin1(view.title.c_str()));
    s.dirty = true;
}

void QtDesktop::windowDestroyed(HWND hwnd) {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    if (appliedActive_ == hwnd) appliedActive_ = nullptr;
    if (pointer_->grabbed() == hwnd) pointer_->ungrab();
    if (it->second.native->handle()) keepAbove_.forget(it->second.native->xid());
    windows_.erase(it);
    std::erase_if(events_, [hwnd](const Event& e) { return e.hwnd == hwnd; });
    x11_.flush();
}

void QtDesktop::windowDirty(HWND hwnd) {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    it->second.dirty = true;
    // Showing, a change of state and a new size clear the surface; a change
    // of the model is rare enough to look at the whole outline after each.
    it->second.shape.surfaceCleared();
}

void QtDesktop::surfaceDamaged(HWND hwnd, const Rect& rect) {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    it->second.damage.add(rect);
}

void QtDesktop::checkWindowManager() {
    // A window manager may start or go while we run; asking costs two
    // round trips, so not more than once a second.
    std::uint32_t t = now();
    if (wmCheckedAt_ && !due(t, *wmCheckedAt_ + 1000)) return;
    wmCheckedAt_ = t;
    wmWindow_ = x11_.windowManager();
    wm_ = wmWindow_ != 0;
}

void QtDesktop::sync() {
    bool any = false;
    for (auto& [hwnd, s] : windows_) {
        if (!s.dirty) {
            // Only pixels changed (what a tick drew): no need to look at the rest.
            bool drawn = !s.damage.empty();
            if (drawn) present(s);
            any = any || drawn;
            continue;
        }
        if (!any) checkWindowManager();
        any = true;
        apply(hwnd, s);
    }
    HWND active = user::activeWindow();
    if (active != appliedActive_) {
        appliedActive_ = active;
        NativeWindow* w = nativeOf(active);
        if (w && w->isVisible() && QGuiApplication::focusWindow() != w) {
            w->requestActivate();
            any = true;
        }
    }
    if (any) x11_.flush();
}

void QtDesktop::apply(HWND hwnd, Shown& s) {
    s.dirty = false;
    WindowView v = user::view(hwnd);
    NativeWindow& w = *s.native;

    // A shown window whose frame changes, or that the window manager
    // iconified while the program shows it, is withdrawn and mapped anew.
    Qt::WindowFlags flags = windowFlagsFor(v);
    bool reframe = w.flags() != flags;
    if (wm_ && v.visible && w.isVisible() && (reframe || s.bringBack)) {
        w.setVisible(false);
        s.map.withdrawn(now());
        bool active = user::activeWindow() == hwnd && v.state != ShowState::Minimized;
        s.remapped = active ? Shown::Remapped::Activate : Shown::Remapped::Raise;
    }
    s.bringBack = false;
    if (reframe) w.setFlags(flags);
    QString title = QString::fromLatin1(v.title.c_str());
    if (w.title() != title) w.setTitle(title);
    if (!s.cursorSet || v.cursor != s.cursor) {
        w.setCursor(toQCursor(v.cursor));
        s.cursor = v.cursor;
        s.cursorSet = true;
    }
    w.setSurface(v.surface);
    xcb_window_t xid = w.xid();
    keepAbove_.set(xid, v.topmost);

    if (!v.visible) {
        if (w.isVisible()) w.setVisible(false);
        s.damage = {};
        s.shape.forget();
        s.map.hidden();
        w.hold(false);
        return;
    }
    if (s.map.withdrawing(x11_, xid, now())) {
        s.dirty = true;  // mapped again once the window manager let go of it
        return;
    }

    Qt::WindowState want = qtStateFor(v, wm_);
    Qt::WindowStates have = w.windowStates();
    if (want == Qt::WindowMaximized) {
        // The window manager maximizes a window onto the monitor where it
        // maps: one that maps maximized maps at its normal place first.
        if (!s.client && !w.isVisible()) w.setGeometry(toLogical(v.normalClient));
        if (have != Qt::WindowMaximized) {
            s.askedState = Qt::WindowMaximized;
            s.stateSettling = true;
            s.stateSettleUntil = now() + kSettleMs;
            w.setWindowStates(Qt::WindowMaximized);
        }
    } else {
        if (have != Qt::WindowNoState) {
            s.askedState = Qt::WindowNoState;
            s.stateSettling = true;
            s.stateSettleUntil = now() + kSettleMs;
            w.setWindowStates(Qt::WindowNoState);
        }
        setClient(s, v.client);
    }

    WindowShape::Kind kind = shapeKind(w);
    bool showing = !w.isVisible();
    if (showing && v.surface) {
        s.shape.forget();
        s.damage = v.surface->bounds();
    }
    if (showing) {
        if (wm_) s.placedAgain = false;
        if (wm_ && s.remapped != Shown::Remapped::No) {
            // Mapped again: what the window manager says before it has taken
            // the window in again is stale (a maximized window is not yet).
            if (want == Qt::WindowMaximized) {
                s.askedState = want;
                s.stateSettling = true;
                s.stateSettleUntil = now() + kSettleMs;
            } else {
                s.settling = true;
                s.settleUntil = now() + kSettleMs;
            }
        }
        // A framed window is mapped as a rectangle and shaped once framed.
        bool awaitFrame = wm_ && v.framed && kind == WindowShape::Kind::Bounding;
        if (awaitFrame) s.shape.clearBounding(x11_.connection(), xid);
        s.map.mapping(awaitFrame, now());
    }
    bool framing = s.map.framing(x11_, xid, now());
    if (!framing && v.surface) s.shape.update(x11_.connection(), xid, *v.surface, s.damage.bounds(), kind);
    w.hold(framing);
    if (showing) w.setVisible(true);
    if (framing) {
        s.dirty = true;  // shaped and painted once framed
        return;
    }
    w.present(s.damage.bounds());
    s.damage = {};
    if (QScreen* screen = w.screen()) pointer_->setRefreshRate(screen->refreshRate());
}

WindowShape::Kind QtDesktop::shapeKind(NativeWindow& w) {
    // See-through from transparent pixels where a compositing manager
    // honours them, else from the bounding shape.
    return w.translucent() && compositor_.present() ? WindowShape::Kind::InputOnly : WindowShape::Kind::Bounding;
}

void QtDesktop::present(Shown& s) {
    NativeWindow& w = *s.native;
    if (w.isVisible() && w.surface()) {
        s.shape.update(x11_.connection(), w.xid(), *w.surface(), s.damage.bounds(), shapeKind(w));
        // A pupil moved in each eye: each goes on its own, the see-through
        // gap between them stays behind.
        for (const Rect& area : s.damage.rects())
            for (const Rect& part : s.shape.paintedParts(area)) w.present(part);
    }
    s.damage = {};
}

void QtDesktop::setClient(Shown& s, const Rect& client) {
    if (s.client && *s.client == client) return;
    s.placedAgain = false;
    s.native->setGeometry(toLogical(client));
    s.client = client;
    s.settling = true;
    s.settleUntil = now() + kSettleMs;
}

// ---- What the window manager and the user did ---------------------------------

void QtDesktop::nativeClose(HWND hwnd) {
    Event e;
    e.type = Event::Type::Close;
    e.hwnd = hwnd;
    e.time = now();
    push(e);
}

void QtDesktop::nativeKey(HWND hwnd, int virtualKey, bool down) {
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
    if (it != windows_.end()) it->second.checkGeometry = true;
}

void QtDesktop::nativeStateChanged(HWND hwnd, Qt::WindowStates) { nativeGeometryChanged(hwnd); }

void QtDesktop::focusChanged() {
    if (modal_) return;
    QWindow* focus = QGuiApplication::focusWindow();
    HWND h = nullptr;
    for (const auto& [hwnd, s] : windows_)
        if (s.native.get() == focus) h = hwnd;
    if (h == user::activeWindow()) return;
    Event e;
    e.type = Event::Type::Activate;
    e.hwnd = h;
    e.time = now();
    push(e);
}

void QtDesktop::checkGeometries() {
    std::uint32_t t = now();
    for (auto& [hwnd, s] : windows_) {
        bool settled = (s.settling && due(t, s.settleUntil)) || (s.stateSettling && due(t, s.stateSettleUntil));
        bool confirm = s.unconfirmed && due(t, s.confirmAt);
        bool retry = s.remapRetryAt && due(t, s.remapRetryAt);
        if (s.checkGeometry || settled || confirm || retry) checkGeometry(hwnd, s);
    }
}

void QtDesktop::checkGeometry(HWND hwnd, Shown& s) {
    s.checkGeometry = false;
    NativeWindow& w = *s.native;
    if (!w.isVisible()) return;
    std::optional<Rect> actual = x11_.rootGeometry(w.xid());
    if (!actual) return;
    std::uint32_t t = now();
    WindowView v = user::view(hwnd);

    // What the window manager says about the state.
    bool iconic = false, maximized = false, managed = true;
    if (wm_) {
        auto wmState = x11_.property32(w.xid(), x11_.atom("WM_STATE"), x11_.atom("WM_STATE"));
        managed = !wmState.empty();
        iconic = !wmState.empty() && wmState[0] == 3;  // IconicState
        xcb_atom_t vert = x11_.atom("_NET_WM_STATE_MAXIMIZED_VERT");
        xcb_atom_t horz = x11_.atom("_NET_WM_STATE_MAXIMIZED_HORZ");
        // fvwm says it with the spelling of an early draft of the hints.
        xcb_atom_t horiz = x11_.atom("_NET_WM_STATE_MAXIMIZED_HORIZ");
        bool v1 = false, h1 = false;
        for (std::uint32_t a : x11_.property32(w.xid(), x11_.atom("_NET_WM_STATE"), XCB_ATOM_ATOM)) {
            v1 = v1 || a == vert;
            h1 = h1 || a == horz || a == horiz;
        }
        maximized = v1 && h1;
        // fvwm maximizes without saying so: a window resized to fill a
        // monitor's work area exactly is taken as maximized.
        if (!maximized && !iconic && actual->size() != v.client.size() && v.state != ShowState::Minimized) {
            FrameExtents f = frameFor(v.style, v.exStyle);
            Rect outer{actual->left - f.left, actual->top - f.top, actual->right + f.right, actual->bottom + f.bottom};
            for (const Monitor& m : monitors()) maximized = maximized || outer == m.work;
        }
    }
    if (s.remapped != Shown::Remapped::No && managed && !iconic && x11_.viewable(w.xid())) {
        // Mapped anew, it is where a new window goes: below the active one
        // under some managers. The user's window comes back on top, and
        // active if it was; for a moment it is made active again whenever
        // the manager still hands the focus on (icewm gives it to another
        // window a little after the map).
        bool done = s.remapped == Shown::Remapped::Raise;
        if (done) {
            w.raise();
        } else {
            if (!s.remapRetryAt) s.remapUntil = t + kReactivateMs;
            done = due(t, s.remapUntil);
            auto active = x11_.property32(x11_.root(), x11_.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
            if (!done && (active.empty() || active[0] != w.xid())) askToActivate(x11_, w.xid());
            s.remapRetryAt = t + kRetryActivateMs;
        }
        if (done) {
            s.remapped = Shown::Remapped::No;
            s.remapRetryAt = 0;
        }
    }
    ShowState wmSays = iconic ? ShowState::Minimized : maximized ? ShowState::Maximized : ShowState::Normal;
    // Our own small window is the minimized one: the window manager shows it normal.
    bool newState = wm_ && wmSays != v.state && !(v.state == ShowState::Minimized && wmSays == ShowState::Normal);

    // Answers to our own requests may lag; wait for the latest one.
    if (s.stateSettling) {
        // Until the window manager has taken the window in, _NET_WM_STATE
        // is what Qt wrote before the map.
        bool met = managed && !iconic && (maximized == (s.askedState == Qt::WindowMaximized)) &&
                   x11_.viewable(w.xid());
        if (!met && !due(t, s.stateSettleUntil)) return;
        s.stateSettling = false;
    }
    if (s.settling) {
        bool met = s.client && *actual == *s.client;
        // A state the window manager gave while our move is on its way is
        // told at once: the next paint would otherwise undo an iconify.
        if (met || due(t, s.settleUntil)) {
            s.settling = false;
            // A manager may put a window elsewhere than asked as it takes it
            // in (fvwm puts a client with static gravity lower): asked once
            // more, from where it really is, before its place is taken as
            // the user's.
            if (!met && s.client && !s.placedAgain && actual->size() == s.client->size() &&
                v.state == ShowState::Normal && x11_.viewable(w.xid())) {
                s.placedAgain = true;
                w.setGeometry(toLogical(*s.client));
                s.settling = true;
                s.settleUntil = t + kSettleMs;
                return;
            }
        } else if (!newState) {
            return;
        }
    }

    if (s.reportedState) {
        if (v.state != *s.reportedState && !due(t, s.reportedAt + kSettleMs)) {
            s.checkGeometry = true;  // looked at again once USER took it
            return;
        }
        bool refused = v.state != *s.reportedState;
        s.reportedState.reset();
        if (refused) {
            // The program kept its state: the window manager is told again.
            s.dirty = true;
            s.bringBack = iconic;
            return;
        }
    }

    if (wm_) {
        if (iconic && v.state == ShowState::Minimized) {
            // Iconified by the window manager: our own small window stands
            // for the minimized window, so it comes back.
            s.dirty = true;
            s.bringBack = true;
            return;
        }
        if (newState) {
            Event e;
            e.type = Event::Type::StateChanged;
            e.hwnd = hwnd;
            e.state = wmSays;
            e.time = t;
            push(e);
            // The geometry follows the new state: looked at again then.
            s.reportedState = wmSays;
            s.reportedAt = t;
            s.checkGeometry = true;
            return;
        }
        if (iconic) return;
        bool learnt = v.state == ShowState::Normal && (v.framed ? frames_.learnFrom(w.xid(), wmWindow_)
                                                                : frames_.learnBareFrom(w.xid(), wmWindow_));
        if (learnt) {
            // The frame is not what the windows were placed for (some
            // managers tell it only once a window is mapped): the outer
            // rectangles stay where USER has them, the clients move.
            placeClientsAgain();
            return;
        }
    }

    if (*actual == v.client) {
        s.client = *actual;
        s.unconfirmed.reset();
        return;
    }
    // Not yet (or no longer) on the screen: its place means nothing.
    if (!x11_.viewable(w.xid())) {
        s.unconfirmed.reset();
        return;
    }
    bool confirmed = s.unconfirmed && *s.unconfirmed == *actual && due(t, s.confirmAt);
    bool overdue = s.unconfirmed && due(t, s.unconfirmedSince + kConfirmAnywayMs);
    if (!confirmed && !overdue) {
        if (!s.unconfirmed) s.unconfirmedSince = t;
        if (!s.unconfirmed || *s.unconfirmed != *actual) s.confirmAt = t + kConfirmMs;
        s.unconfirmed = *actual;
        return;
    }
    s.unconfirmed.reset();
    FrameExtents f = v.state == ShowState::Minimized ? FrameExtents{} : frameFor(v.style, v.exStyle);
    Event e;
    e.type = Event::Type::Configure;
    e.hwnd = hwnd;
    e.outer = {actual->left - f.left, actual->top - f.top, actual->right + f.right, actual->bottom + f.bottom};
    e.time = t;
    s.client = *actual;
    push(e);
}

void QtDesktop::placeClientsAgain() {
    for (auto& [hwnd, s] : windows_) {
        WindowView v = user::view(hwnd);
        if (!v.visible || v.state != ShowState::Normal) continue;
        s.unconfirmed.reset();
        Event e;
        e.type = Event::Type::Configure;
        e.hwnd = hwnd;
        e.outer = v.outer;
        e.time = now();
        push(e);
    }
}

// ---- Input ---------------------------------------------------------------------

Point QtDesktop::cursorPos() { return pointer_->snapshot().position; }

bool QtDesktop::buttonDown(MouseButton button) { return pointer_->buttonDown(button); }

void QtDesktop::push(const Event& e) {
    // One pending motion is enough: the position is the pointer's latest.
    if (e.type == Event::Type::Motion && !events_.empty() && events_.back().type == Event::Type::Motion &&
        events_.back().hwnd == e.hwnd) {
        events_.back() = e;
        return;
    }
    events_.push_back(e);
}

bool QtDesktop::take(Event& e) {
    if (events_.empty()) return false;
    e = events_.front();
    events_.pop_front();
    return true;
}

int QtDesktop::waitTimeout(std::uint32_t t) {
    int timeout = pointer_->msUntilDue(t);  // -1: no limit
    auto until = [&](std::uint32_t at) {
        int ms = due(t, at) ? 0 : static_cast<int>(at - t);
        timeout = timeout < 0 ? ms : std::min(timeout, ms);
    };
    if (wakeAt_) until(*wakeAt_);
    for (const auto& [hwnd, s] : windows_) {
        if (s.settling) until(s.settleUntil);
        if (s.stateSettling) until(s.stateSettleUntil);
        if (s.unconfirmed) until(s.confirmAt);
        if (auto at = s.map.deadline()) until(*at);
        if (s.remapRetryAt) until(s.remapRetryAt);
    }
    return timeout;
}

void QtDesktop::pump(bool wait, int timeoutMs) {
    std::uint64_t t = steadyNs();
    if (wait) {
        if (timeoutMs >= 0) wakeTimer_.start(timeoutMs);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        wakeTimer_.stop();
        // What another thread posted woke the loop, which left it for the next look.
        QCoreApplication::sendPostedEvents();
        pumpedNs_ = steadyNs();
    } else if (t - pumpedNs_ >= kPumpGapNs) {
        // The program asks again and again while it draws a frame: Qt is
        // looked at once, what came meanwhile waits for the next look.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        pumpedNs_ = t;
    }
    pointer_->deliver();
}

bool QtDesktop::nextEvent(Event& e, bool wait) {
    sync();
    pump(false, 0);
    checkGeometries();
    if (take(e)) return true;
    if (!wait) return false;
    for (;;) {
        std::uint32_t t = now();
        if (wakeAt_ && due(t, *wakeAt_)) {
            wakeAt_.reset();
            return false;
        }
        pointer_->pollIfDue(t);
        // Posted since the last look: taken now, the wait would only hold it.
        QCoreApplication::sendPostedEvents();
        pointer_->deliver();
        if (take(e)) return true;
        pump(true, waitTimeout(now()));
        checkGeometries();
        if (take(e)) return true;
        // A window the window manager iconified again is shown at once.
        sync();
    }
}

void QtDesktop::grabPointer(HWND hwnd) {
    NativeWindow* w = nativeOf(hwnd);
    pointer_->grab(hwnd, w ? w->xid() : 0);
    x11_.flush();
}

void QtDesktop::releasePointer() { pointer_->ungrab(); }

void QtDesktop::requestWake(std::uint32_t timeMs) {
    if (!wakeAt_ || static_cast<std::int32_t>(timeMs - *wakeAt_) < 0) wakeAt_ = timeMs;
}

// ---- Modal UI --------------------------------------------------------------------

int QtDesktop::messageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
    ModalScope modal(*this);
    return runMessageBox(nativeOf(owner), text, caption, flags);
}

void QtDesktop::beep(UINT) { ringBell(); }

int QtDesktop::popupMenu(HWND, const MenuTemplate& menu, Point screen) {
    ModalScope modal(*this);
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
    dialogs_.open(view, nativeOf(view.owner));
}

void QtDesktop::dialogClosed(HWND hwnd) {
    dialogs_.close(hwnd);
    if (!dialogs_.empty()) return;
    modal_ = false;
    pointer_->suspend(false);
}

// ---- Lookups -----------------------------------------------------------------------

HWND QtDesktop::windowOf(xcb_window_t window) const {
    for (const auto& [hwnd, s] : windows_)
        if (s.native->handle() && static_cast<xcb_window_t>(s.native->winId()) == window) return hwnd;
    return nullptr;
}

NativeWindow* QtDesktop::nativeOf(HWND hwnd) const {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.native.get();
}

}  // namespace plat::qt
