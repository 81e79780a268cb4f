// One window's terms with the window manager: what the desktop last asked
// of it (a place, a state, to come back on top once mapped anew) and what
// it answered. Its answers come later, and what the X server says of the
// window meanwhile may be a stale echo of an older request, a place the
// window only passes through, or the user's doing; look() tells them
// apart and turns the user's doing into Configure and StateChanged events.
// Under some managers what the program asked is asked once more.
#pragma once

#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "backend/window_view.h"
#include "clock/deadline.h"
#include "qt/window/native_window.h"
#include "qt/wm/frame_extents.h"
#include "qt/xcb/x11.h"

namespace plat::qt {

class WmReconciliation {
public:
    // What the reconciliation uses of the desktop.
    class Desktop {
    public:
        virtual X11& x11() = 0;
        // The window manager's check window as last looked at (the root
        // window for a manager without one), 0 when none runs.
        virtual xcb_window_t wmWindow() = 0;
        virtual FrameExtentsCache& frames() = 0;
        // The frame the window manager puts around the window, now.
        virtual FrameExtents frameOf(const WindowView& view) = 0;
        virtual std::vector<Monitor> monitorsNow() = 0;
        virtual std::uint32_t clock() = 0;
        virtual void tell(const Event& event) = 0;
        // Tells USER the outer rectangles it has, so that it places the
        // client areas for frames that turned out other than expected.
        virtual void placeClientsAgain() = 0;

    protected:
        ~Desktop() = default;
    };

    // ---- What the desktop asks, as it applies the model --------------------

    // Moves and sizes the window's client area, unless that is what was
    // last asked or reported; answers are stale for a while.
    void place(X11& x11, NativeWindow& w, const Rect& client, std::uint32_t now);
    // The window's X border, as the manager set it (bspwm's frame).
    int border() const { return border_; }
    // Whether a client rectangle was ever asked for or reported.
    bool placed() const { return client_.has_value(); }
    // Asks for a state of the window; answers are stale for a while.
    void askState(NativeWindow& w, Qt::WindowState state, std::uint32_t now);
    // Records that the shown window was withdrawn, to be mapped anew; once
    // on the screen it is activated again (`activate`: it was the active
    // window) or raised.
    void expectRemap(bool activate) { remapped_ = activate ? Remapped::Activate : Remapped::Raise; }
    // Whether it waits for that, once on the screen.
    bool awaitsRemap() const { return remapped_ != Remapped::No; }
    // Records that the window is mapped now (`wm`: under a window manager),
    // maximized or not: the manager's answers are stale until it takes it in.
    void noteMapped(bool wm, bool maximized, std::uint32_t now);
    // Whether the window manager iconified what the program shows: the
    // window is then withdrawn and mapped anew.
    bool wantsBringBack() const { return bringBack_; }
    // The window is being brought back: the wish is dropped.
    void clearBringBack() { bringBack_ = false; }
    // Whether the window manager made the window a tile as it mapped it:
    // the window is then withdrawn and mapped anew as one that asks to
    // float (window_types.h), once in its life.
    bool wantsToFloat() const { return wantsToFloat_; }
    // Withdrawn for that: from now on it asks to float (a fixed size,
    // given with every place asked), and asks for its place anew.
    void startAskingToFloat();
    bool asksToFloat() const { return asksToFloat_; }

    // ---- What the window manager did ------------------------------------------

    // Something changed: the window is looked at on the next look().
    void lookAgain() { look_ = true; }
    // Whether the window is to be looked at now.
    bool wantsLook(std::uint32_t now) const;
    // Folds the next time a look is due into `timeoutMs` (-1: no limit yet).
    void shortenWait(int& timeoutMs, std::uint32_t now) const;
    // Drops the rectangle the manager gave that was not yet told.
    void forgetUnconfirmed();
    // What the desktop does after a look.
    enum class Followup {
        None,
        ReapplyModel,  // the model is applied to the window again: the manager is told once more
    };
    // Looks at what the X server and the window manager say of the window
    // now and tells USER what the user did.
    [[nodiscard]] Followup look(Desktop& d, HWND hwnd, NativeWindow& w);

private:
    enum class Remapped { No, Activate, Raise };
    // What the X server and the window manager say of the window now.
    struct Reading {
        Rect client;             // its client area on the root
        bool managed = true;     // the manager has set WM_STATE
        bool normal = true;      // NormalState
        bool iconic = false;     // IconicState
        bool maximized = false;  // as the manager says it, or as it sized the window
        bool viewable = false;
        ShowState says = ShowState::Normal;  // the state the manager gives it
        bool newState = false;   // which USER does not have
    };
    // How a phase of look() ends: on to the next, or the look ends there.
    enum class Step { Next, Done, DoneReapply };

