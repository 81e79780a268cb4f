// One top-level window of the program on the X server: a native Qt window
// that shows the window's surface and tells its owner what the window
// manager and the user did to it. A key it gets while one of the
// toolkit's menus is open goes to that menu.
#pragma once

#include <QBackingStore>
#include <QWindow>

#include <xcb/xcb.h>

#include "backend/backend.h"
#include "gdi/surface.h"
#include "qt/window/pixel_upload.h"

namespace plat::qt {

class NativeWindow : public QWindow {
public:
    class Listener {
    public:
        virtual void nativeClose(HWND hwnd) = 0;
        virtual void nativeKey(HWND hwnd, int virtualKey, bool down) = 0;
        virtual void nativeGeometryChanged(HWND hwnd) = 0;
        virtual void nativeStateChanged(HWND hwnd, Qt::WindowStates states) = 0;

    protected:
        ~Listener() = default;
    };

    NativeWindow(HWND hwnd, Listener& listener);

    HWND hwnd() const { return hwnd_; }
    // The X window (created on first use).
    xcb_window_t xid() { return static_cast<xcb_window_t>(winId()); }

    // The pixels to show; USER keeps them alive as long as the window.
    void setSurface(const Surface* surface) { surface_ = surface; }
    const Surface* surface() const { return surface_; }
    // Copies the surface pixels in `dirty` (client device pixels) to the
    // screen, if the window is on screen and not held: straight into the X
    // window where its visual allows, else through Qt's backing store.
    void present(const Rect& dirty);
    // While held, nothing is copied (the window waits for its frame and shape).
    void hold(bool held) { held_ = held; }

    // Asks for a visual with alpha (32-bit ARGB) when the X window is made;
    // call before xid().
    void requestTranslucent();
    // Whether the X window has an alpha channel (asked once of the server).
    bool translucent();

protected:
    bool event(QEvent* e) override;

private:
    HWND hwnd_;
    Listener& listener_;
    void presentThroughQt(const Rect& area);

    QBackingStore store_;
    xcb_connection_t* connection_;  // Qt's X connection, asked for once
    PixelUpload upload_;
    const Surface* surface_ = nullptr;
    bool held_ = false;
    int depth_ = 0;
};

}  // namespace plat::qt
