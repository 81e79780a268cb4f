// The main window shows nothing of its own outside the eyes: it is a
// layered window with a key colour, and every pixel of that colour is
// see-through and lets clicks through to what lies beneath, as the painted
// outline does on X11. The window's background is erased to the key
// colour; a figure drawn in it is drawn one step of red away instead.
#pragma once

#include <windows.h>

namespace winglue {

// A colour no start colour and no offered custom colour is.
constexpr COLORREF kSeeThroughKey = RGB(0xFF, 0x00, 0xFE);

// The colour a pen or brush draws for the program's colour.
constexpr COLORREF drawnColor(COLORREF color) {
    return (color & 0x00FFFFFF) == kSeeThroughKey ? (color ^ 0x01) : color;
}

// Makes a window created as layered see-through at the key colour.
void makeSeeThrough(HWND hwnd);
// Fills the area that `hdc` may paint with the key colour.
void eraseSeeThrough(HWND hwnd, HDC hdc);

}  // namespace winglue
