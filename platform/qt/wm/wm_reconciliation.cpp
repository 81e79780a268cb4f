#include "qt/wm/wm_reconciliation.h"

#include "qt/window/device_pixels.h"
#include "qt/wm/map_sequence.h"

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
// A window mapped anew that is not on the screen this long after the map
// is asked to be activated, as a pager would: cwm keeps a window it hid as
// its own and lets its map request pass, and shows it when asked so.
constexpr std::uint32_t kUnshownMs = 200;
// How long a window mapped anew is kept active, and how often that is checked.
constexpr std::uint32_t kReactivateMs = 500;
constexpr std::uint32_t kRetryActivateMs = 50;

Rect outerOf(const Rect& client, const FrameExtents& f) {
    return {client.left - f.left, client.top - f.top, client.right + f.right, client.bottom + f.bottom};
}
}  // namespace

void WmReconciliation::place(X11& x11, NativeWindow& w, const Rect& client, std::uint32_t now) {
    if (client_ && *client_ == client) return;
    placedAgain_ = false;
    client_ = client;
    asked_ = client;
    ask(x11, w);
    settle_.set(now + kSettleMs);
}

Rect WmReconciliation::requested(const NativeWindow& w) const {
    // X places a window by the outer corner of its border; the client area
    // lies inside it. A manager that shifts what it is asked is asked less
    // its shift: it shifts a mapped window's requests (pekwm puts its frame
    // where the client asked to be), not the place a window maps at.
    Rect r = *client_;
    Point shift = w.isVisible() ? shift_ : Point{};
    int dx = border_ + shift.x, dy = border_ + shift.y;
    return {r.left - dx, r.top - dy, r.right - dx, r.bottom - dy};
}

void WmReconciliation::ask(X11& x11, NativeWindow& w) {
    QRect asked = toLogical(requested(w));
    if (asksToFloat_) {
        // Of fixed size: Qt writes it into the size hints with the place.
        w.setMaximumSize(asked.size());
        w.setMinimumSize(asked.size());
    }
    w.setGeometry(asked);
    if (movesByMessage_ && w.isVisible()) askByMessage(x11, w);
}

void WmReconciliation::askByMessage(X11& x11, NativeWindow& w) {
    // Static gravity: the place is the window's own, whatever its frame;
    // the source is an application's.
    constexpr std::uint32_t kStatic = 10, kAllFour = 0xF << 8, kApplication = 1 << 12;
    Rect r = requested(w);
    x11.askManager(w.xid(), "_NET_MOVERESIZE_WINDOW",
                   {kStatic | kAllFour | kApplication, static_cast<std::uint32_t>(r.left),
                    static_cast<std::uint32_t>(r.top), static_cast<std::uint32_t>(r.width()),
                    static_cast<std::uint32_t>(r.height())});
    x11.flush();
    messageSinceMap_ = true;
}

