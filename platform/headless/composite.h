// The composite screen: the desktop picture, then every visible window from
// the bottom of the stacking order to the top, each with its frame and the
// pixels its program painted (unpainted client pixels show what lies
// beneath).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backend/window_view.h"
#include "headless/pictures.h"
#include "res/resources.h"

namespace plat::headless {

struct FrameLook {
    int border = 4;
    int caption = 18;  // rows of caption bar below the top border
};

// One window as the screen shows it.
struct ScreenWindow {
    WindowView view;
    int number = 0;       // creation order, from 1
    bool active = false;  // the caption bar is drawn as active
};

// What the screen shows at one point.
struct ScreenPixel {
    enum class Source { Desktop, Frame, Window, Overlay, Nowhere };  // Nowhere: no monitor shows it
    Source source = Source::Desktop;
    int number = 0;  // window number for Frame and Window
    std::string overlay;  // the overlay's name for Overlay
    std::uint32_t rgb = 0;  // 0xRRGGBB
};

class Composite {
public:
    // `windows` topmost first; hidden ones are skipped. `overlays` (open
    // menus and dialogs) lie above every window, the last one on top.
    // `monitors` are the parts of the screen that a monitor shows (empty:
    // all of it); the rest is black.
    Composite(Size screen, FrameLook look, std::vector<ScreenWindow> windows, std::vector<Overlay> overlays = {},
              std::vector<Rect> monitors = {});

    // The whole screen, opaque 0xFFRRGGBB pixels.
    Image render() const;
    // The screen at one point (the same colour render() gives there).
    ScreenPixel at(Point p) const;

private:
    // The colour of window `w` at `p` inside its outer rectangle; false when
    // the point is a see-through client pixel.
    bool windowPixel(std::size_t index, Point p, std::uint32_t& rgb, bool& inFrame) const;

    Size screen_;
    FrameLook look_;
    std::vector<ScreenWindow> windows_;  // visible ones, topmost first
    std::vector<Image> captions_;        // each window's caption bar (empty when it has none)
    std::vector<Rect> captionRects_;
    std::vector<Overlay> overlays_;
    std::vector<Rect> monitors_;
};

}  // namespace plat::headless
