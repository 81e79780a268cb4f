// The colours of the virtual desktop, as screenshots show them (0xRRGGBB).
#pragma once

#include <cstdint>

namespace plat::headless {

// The desktop picture: a checkerboard of 8 x 8 pixel cells; the cell at the
// screen's top-left corner is light.
constexpr std::uint32_t kDesktopLight = 0x008080;
constexpr std::uint32_t kDesktopDark = 0x005050;
constexpr int kDesktopCell = 8;

// Frames drawn around framed windows.
constexpr std::uint32_t kFrameColor = 0xC0C0C0;
constexpr std::uint32_t kCaptionActive = 0x000080;
constexpr std::uint32_t kCaptionInactive = 0x808080;

constexpr std::uint32_t desktopPixel(int x, int y) {
    return ((x / kDesktopCell + y / kDesktopCell) % 2 == 0) ? kDesktopLight : kDesktopDark;
}

}  // namespace plat::headless
