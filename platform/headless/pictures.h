// What the headless desktop draws itself, for screenshots: window caption
// bars with their titles, and above every window the open popup menu,
// dialog boxes and the colour dialog.
#pragma once

#include <cstdint>
#include <string>

#include "backend/backend.h"
#include "headless/color_dialog.h"
#include "res/resources.h"

namespace plat::headless {

constexpr std::uint32_t kDialogFace = 0xC0C0C0;
constexpr std::uint32_t kCaptionText = 0xFFFFFF;
constexpr std::uint32_t kMenuBackground = 0xFFFFFF;
constexpr std::uint32_t kText = 0x000000;
constexpr std::uint32_t kGreyText = 0x808080;

// A picture above all windows; `image` is opaque and `rect`'s size.
struct Overlay {
    std::string name;  // what `pixel` says it is: "menu", "dialog N", "color"
    Rect rect;         // screen coordinates
    Image image;
};

// A caption bar of `size` in the active or inactive colour with `title`
// in white, left-aligned.
Image captionBar(Size size, const std::string& title, bool active);

// The popup menu's rectangle: its top-left corner at `at`, moved left and
// up as far as needed to keep it on the screen.
Rect menuRect(const MenuTemplate& menu, Point at, Size screen);
// The menu's items, each an opaque box with its text (the mnemonic
// underlined, a submenu marked with an arrow), separators as lines.
Overlay menuOverlay(const MenuTemplate& menu, Point at, Size screen);

// A dialog box: frame and active caption as for windows, grey client, push
// buttons (the default one with a thicker border), static texts and icons.
Overlay dialogOverlay(const DialogView& view, const std::string& name);

// The colour dialog at `outer` (its client at `client`), with the swatches
// and the selection.
Overlay colorOverlay(const ColorDialogModel& model, const Rect& outer, const Rect& client);

}  // namespace plat::headless
