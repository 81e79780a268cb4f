/*
 * Draws the desktop's modal UI and title bars into images. Each overlay function makes a canvas
 * the size of the box's outer rectangle, draws in coordinates that start at its corner, and
 * returns the image with its screen rectangle and a name. Dialogs and the colour dialog share
 * drawDialogFrame and drawButton; item and button texts go through menuLabel first, so that
 * markers are neither shown nor measured.
 */
#include "headless/pictures.h"

#include <algorithm>

#include "headless/canvas.h"
#include "headless/desktop_pattern.h"
#include "headless/menu_text.h"

namespace plat::headless {

namespace {

// menuRect and menuOverlay must use the same heights, or the rows would not fit the picture.
constexpr int kMenuItemHeight = 14;
constexpr int kMenuSeparatorHeight = 7;
constexpr int kMenuTextLeft = 12;   // room for a check mark
constexpr int kMenuTextRight = 8;
constexpr int kMenuArrowRoom = 12;  // for a submenu's arrow
constexpr int kTextTop = 3;         // from an item's top to its text

// The top row of text centred in `height` rows (the body of a glyph is
// rows 0 to 6).
int centredTop(int top, int height) { return top + (height - 7) / 2; }

// The text is clipped to the face inside the border; a label wider than the button starts left of
// it and is cut at both ends.
void drawButton(Canvas& c, const Rect& r, const std::string& text, bool isDefault, bool enabled) {
    c.fill(r, kDialogFace);
    int edge = isDefault ? 2 : 1;
    c.frame(r, kText, edge);
    Rect face{r.left + edge, r.top + edge, r.right - edge, r.bottom - edge};
    if (!face.empty()) {
        c.fill({face.left, face.top, face.right, face.top + 1}, 0xFFFFFF);
        c.fill({face.left, face.top, face.left + 1, face.bottom}, 0xFFFFFF);
        // Drawn after the light edges, so the dark ones take the bottom-left and top-right
        // corners.
        c.fill({face.left, face.bottom - 1, face.right, face.bottom}, 0x808080);
        c.fill({face.right - 1, face.top, face.right, face.bottom}, 0x808080);
    }
    MenuLabel label = menuLabel(text);
    int x = r.left + (r.width() - font::textWidth(label.text)) / 2;
    c.text(x, centredTop(r.top, r.height()), label.text, enabled ? kText : kGreyText, face, label.underline);
}

// Frame, caption and client of a dialog whose outer rectangle is the whole
// canvas; `client` in canvas coordinates.
void drawDialogFrame(Canvas& c, const Rect& client, const std::string& caption) {
    c.frame(c.bounds(), kText);
    // The client's left offset is the border's width, so the bar fills the space between the
    // border and the client's top. With a border of 4 and a client top of 22 it is 18 high.
    int border = client.left;
    Rect bar{border, border, c.bounds().right - border, client.top};
    if (!bar.empty()) c.blit(captionBar(bar.size(), caption, true), bar.topLeft(), bar);
}

}  // namespace

Image captionBar(Size size, const std::string& title, bool active) {
    Canvas c(size, active ? kCaptionActive : kCaptionInactive);
    c.text(4, centredTop(0, size.height), title, kCaptionText, c.bounds());
    return c.take();
}

Rect menuRect(const MenuTemplate& menu, Point at, Size screen) {
    int textWidth = 0;
    // One row of frame above and one below: two commands and a separator make 2 + 14 + 14 + 7 =
    // 37.
    int height = 2;
    bool popups = false;
    for (const MenuItem& item : menu.items) {
        textWidth = std::max(textWidth, font::textWidth(menuLabel(item.text).text));
        height += item.separator ? kMenuSeparatorHeight : kMenuItemHeight;
        popups = popups || item.popup;
    }
    int width = 2 + kMenuTextLeft + textWidth + kMenuTextRight + (popups ? kMenuArrowRoom : 0);
    Point p = at;
    // Keeps the menu on the screen. At x 1000 on a 1024 wide screen, a 100 wide menu moves to 924;
    // one wider than the screen starts at 0 and runs off the right edge.
    p.x = std::max(0, std::min(p.x, screen.width - width));
    p.y = std::max(0, std::min(p.y, screen.height - height));
    return Rect::fromSize(p, {width, height});
}

Overlay menuOverlay(const MenuTemplate& menu, Point at, Size screen) {
    Overlay o;
    o.name = "menu";
    o.rect = menuRect(menu, at, screen);
    Canvas c(o.rect.size(), kMenuBackground);
    c.frame(c.bounds(), kText);
    int y = 1;
    for (const MenuItem& item : menu.items) {
        if (item.separator) {
            // A line one row high in the middle of the separator's seven rows, at y + 3.
            c.fill({2, y + kMenuSeparatorHeight / 2, c.bounds().right - 2, y + kMenuSeparatorHeight / 2 + 1}, kText);
            y += kMenuSeparatorHeight;
            continue;
        }
        Rect row{1, y, c.bounds().right - 1, y + kMenuItemHeight};
        MenuLabel label = menuLabel(item.text);
        c.text(1 + kMenuTextLeft, y + kTextTop, label.text, kText, row, label.underline);
        if (item.popup) {
            // A small arrow pointing right, 4 pixels wide and 7 high.
            int x = row.right - 8;
            int mid = y + kMenuItemHeight / 2;
            // Columns of 7, 5, 3 and 1 pixels, each centred on row mid.
            for (int i = 0; i < 4; ++i) c.fill({x + i, mid - 3 + i, x + i + 1, mid + 4 - i}, kText);
        }
        y += kMenuItemHeight;
    }
    o.image = c.take();
    return o;
}

Overlay dialogOverlay(const DialogView& view, const std::string& name) {
    Overlay o;
    o.name = name;
    o.rect = view.outer;
    Canvas c(view.outer.size(), kDialogFace);
    Rect client = view.client.translated(-view.outer.left, -view.outer.top);
    drawDialogFrame(c, client, view.caption);
    for (const DialogControlView& ctl : view.controls) {
        // Control rectangles count from the client's corner; what lies outside the client is cut
        // off.
        Rect r = ctl.rect.translated(client.left, client.top).intersected(client);
        using Kind = DialogControl::Kind;
        switch (static_cast<Kind>(ctl.kind)) {
            case Kind::PushButton:
            case Kind::DefPushButton: drawButton(c, r, ctl.text, ctl.isDefault, true); break;
            case Kind::LeftText:
            case Kind::CenterText:
            case Kind::RightText: {
                MenuLabel label = menuLabel(ctl.text);
                int width = font::textWidth(label.text);
                int x = static_cast<Kind>(ctl.kind) == Kind::LeftText     ? r.left
                        : static_cast<Kind>(ctl.kind) == Kind::CenterText ? r.left + (r.width() - width) / 2
                                                                          : r.right - width;
                c.text(x, r.top, label.text, kText, r, label.underline);
                break;
            }
            case Kind::Icon:
                if (ctl.icon) c.blit(ctl.icon->image, r.topLeft(), r);
                break;
        }
    }
    o.image = c.take();
    return o;
}

Overlay colorOverlay(const ColorDialogModel& model, const Rect& outer, const Rect& client) {
    namespace L = color_layout;
    Overlay o;
    o.name = "color";
    o.rect = outer;
    Canvas c(outer.size(), kDialogFace);
    Rect inner = client.translated(-outer.left, -outer.top);
    drawDialogFrame(c, inner, "Color");
    // Layout rectangles count from the client's corner; this moves them onto the canvas.
    auto at = [&](const Rect& r) { return r.translated(inner.left, inner.top); };
    Point basic = L::basicLabel();
    Point custom = L::customLabel();
    c.text(inner.left + basic.x, inner.top + basic.y, "Basic Colors:", kText, inner, 0);
    c.text(inner.left + custom.x, inner.top + custom.y, "Custom Colors:", kText, inner, 0);
    for (int s = 0; s < kSwatchCount; ++s) {
        Rect sw = at(L::swatch(s));
        COLORREF col = model.swatchColor(s);
        // COLORREF keeps red in its low byte, the canvas in its high one: 0x0080FF, with red 255
        // and green 128, becomes 0xFF8000.
        c.fill(sw, (GetRValue(col) << 16) | (GetGValue(col) << 8) | GetBValue(col));
        c.frame(sw, kText);
    }
    // A negative index means that nothing is selected. Drawn after the swatches, so that they
    // cannot cover the frame.
    if (model.selected() >= 0) c.frame(at(L::cell(model.selected())), kText, 2);
    // The label is grey when the request sets preventFullOpen.
    drawButton(c, at(L::defineButton()), "&Define Custom Colors >>", false, !model.request().preventFullOpen);
    drawButton(c, at(L::okButton()), "OK", true, true);
    drawButton(c, at(L::cancelButton()), "Cancel", false, true);
    o.image = c.take();
    return o;
}

}  // namespace plat::headless