void WmReconciliation::askAgain(Desktop& d, NativeWindow& w) {
    ask(d.x11(), w);
    // Qt asks nothing where it believes the window already is (evilwm's
    // synthetic ConfigureNotify told it so): the request goes out all the same.
    Rect r = requested(w);
    std::uint32_t values[] = {static_cast<std::uint32_t>(r.left), static_cast<std::uint32_t>(r.top),
                              static_cast<std::uint32_t>(r.width()), static_cast<std::uint32_t>(r.height())};
    xcb_configure_window(d.x11().connection(), w.xid(),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    d.x11().flush();
}

void WmReconciliation::askState(NativeWindow& w, Qt::WindowState state, std::uint32_t now) {
    askedState_ = state;
    stateSettle_.set(now + kSettleMs);
    w.setWindowStates(state);
}

void WmReconciliation::noteMapped(bool wm, bool maximized, std::uint32_t now) {
    if (!wm) return;
    placedAgain_ = false;
    shiftLearnt_ = false;
    messageSinceMap_ = false;
    justMapped_ = true;
    shownSinceMap_ = false;
    // Mapped, the window asks for the rectangle it has; whether the
    // manager lets it float there is seen anew.
    floating_ = false;
    if (client_) asked_ = client_;
    if (remapped_ == Remapped::No) return;
    unshown_.set(now + kUnshownMs);
    // Mapped again: what the window manager says before it has taken the
    // window in again is stale (a maximized window is not yet).
    if (maximized) {
        askedState_ = Qt::WindowMaximized;
        stateSettle_.set(now + kSettleMs);
    } else {
        settle_.set(now + kSettleMs);
    }
}

bool WmReconciliation::wantsLook(std::uint32_t now) const {
    return look_ || settle_.due(now) || stateSettle_.due(now) || confirm_.due(now) || remapRetry_.due(now) ||
           unshown_.due(now);
}

void WmReconciliation::shortenWait(int& timeoutMs, std::uint32_t now) const {
    settle_.shortenWait(timeoutMs, now);
    stateSettle_.shortenWait(timeoutMs, now);
    confirm_.shortenWait(timeoutMs, now);
    remapRetry_.shortenWait(timeoutMs, now);
    unshown_.shortenWait(timeoutMs, now);
}

void WmReconciliation::forgetUnconfirmed() {
    unconfirmed_.reset();
    confirm_.clear();
    confirmAnyway_.clear();
}

WmReconciliation::Followup WmReconciliation::look(Desktop& d, HWND hwnd, NativeWindow& w) {
    look_ = false;
    if (!w.isVisible()) return Followup::None;
    std::optional<Rect> client = d.x11().rootGeometry(w.xid());
    if (!client) return Followup::None;
    std::uint32_t t = d.clock();
    WindowView v = user::view(hwnd);
    if (followBorder(d, w, t)) return Followup::ReapplyModel;
    Reading r = read(d, w, v, *client);
    if (unshown_.due(t)) {
        unshown_.clear();
        if (!r.viewable && !r.iconic) {
            askToActivate(d.x11(), w.xid());
            d.x11().flush();
        }
    }
    noteFloating(d, r);
    if (tiledAtMap(d, r, v)) {
        wantsToFloat_ = true;
        forgetUnconfirmed();
        return Followup::ReapplyModel;
    }

    // A window the manager has not yet taken in (not in NormalState, or not
    // yet on the screen) says nothing of the manager's answers: the wait for
    // them starts once the manager has it. On a loaded machine it may take
    // the window in after a wait begun at the request would have run out,
    // and its answer (fvwm's 9 px) would pass for the user's doing.
    if (d.wmWindow() && !r.iconic && !(r.normal && r.viewable)) {
        if (settle_.pending()) settle_.set(t + kSettleMs);
        return Followup::None;
    }
    // Nor does IconicState before the manager first showed the window:
    // mutter 48 keeps a new window off the screen, iconic, until its frames
    // client has drawn the frame (on a loaded machine for a second or more).
    // Only a window on the screen is minimized by its user (xmonad, too,
    // says IconicState of every window it takes in until it shows it).
    if (d.wmWindow() && r.normal && r.viewable) shownSinceMap_ = true;
    if (d.wmWindow() && r.iconic && !shownSinceMap_ && v.state != ShowState::Minimized) {
        if (settle_.pending()) settle_.set(t + kSettleMs);
        return Followup::None;
    }
    comeBackOnTop(d, w, r, t);
    // A frame told while the window settles after its map is taken at
    // once, once the window is where it was asked (KWin 6 shows it at 0,0
    // for a moment first): KWin 6 tells the frame only once the window is
    // on the screen, and a drag begun before the wait is over would move
    // the window by its frame's height on the first motion.
    if (justMapped_ && !r.iconic && client_ && r.client == *client_ && learnFrame(d, w, v)) {
        d.placeClientsAgain();
        return Followup::None;
    }
    Step step = awaitOwnAnswers(d, w, v, r, t);
    if (step == Step::Next) step = settleReportedState(v, r, t);
    if (step == Step::Next) step = followManager(d, hwnd, w, v, r, t);
    if (step == Step::Next) tellPlace(d, hwnd, v, r, t);
    return step == Step::DoneReapply ? Followup::ReapplyModel : Followup::None;
}

void WmReconciliation::noteFloating(Desktop& d, const Reading& r) {
    // Put where it asked to be, once the manager has taken it in, the
    // window floats: the manager lets the program (and so the user) choose
    // its place and size. Until then whatever the manager gives is its own
    // layout.
    if (!d.wmWindow() || (asked_ && r.client == *asked_ && r.normal && r.viewable)) floating_ = true;
}

bool WmReconciliation::tiledAtMap(Desktop& d, const Reading& r, const WindowView& v) const {
    // Given another size than it asked for, as the manager took it in, a
    // window of ordinary size has been made a tile (a stacking manager
    // gives a new window the size it asks for).
    if (!d.wmWindow() || asksToFloat_ || wantsToFloat_ || floating_ || !justMapped_ || !asked_ || !r.normal ||
        !r.viewable || r.maximized || v.state != ShowState::Normal || askedState_ == Qt::WindowMaximized ||
        r.client.size() == asked_->size())
        return false;
    // One larger than the work area is only clamped to it.
    for (const Monitor& m : d.monitorsNow())
        if (asked_->width() <= m.work.width() && asked_->height() <= m.work.height()) return true;
    return false;
}

void WmReconciliation::startAskingToFloat() {
    if (!wantsToFloat_) return;
    wantsToFloat_ = false;
    asksToFloat_ = true;
    client_.reset();
}

bool WmReconciliation::followBorder(Desktop& d, NativeWindow& w, std::uint32_t t) {
    // A border the manager gave the window (bspwm's frame) moves its client
    // area: the window is placed anew, and shaped with its border.
    int border = d.x11().borderWidth(w.xid()).value_or(0);
    if (border == border_) return false;
    border_ = border;
    if (client_) {
        ask(d.x11(), w);
        settle_.set(t + kSettleMs);
    }
    return true;
}

WmReconciliation::Reading WmReconciliation::read(Desktop& d, NativeWindow& w, const WindowView& v,
                                                 const Rect& client) {
    X11& x11 = d.x11();
    Reading r;
    r.client = client;
    r.viewable = x11.viewable(w.xid());
    if (!d.wmWindow()) return r;
    auto wmState = x11.property32(w.xid(), x11.atom("WM_STATE"), x11.atom("WM_STATE"));
    r.managed = !wmState.empty();
    r.iconic = !wmState.empty() && wmState[0] == 3;  // IconicState
    r.normal = !wmState.empty() && wmState[0] == 1;  // NormalState
    xcb_atom_t vert = x11.atom("_NET_WM_STATE_MAXIMIZED_VERT");
    xcb_atom_t horz = x11.atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    // fvwm says it with the spelling of an early draft of the hints.
    xcb_atom_t horiz = x11.atom("_NET_WM_STATE_MAXIMIZED_HORIZ");
    bool v1 = false, h1 = false;
    for (std::uint32_t a : x11.property32(w.xid(), x11.atom("_NET_WM_STATE"), XCB_ATOM_ATOM)) {
        v1 = v1 || a == vert;
        h1 = h1 || a == horz || a == horiz;
    }
    r.maximized = v1 && h1;
    // fvwm maximizes without saying so: a window resized to fill a
    // monitor's work area exactly is taken as maximized.
    // Only a floating window: a tiling manager's full-screen tile is no maximize.
    if (!r.maximized && floating_ && !r.iconic && client.size() != v.client.size() &&
        v.state != ShowState::Minimized) {
        Rect outer = outerOf(client, d.frameOf(v));
        for (const Monitor& m : d.monitorsNow()) r.maximized = r.maximized || outer == m.work;
    }
    r.says = r.iconic ? ShowState::Minimized : r.maximized ? ShowState::Maximized : ShowState::Normal;
    // Our own small window is the minimized one: the window manager shows it normal.
    r.newState = r.says != v.state && !(v.state == ShowState::Minimized && r.says == ShowState::Normal);
    return r;
}

void WmReconciliation::comeBackOnTop(Desktop& d, NativeWindow& w, const Reading& r, std::uint32_t t) {
    if (remapped_ == Remapped::No || !r.managed || r.iconic || !r.viewable) return;
    // Mapped anew, it is where a new window goes: below the active one
    // under some managers. The user's window comes back on top, and
    // active if it was; for a moment it is made active again whenever
    // the manager still hands the focus on (icewm gives it to another
    // window a little after the map).
    bool done = remapped_ == Remapped::Raise;
    if (done) {
        w.raise();
    } else {
        X11& x11 = d.x11();
        if (!remapRetry_.pending()) remapUntil_.set(t + kReactivateMs);
        done = remapUntil_.due(t);
        auto active = x11.property32(x11.root(), x11.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
        if (!done && (active.empty() || active[0] != w.xid())) askToActivate(x11, w.xid());
        remapRetry_.set(t + kRetryActivateMs);
    }
    if (done) {
        remapped_ = Remapped::No;
        remapRetry_.clear();
        remapUntil_.clear();
    }
}

WmReconciliation::Step WmReconciliation::awaitOwnAnswers(Desktop& d, NativeWindow& w, const WindowView& v,
                                                         const Reading& r, std::uint32_t t) {
    // Answers to our own requests may lag; wait for the latest one.
    if (stateSettle_.pending()) {
        // Until the window manager has taken the window in, _NET_WM_STATE
        // is what Qt wrote before the map.
        bool met = r.managed && !r.iconic && (r.maximized == (askedState_ == Qt::WindowMaximized)) && r.viewable;
        if (!met && stateSettle_.ahead(t)) return Step::Done;
        stateSettle_.clear();
    }
    if (!settle_.pending()) return Step::Next;
    bool met = client_ && r.client == *client_;
    bool sameSize = client_ && r.client.size() == client_->size() && v.state == ShowState::Normal && r.viewable;
    if (!met && sameSize && movesByMessage_ && !messageSinceMap_ && r.normal) {
        // Put elsewhere as it took the window in (spectrwm centres every
        // window it floats): asked by message at once.
        askByMessage(d.x11(), w);
        settle_.set(t + kSettleMs);
        return Step::Done;
    }
    // A state the window manager gave while our move is on its way is
    // told at once: the next paint would otherwise undo an iconify. Just
    // mapped, the window may be where it was asked and still be moved a
    // moment later (bspwm maps a floating window there, then centres it
    // now and then): the whole wait is waited.
    if ((!met || justMapped_) && !settle_.due(t)) return r.newState ? Step::Next : Step::Done;
    settle_.clear();
    justMapped_ = false;
    // A manager may put a window elsewhere than asked as it takes it in
    // (fvwm puts a client with static gravity lower): asked once more,
    // from where it really is, before its place is taken as the user's.
    // Put elsewhere again, the manager shifts what it is asked (Window
    // Maker by its frame's border): it is asked less that shift from now on.
    if (!met && sameSize && (!placedAgain_ || !shiftLearnt_)) {
        if (placedAgain_) {
            shiftLearnt_ = true;
            learnt_ = {r.client.left - client_->left, r.client.top - client_->top};
            shift_.x += learnt_.x;
            shift_.y += learnt_.y;
        } else {
            askedAgainAt_ = r.client;
        }
        placedAgain_ = true;
        askAgain(d, w);
        settle_.set(t + kSettleMs);
        return Step::Done;
    }
    // Asked twice and not moved at all: the manager does not move the
    // window when asked with ConfigureWindow (spectrwm moves a floating
    // window only by _NET_MOVERESIZE_WINDOW). The shift was none; from now
    // on every place is asked by that message as well, where the manager
    // supports it.
    if (!met && sameSize && placedAgain_ && shiftLearnt_ && !movesByMessage_ && askedAgainAt_ &&
        r.client == *askedAgainAt_ && d.x11().managerSupports("_NET_MOVERESIZE_WINDOW")) {
        movesByMessage_ = true;
        shift_.x -= learnt_.x;
        shift_.y -= learnt_.y;
        askByMessage(d.x11(), w);
        settle_.set(t + kSettleMs);
        return Step::Done;
    }
    return Step::Next;
}

WmReconciliation::Step WmReconciliation::settleReportedState(const WindowView& v, const Reading& r,
                                                             std::uint32_t t) {
    if (!reportedState_) return Step::Next;
    if (v.state != *reportedState_ && reportedUntil_.ahead(t)) {
        look_ = true;  // looked at again once USER took it
        return Step::Done;
    }
    bool refused = v.state != *reportedState_;
    reportedState_.reset();
    reportedUntil_.clear();
    if (!refused) return Step::Next;
    // The program kept its state: the window manager is told again.
    bringBack_ = r.iconic;
    return Step::DoneReapply;
}

WmReconciliation::Step WmReconciliation::followManager(Desktop& d, HWND hwnd, NativeWindow& w, const WindowView& v,
                                                       const Reading& r, std::uint32_t t) {
    if (!d.wmWindow()) return Step::Next;
    if (r.iconic && v.state == ShowState::Minimized) {
        // Iconified by the window manager: our own small window stands
        // for the minimized window, so it comes back. Once: a manager
        // that keeps it iconic when it is mapped anew (lwm hides it in a
        // menu of its own and heeds no map, activation or state asked by
        // a client) shows it when its user asks there.
        if (!shownSinceMap_) return Step::Done;
        bringBack_ = true;
        return Step::DoneReapply;
    }
    if (r.newState) {
        Event e;
        e.type = Event::Type::StateChanged;
        e.hwnd = hwnd;
        e.state = r.says;
        e.time = t;
        d.tell(e);
        // The geometry follows the new state: looked at again then.
        reportedState_ = r.says;
        reportedUntil_.set(t + kSettleMs);
        look_ = true;
        return Step::Done;
    }
    if (r.iconic) return Step::Done;
    if (!learnFrame(d, w, v)) return Step::Next;
    // The frame is not what the windows were placed for (some managers
    // tell it only once a window is mapped): the outer rectangles stay
    // where USER has them, the clients move.
    d.placeClientsAgain();
    return Step::Done;
}

bool WmReconciliation::learnFrame(Desktop& d, NativeWindow& w, const WindowView& v) {
    return v.state == ShowState::Normal && (v.framed ? d.frames().learnFrom(w.xid(), d.wmWindow())
                                                     : d.frames().learnBareFrom(w.xid(), d.wmWindow()));
}

void WmReconciliation::tellPlace(Desktop& d, HWND hwnd, const WindowView& v, const Reading& r, std::uint32_t t) {
    if (r.client == v.client) {
        client_ = r.client;
        forgetUnconfirmed();
        return;
    }
    // Not yet (or no longer) on the screen: its place means nothing.
    if (!r.viewable) {
        forgetUnconfirmed();
        return;
    }
    bool confirmed = unconfirmed_ && *unconfirmed_ == r.client && confirm_.due(t);
    bool overdue = unconfirmed_ && confirmAnyway_.due(t);
    if (!confirmed && !overdue) {
        if (!unconfirmed_) confirmAnyway_.set(t + kConfirmAnywayMs);
        if (!unconfirmed_ || *unconfirmed_ != r.client) confirm_.set(t + kConfirmMs);
        unconfirmed_ = r.client;
        return;
    }
    forgetUnconfirmed();
    FrameExtents f = v.state == ShowState::Minimized ? FrameExtents{} : d.frameOf(v);
    Event e;
    e.type = Event::Type::Configure;
    e.hwnd = hwnd;
    e.outer = outerOf(r.client, f);
    e.imposed = !floating_;
    e.time = t;
    client_ = r.client;
    d.tell(e);
}

}  // namespace plat::qt