    Reading read(Desktop& d, NativeWindow& w, const WindowView& v, const Rect& client);
    void comeBackOnTop(Desktop& d, NativeWindow& w, const Reading& r, std::uint32_t t);
    Step awaitOwnAnswers(Desktop& d, NativeWindow& w, const WindowView& v, const Reading& r, std::uint32_t t);
    Step settleReportedState(const WindowView& v, const Reading& r, std::uint32_t t);
    // Reads the frame the manager gave the window, framed or bare, in the
    // normal state; true when it is not the one the windows were placed for.
    bool learnFrame(Desktop& d, NativeWindow& w, const WindowView& v);
    Step followManager(Desktop& d, HWND hwnd, NativeWindow& w, const WindowView& v, const Reading& r,
                       std::uint32_t t);
    void tellPlace(Desktop& d, HWND hwnd, const WindowView& v, const Reading& r, std::uint32_t t);

    // The window's rectangle, in X's terms, that asks for `client_`.
    Rect requested(const NativeWindow& w) const;
    // Asks the window manager for the client rectangle `client_`.
    void ask(X11& x11, NativeWindow& w);
    // Asks it by _NET_MOVERESIZE_WINDOW, for a manager that moves a window
    // only when asked so.
    void askByMessage(X11& x11, NativeWindow& w);
    // Asks it once more, also where Qt takes the window to be there.
    void askAgain(Desktop& d, NativeWindow& w);
    // Notes whether the manager put the window where it asked to be.
    void noteFloating(Desktop& d, const Reading& r);
    // Whether the manager made the window, just mapped, a tile.
    bool tiledAtMap(Desktop& d, const Reading& r, const WindowView& v) const;
    // Follows the X border the manager gave the window; true when it changed.
    bool followBorder(Desktop& d, NativeWindow& w, std::uint32_t t);

    std::optional<Rect> client_;  // the client rectangle last asked for or reported
    std::optional<Rect> asked_;   // the client rectangle last asked for
    // Whether the manager has put the window where it asked since the map:
    // it floats, and a rectangle the manager gives later is the user's
    // doing; until then it is the manager's own layout (a tile, a clamp).
    bool floating_ = false;
    bool wantsToFloat_ = false;
    bool asksToFloat_ = false;
    clock::Deadline settle_;             // answers to the last place before this may be stale
    bool placedAgain_ = false;    // asked once more where the manager put it elsewhere
    bool shiftLearnt_ = false;    // and put elsewhere again: its shift learnt, since the map
    bool justMapped_ = false;     // the first wait for answers since the map is not over
    bool shownSinceMap_ = false;  // the manager has had it in NormalState on the screen since the map
    Point shift_;                 // how far the manager moves what it is asked
    Point learnt_;                // the last shift learnt
    std::optional<Rect> askedAgainAt_;  // where the window was when asked once more
    // The manager moves the window only when asked by _NET_MOVERESIZE_WINDOW
    // (learnt: it stayed put when asked twice), and it was asked so since the map.
    bool movesByMessage_ = false;
    bool messageSinceMap_ = false;
    int border_ = 0;              // the window's X border, as the manager set it
    bool look_ = false;
    Qt::WindowState askedState_ = Qt::WindowNoState;
    clock::Deadline stateSettle_;  // answers to the last state asked before this may be stale
    // A state told to USER, which has not taken it yet, and until when it may.
    std::optional<ShowState> reportedState_;
    clock::Deadline reportedUntil_;
    // A rectangle the window manager gave, not yet told to USER: it is
    // told once it holds a moment (a window being reparented passes through
    // places it never stays at), or once it has kept changing for long.
    std::optional<Rect> unconfirmed_;
    clock::Deadline confirm_;
    clock::Deadline confirmAnyway_;
    bool bringBack_ = false;
    Remapped remapped_ = Remapped::No;
    clock::Deadline remapRetry_;  // asked to activate: asked again then, if not active
    clock::Deadline remapUntil_;
    clock::Deadline unshown_;  // mapped anew: asked to activate then, if not yet on the screen
};

}  // namespace plat::qt
