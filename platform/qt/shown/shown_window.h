// One window the X11 desktop shows: its native window, its shape to the
// painted pixels, the damage not yet presented, its map sequence and its
// terms with the window manager. USER's changes mark it dirty or add damage;
// the desktop then hands it what it needs of the desktop (Terms) to bring
// the screen up to date with USER's model, or to present the pixels alone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "backend/window_view.h"
#include "clock/deadline.h"
#include "geometry/damage_rects.h"
#include "qt/window/native_window.h"
#include "qt/window/window_shape.h"
#include "qt/wm/keep_above.h"
#include "qt/wm/map_sequence.h"
#include "qt/wm/wm_reconciliation.h"
#include "qt/xcb/x11.h"

namespace plat::qt {

class ShownWindow {
public:
    // What the window uses of the desktop while it is brought up to date.
    struct Terms {
        X11& x11;
        KeepAbove& keepAbove;
        bool wm;           // a window manager runs
        bool compositing;  // a compositing manager honours transparent pixels
        std::uint32_t now;
    };

    ShownWindow(HWND hwnd, NativeWindow::Listener& listener);

    // The native window, which lives as long as this.
    NativeWindow& native() const { return *native_; }
    MapSequence& map() { return map_; }
    const MapSequence& map() const { return map_; }
    WmReconciliation& wm() { return wm_; }
    const WmReconciliation& wm() const { return wm_; }

    // USER's model changed since the last apply (or the desktop's terms).
    bool dirty() const { return dirty_; }
    void markDirty() { dirty_ = true; }
    // Showing, a change of state and a new size clear the surface; a change
    // of the model is rare enough to look at the whole outline after each.
    void modelChanged() {
        dirty_ = true;
        shape_.surfaceCleared();
    }
    // These client device pixels were painted, and among them these held
    // see-through pixels.
    void damaged(const Rect& rect) { damage_.add(rect); }
    void seeThroughPainted(const Rect& rect) { seeThrough_.add(rect); }
    bool drawn() const { return !damage_.empty(); }
    // A change of frame waits for a button's release (the desktop looks
    // again soon).
    bool reframeHeld() const { return reframeHeldSince_.has_value(); }

    // What an apply did.
    struct Applied {
        bool mapped = false;     // the window went onto the X server's screen
        bool presented = false;  // its pixels went to the screen (shown and framed)
    };
    // Applies USER's model of the window.
    Applied apply(const Terms& t);
    // Puts the changed pixels on the screen; nothing else changed.
    void present(const Terms& t);
    // A compositing manager that is behind can take the pixels of a lone
    // change and never draw them (enlightenment on a loaded machine, with
    // its menu coming up at the same press, kept the open eye on the
    // screen until the pointer moved again): where an eye closed or opened
    // under a compositing manager, its pixels are put again a moment later
    // and once more a second later. When the next is due (none: nothing waits).
    const clock::Deadline& presentAgainAt() const { return againAt_; }
    // Puts them again if that is due by `now`; true when it did.
    bool presentAgainIfDue(std::uint32_t now);

private:
    // Whether a change of frame waits, while a button is held.
    bool holdReframe(const Terms& t);
    // The frame, title, cursor, pixels and stacking of the model.
    void applyLook(const WindowView& v, const Terms& t);
    void hide();
    void applyState(const WindowView& v, Qt::WindowState want, const Terms& t);
    // Shapes and maps a window on its way onto the screen; true while it
    // waits for its frame.
    bool mapAndShape(const WindowView& v, bool maximized, const Terms& t);
    WindowShape::Kind shapeKind(const Terms& t);
    // Where see-through pixels were painted under a compositing manager,
    // the damage is put again later (presentAgainAt).
    void putAgainLater(WindowShape::Kind kind, const Terms& t);

    HWND hwnd_;
    std::unique_ptr<NativeWindow> native_;
    WindowShape shape_;
    bool dirty_ = true;
    DamageRects damage_;      // client device pixels to present
    DamageRects seeThrough_;  // among them, where see-through pixels were painted
    std::vector<Rect> parts_; // the painted parts of a piece, kept for their room
    const CursorImage* cursor_ = nullptr;
    bool cursorSet_ = false;
    MapSequence map_;
    WmReconciliation wm_;
    bool frameShapeOurs_ = false;  // the manager's frame does not follow our shape: we shape it
    std::optional<std::uint32_t> reframeHeldSince_;  // a new frame waits for a button's release
    Rect again_;              // the pixels of a changed outline, put again
    clock::Deadline againAt_;
    int againLeft_ = 0;       // how many more times
};

}  // namespace plat::qt
