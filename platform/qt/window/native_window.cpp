/*
 * Shows a program surface in a native Qt window and reports window events to a listener. Expose,
 * paint and update events lead to `present`, which sends the pixels directly to the X window when
 * they fit and otherwise paints them through the backing store. Close, key, geometry and state
 * events go to the listener with the window's handle.
 */
#include "qt/window/native_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QSurfaceFormat>
#include <QWidget>

#include <cstdlib>

#include "qt/window/device_pixels.h"
#include "qt/start_watch.h"
#include "qt/window/key_map.h"

namespace plat::qt {

namespace {
xcb_connection_t* qtConnection() {
    // The application object must exist by now; the interface is null when Qt does not run on X11,
    // and drawing then goes through Qt.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}
}  // namespace

NativeWindow::NativeWindow(HWND hwnd, Listener& listener)
    : hwnd_(hwnd), listener_(listener), store_(this), connection_(qtConnection()) {
    setSurfaceType(QSurface::RasterSurface);
}

void NativeWindow::requestTranslucent() {
    QSurfaceFormat f = format();
    f.setAlphaBufferSize(8);
    setFormat(f);
}

bool NativeWindow::translucent() {
    if (depth_ == 0) {
        xcb_connection_t* c = connection_;
        // `xid()` creates the X window if need be, which fixes its visual, so `requestTranslucent`
        // has no effect after this.
        xcb_get_geometry_reply_t* g = c ? xcb_get_geometry_reply(c, xcb_get_geometry(c, xid()), nullptr) : nullptr;
        // Zero means not asked yet. Without a connection or a reply the depth is set to 24, so the
        // window counts as opaque from then on.
        depth_ = g ? g->depth : 24;
        std::free(g);
    }
    return depth_ == 32;
}

void NativeWindow::present(const Rect& dirty) {
    // A call dropped here is not remembered: releasing the hold draws nothing by itself, so the
    // owner has to present again afterwards.
    if (!surface_ || held_ || !isExposed() || dirty.empty()) return;
    Rect area = dirty.intersected(surface_->bounds());
    if (area.empty()) return;
    if (connection_ && upload_.fits(connection_, xid())) upload_.put(*surface_, area);
    else presentThroughQt(area);
    startReached(StartStep::Presented);
}

void NativeWindow::presentThroughQt(const Rect& area) {
    QRegion region = coveringLogical(area);
    // A resized store cannot be relied on to keep its old contents, so the whole window is painted
    // instead of the dirty part.
    if (store_.size() != size()) {
        store_.resize(size());
        region = QRegion(QRect(QPoint(0, 0), size()));
    }
    // Rounding outwards can pass the window's edge: 101 device pixels at ratio 2 cover 51 logical
    // ones.
    region &= QRegion(QRect(QPoint(0, 0), size()));
    if (region.isEmpty()) return;

    // This wraps the surface's memory without copying it, and the stride assumes rows packed
    // without padding.
    QImage pixels(reinterpret_cast<const uchar*>(surface_->data()), surface_->width(), surface_->height(),
                  surface_->width() * 4, QImage::Format_ARGB32);
    // With the ratio set, the image is drawn at its logical size, so one surface pixel lands on
    // one device pixel.
    pixels.setDevicePixelRatio(deviceRatio());
    store_.beginPaint(region);
    {
        // The inner block destroys the painter before `endPaint`, since painting on the store must
        // have finished by then.
        QPainter painter(store_.paintDevice());
        // Source mode replaces what is there, alpha included; blending would leave old pixels
        // showing through transparent ones.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setClipRegion(region);
        painter.drawImage(QPointF(0, 0), pixels);
    }
    store_.endPaint();
    store_.flush(region);
}

bool NativeWindow::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::Expose:
        case QEvent::Paint:
            // Qt turns the server's expose of a window already on screen
            // into a paint event.
            if (isExposed()) startReached(StartStep::Exposed);
            if (isExposed() && surface_) present(surface_->bounds());
            // Now on the screen where the window manager placed it.
            listener_.nativeGeometryChanged(hwnd_);
            return true;
        case QEvent::UpdateRequest:
            if (surface_) present(surface_->bounds());
            return true;
        case QEvent::Close:
            // The window manager's close button: the program decides.
            e->ignore();
            listener_.nativeClose(hwnd_);
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // A menu takes the keyboard a moment after it shows; a key
            // that reached the window meanwhile is the menu's.
            if (QWidget* menu = QApplication::activePopupWidget()) {
                QCoreApplication::sendEvent(menu, e);
                return true;
            }
            auto* k = static_cast<QKeyEvent*>(e);
            // Keys that map to 0 are not reported, yet count as handled.
            if (int vk = virtualKey(k->key())) listener_.nativeKey(hwnd_, vk, e->type() == QEvent::KeyPress);
            return true;
        }
        case QEvent::Move:
        case QEvent::Resize:
            listener_.nativeGeometryChanged(hwnd_);
            break;
        case QEvent::WindowStateChange:
            listener_.nativeStateChanged(hwnd_, windowStates());
            break;
        default:
            break;
    }
    // Events that break out of the switch still need QWindow's own handling; those handled
    // completely have returned above.
    return QWindow::event(e);
}

}  // namespace plat::qt
