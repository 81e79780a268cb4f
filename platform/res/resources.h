// The program's resources: cursors, icons, menus and dialog templates,
// parsed from the resource script and pixel grids embedded in the binary
// (see embedded.h). Looked up by name, or by number made with
// MAKEINTRESOURCE; names match without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "win/types.h"

namespace plat {

// A 32-bit image, pixels 0xAARRGGBB row by row; alpha 0 is transparent.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

struct CursorImage {
    std::string name;
    Image image;
    Point hotspot;
};

struct IconImage {
    std::string name;
    Image image;
};

struct MenuItem {
    std::string text;  // with its '&' mnemonic marker
    UINT id = 0;
    bool separator = false;
    bool popup = false;              // has a submenu: `items`
    std::vector<MenuItem> items;
};

struct MenuTemplate {
    std::string name;
    std::vector<MenuItem> items;
};

struct DialogControl {
    enum class Kind { PushButton, DefPushButton, LeftText, CenterText, RightText, Icon };
    Kind kind = Kind::LeftText;
    std::string text;  // for an icon: the icon's resource name or number
    int id = -1;
    Rect box;          // dialog units: x, y, x + width, y + height
    DWORD style = 0;
};

struct DialogTemplate {
    std::string name;
    Rect box;  // dialog units
    DWORD style = 0;
    std::string caption;
    std::string fontName;
    int pointSize = 0;
    std::vector<DialogControl> controls;
};

namespace res {

// Each returns null when there is no such resource. `name` is a string or a
// MAKEINTRESOURCE number (found under its decimal name).
const CursorImage* findCursor(LPCSTR name);
const IconImage* findIcon(LPCSTR name);
const MenuTemplate* findMenu(LPCSTR name);
const DialogTemplate* findDialog(LPCSTR name);

}  // namespace res
}  // namespace plat
