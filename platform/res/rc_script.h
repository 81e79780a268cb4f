// The resource script: a subset of the classic resource-compiler language.
//
//   NAME CURSOR "file"            a pixel grid file embedded alongside
//   NAME ICON   "file"
//   NAME MENU                     BEGIN/END or { } around the items:
//     MENUITEM "text", id         id a number or IDOK, IDCANCEL, ...
//     MENUITEM SEPARATOR
//     POPUP "text" BEGIN ... END
//   NAME DIALOG x, y, width, height
//     STYLE style                 numbers and WS_/DS_ names joined by |
//     CAPTION "text"
//     FONT points, "face"
//     BEGIN
//       PUSHBUTTON | DEFPUSHBUTTON | LTEXT | CTEXT | RTEXT "text", id, x, y, width, height [, style]
//       ICON icon, id, x, y, width, height [, style]
//     END
//
// NAME is a name or a number; keywords are matched without regard to case;
// the old memory options (PRELOAD, DISCARDABLE, ...) after the resource
// type are accepted and mean nothing. A control's style adds to its
// default, WS_CHILD | WS_VISIBLE and, by kind, BS_PUSHBUTTON | WS_TABSTOP,
// BS_DEFPUSHBUTTON | WS_TABSTOP, SS_LEFT/SS_CENTER/SS_RIGHT | WS_GROUP or
// SS_ICON, and may say NOT name to take bits of the default away. A
// dialog's STYLE is its whole style; without one it is WS_POPUP | WS_BORDER
// | WS_SYSMENU. CAPTION adds WS_CAPTION and FONT adds DS_SETFONT.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "res/diagnostic.h"
#include "res/resources.h"

namespace plat::res {

// A cursor or icon statement: the resource and the grid file it names.
struct ImageReference {
    std::string name;
    std::string file;  // base name of the pixel grid file
    int line = 0;
};

struct ResourceScript {
    std::vector<ImageReference> cursors;
    std::vector<ImageReference> icons;
    std::vector<MenuTemplate> menus;
    std::vector<DialogTemplate> dialogs;
    // The line of each menu and dialog statement, in the same order.
    std::vector<int> menuLines;
    std::vector<int> dialogLines;
};

// Parses the script text. At the first error, reports it in `problems`
// (naming `fileName` and the line) and stops: the resources completed
// before it are returned, the one with the error and those after it are
// not.
ResourceScript parseResourceScript(std::string_view text, const std::string& fileName,
                                   std::vector<Diagnostic>& problems);

// The name a resource is found under: a number in decimal, a name in
// upper case. A MAKEINTRESOURCE value gives its number's decimal name.
std::string resourceKey(std::string_view name);
std::string resourceKey(LPCSTR name);

}  // namespace plat::res
