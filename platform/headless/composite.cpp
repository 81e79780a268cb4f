#include "headless/composite.h"

#include "gdi/surface.h"
#include "headless/desktop_pattern.h"

namespace plat::headless {

Composite::Composite(Size screen, FrameLook look, std::vector<ScreenWindow> windows) : screen_(screen), look_(look) {
    for (ScreenWindow& w : windows)
        if (w.view.visible) windows_.push_back(std::move(w));
}

bool Composite::windowPixel(const ScreenWindow& w, Point p, std::uint32_t& rgb, bool& inFrame) const {
    const WindowView& v = w.view;
    if (v.client.contains(p)) {
        inFrame = false;
        const Surface* s = v.surface;
        int x = p.x - v.client.left;
        int y = p.y - v.client.top;
        if (!s || x >= s->width() || y >= s->height() || !s->painted(x, y)) return false;
        rgb = s->pixel(x, y) & 0xFFFFFFu;
        return true;
    }
    inFrame = true;
    rgb = kFrameColor;
    if (v.framed) {
        Rect caption{v.outer.left + look_.border, v.outer.top + look_.border, v.outer.right - look_.border,
                     v.outer.top + look_.border + look_.caption};
        if (caption.contains(p)) rgb = w.active ? kCaptionActive : kCaptionInactive;
    }
    return true;
}

ScreenPixel Composite::at(Point p) const {
    ScreenPixel px;
    for (const ScreenWindow& w : windows_) {
        if (!w.view.outer.contains(p)) continue;
        bool inFrame = false;
        std::uint32_t rgb = 0;
        if (!windowPixel(w, p, rgb, inFrame)) continue;  // see-through: look further down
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
