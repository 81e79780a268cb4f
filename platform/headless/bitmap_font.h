// A small bitmap font for the pictures of the headless desktop: captions,
// menus and dialogs in screenshots. Printable ASCII only; glyphs are 5 x 8
// pixels (baseline after row 6, row 7 for descenders) in cells 6 pixels wide.
#pragma once

#include <cstdint>
#include <string_view>

#include "geometry/geometry.h"
#include "res/resources.h"

namespace plat::headless::font {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 8;
constexpr int kAdvance = 6;      // pixels from one character to the next
constexpr int kUnderlineRow = 7; // the row a mnemonic's underline takes

// Width in pixels of `text` drawn on one line (no trailing gap).
int textWidth(std::string_view text);

// Draws `text` with its first glyph's top-left corner at (x, y), in the
// opaque colour `rgb` (0xRRGGBB), only inside `clip`. A character outside
// printable ASCII is drawn as '?'. With `underline` >= 0 the character at
// that index is underlined.
void drawText(Image& image, int x, int y, std::string_view text, std::uint32_t rgb, const Rect& clip,
              int underline = -1);

}  // namespace plat::headless::font
