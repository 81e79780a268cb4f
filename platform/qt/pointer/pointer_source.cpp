/*
 * Ties X button numbers and the core protocol's mask bits to the program's three buttons.
 */
#include "qt/pointer/pointer_source.h"

namespace plat::qt {

// Leaves `b` unset when it returns false, so a caller must test the result before using it.
bool buttonOfDetail(std::uint32_t detail, MouseButton& b) {
    switch (detail) {
        case 1: b = MouseButton::Left; return true;
        case 2: b = MouseButton::Middle; return true;
        case 3: b = MouseButton::Right; return true;
        default: return false;  // wheel and extra buttons
    }
}

std::uint16_t maskOfButton(MouseButton b) {
    switch (b) {
        case MouseButton::Left: return XCB_BUTTON_MASK_1;
        case MouseButton::Middle: return XCB_BUTTON_MASK_2;
        case MouseButton::Right: return XCB_BUTTON_MASK_3;
    }
    return 0;
}

}  // namespace plat::qt
