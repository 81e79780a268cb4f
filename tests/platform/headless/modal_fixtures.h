// Modal UI the tests show on the headless desktop: a menu shaped like the
// program's context menu, the program's colour request, and a small dialog.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "backend/backend.h"
#include "res/resources.h"
#include "windows.h"

namespace headless_test {

using plat::ColorRequest;
using plat::DialogControl;
using plat::DialogControlView;
using plat::DialogView;
using plat::MenuItem;
using plat::MenuTemplate;

inline MenuItem command(const char* text, UINT id) {
    MenuItem m;
    m.text = text;
    m.id = id;
    return m;
}

inline MenuItem separator() {
    MenuItem m;
    m.separator = true;
    return m;
}

inline MenuItem popup(const char* text, std::vector<MenuItem> items) {
    MenuItem m;
    m.text = text;
    m.popup = true;
    m.items = std::move(items);
    return m;
}

// A menu shaped like the program's context menu, with a nested submenu.
inline MenuTemplate contextMenu() {
    MenuTemplate t;
    t.name = "test";
    t.items = {command("Clear (&L)", 2),
               popup("Colors (&C)", {command("Iris (&I)", 5), command("Pupil (&P)", 6),
                                     popup("&More", {command("&Deep", 9)}), command("Closed Eyes (&C)", 8)}),
               command("About...(&A)", 1), separator(), command("Exit      (&X)", 4)};
    return t;
}

// The program's request: black first, the same sixteen custom colours.
inline ColorRequest programRequest() {
    const COLORREF custom[16] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0x00FFFF00, 0xFFFFFF,
                                 0x808000, 0x000080, 0x008000, 0x800080, 0x800000, 0x008080, 0x808080, 0xC0C0C0};
    ColorRequest r;
    r.initialValid = true;
    r.initial = 0;
    r.preventFullOpen = true;
    for (int i = 0; i < 16; ++i) r.custom[i] = custom[i];
    return r;
}

// A dialog whose client lies at (100, 100, 300, 200): OK (default) and Help
// side by side, and a static text.
inline DialogView testDialog() {
    DialogView v;
    v.hwnd = reinterpret_cast<HWND>(std::uintptr_t{0x40000});
    v.caption = "Test";
    v.fontName = "system";
    v.pointSize = 10;
    v.style = 0x90C800C0;
    v.outer = {96, 78, 304, 204};
    v.client = {100, 100, 300, 200};
    DialogControlView ok;
    ok.kind = static_cast<int>(DialogControl::Kind::DefPushButton);
    ok.id = IDOK;
    ok.text = "OK";
    ok.rect = {10, 10, 60, 30};
    ok.isDefault = true;
    DialogControlView help = ok;
    help.kind = static_cast<int>(DialogControl::Kind::PushButton);
    help.id = 9;
    help.text = "&Help";
    help.rect = {70, 10, 120, 30};
    help.isDefault = false;
    DialogControlView text;
    text.kind = static_cast<int>(DialogControl::Kind::LeftText);
    text.text = "Hello";
    text.rect = {10, 50, 190, 60};
    v.controls = {ok, help, text};
    return v;
}

}  // namespace headless_test
