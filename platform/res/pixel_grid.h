// Pixel grid files: the readable form of the cursor and icon images.
//
//   # a comment line (before the grid)
//   size 32 32                  width and height, 1 to 256
//   hotspot 18 17               cursors only; inside the image
//   colour . transparent        a character and what it paints:
//   colour # 000000             "transparent" or RRGGBB in hexadecimal
//   grid
//   ....##..                    then `height` rows of `width` characters
//
// Blank lines are allowed before the grid and after it; trailing blanks of
// a row do not count (a blank is never a pixel character). "color" is
// accepted for "colour".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/geometry.h"
#include "res/diagnostic.h"
#include "res/resources.h"

namespace plat::res {

struct PixelGrid {
    Image image;
    std::optional<Point> hotspot;
};

enum class GridUse { Cursor, Icon };  // an icon's grid may not give a hotspot

// Parses the grid text; on an error reports it in `problems` (naming
// `fileName` and the line) and returns nothing.
std::optional<PixelGrid> parsePixelGrid(std::string_view text, const std::string& fileName,
                                        std::vector<Diagnostic>& problems, GridUse use = GridUse::Cursor);

}  // namespace plat::res
