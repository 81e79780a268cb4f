/*
 * Works out the colour of a screen point by searching from the top layer down and stopping at the
 * first one that has a pixel there. The constructor keeps the visible windows and draws their
 * caption bars once, so that later lookups only read pixels. at() tries monitors, overlays,
 * windows and then the desktop picture, with windowPixel() answering for a single window. render()
 * asks at() for each pixel, which keeps the two in agreement.
 */
#include "headless/composite.h"

#include <algorithm>
#include <utility>

#include "gdi/surface.h"
#include "headless/desktop_pattern.h"

namespace plat::headless {

Composite::Composite(Size screen, FrameLook look, std::vector<ScreenWindow> windows, std::vector<Overlay> overlays,
                     std::vector<Rect> monitors)
    : screen_(screen), look_(look), overlays_(std::move(overlays)), monitors_(std::move(monitors)) {
    for (ScreenWindow& w : windows)
        if (w.view.visible) windows_.push_back(std::move(w));
    // captionRects_ and captions_ get one entry per kept window, even without a bar, because
    // windowPixel() uses one index for all three lists. An empty rectangle contains no point, so
    // its empty image is never read.
    for (const ScreenWindow& w : windows_) {
        const Rect& o = w.view.outer;
        Rect bar{o.left + look_.border, o.top + look_.border, o.right - look_.border, o.top + look_.border + look_.caption};
        bool shown = w.view.framed && !bar.empty();
        captionRects_.push_back(shown ? bar : Rect{});
        captions_.push_back(shown ? captionBar(bar.size(), w.view.title, w.active) : Image{});
    }
}

// The caller has already checked that p is inside the outer rectangle, so whatever is not client
// area counts as frame. rgb is set only when the result is true.
bool Composite::windowPixel(std::size_t index, Point p, std::uint32_t& rgb, bool& inFrame) const {
    const WindowView& v = windows_[index].view;
    if (v.client.contains(p)) {
        inFrame = false;
        const Surface* s = v.surface;
        int x = p.x - v.client.left;
        int y = p.y - v.client.top;
        // The surface may be smaller than the client area; points beyond it are see-through, like
        // unpainted ones.
        if (!s || x >= s->width() || y >= s->height() || !s->painted(x, y)) return false;
        rgb = s->pixel(x, y) & 0xFFFFFFu;
        return true;
    }
    inFrame = true;
    rgb = kFrameColor;
    const Rect& bar = captionRects_[index];
    if (bar.contains(p)) {
        const Image& img = captions_[index];
        rgb = img.pixels[static_cast<std::size_t>(p.y - bar.top) * static_cast<std::size_t>(img.width) +
                         static_cast<std::size_t>(p.x - bar.left)] &
              0xFFFFFFu;
    }
    return true;
}

ScreenPixel Composite::at(Point p) const {
    ScreenPixel px;
    // Checked first, so overlays and windows are hidden there too; rgb stays 0, which render()
    // turns into opaque black.
    if (!monitors_.empty() && std::none_of(monitors_.begin(), monitors_.end(), [p](const Rect& m) { return m.contains(p); })) {
        px.source = ScreenPixel::Source::Nowhere;
        return px;
    }
    // Overlays are stored bottom to top and so are walked backwards, while windows_ is already
    // topmost first.
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
        if (!it->rect.contains(p)) continue;
        const Image& img = it->image;
        int x = p.x - it->rect.left;
        int y = p.y - it->rect.top;
        // Where the image is smaller than its rectangle, the search goes on to the layers beneath.
        if (x >= img.width || y >= img.height) continue;
        px.source = ScreenPixel::Source::Overlay;
        px.overlay = it->name;
        px.rgb = img.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)] &
                 0xFFFFFFu;
        return px;
    }
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        const ScreenWindow& w = windows_[i];
        if (!w.view.outer.contains(p)) continue;
        bool inFrame = false;
        std::uint32_t rgb = 0;
        if (!windowPixel(i, p, rgb, inFrame)) continue;  // see-through: look further down
        px.source = inFrame ? ScreenPixel::Source::Frame : ScreenPixel::Source::Window;
        px.number = w.number;
        px.rgb = rgb;
        return px;
    }
    px.rgb = desktopPixel(p.x, p.y);
    return px;
}

Image Composite::render() const {
    Image img;
    img.width = screen_.width;
    img.height = screen_.height;
    img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.pixels[static_cast<std::size_t>(y) * img.width + x] = 0xFF000000u | at({x, y}).rgb;
    return img;
}

}  // namespace plat::headless
