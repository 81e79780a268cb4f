// Modal UI on the virtual desktop: each is printed, and answered by the
// scenario's next `answer` step.
#include <stdexcept>

#include "headless/headless_desktop.h"
#include "headless/report.h"
#include "res/resources.h"

namespace plat::headless {

namespace {

std::string rgbText(COLORREF c) { return hex(((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu), 6); }

}  // namespace

const Step& HeadlessDesktop::answer(AnswerKind kind, const char* what) {
    if (!script_) throw std::logic_error("the headless desktop has no script");
    return script_->awaitAnswer(kind, what);
}

int HeadlessDesktop::messageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
    emitLine("messagebox owner=" + std::to_string(numberOf(owner)) + " caption=" + quotedText(caption) +
             " text=" + quotedText(text) + " flags=0x" + hex(flags, 4));
    const Step& a = answer(AnswerKind::MessageBox, "message box");
    emitLine("answered " + std::to_string(a.answer));
    return a.answer;
}

void HeadlessDesktop::beep(UINT type) { emitLine("beep " + std::to_string(type)); }

int HeadlessDesktop::popupMenu(HWND owner, const MenuTemplate&, Point screen) {
    emitLine("menu owner=" + std::to_string(numberOf(owner)) + " x=" + std::to_string(screen.x) +
             " y=" + std::to_string(screen.y));
    const Step& a = answer(AnswerKind::Menu, "menu");
    emitLine("answered " + std::to_string(a.answer));
    return a.answer;
}

bool HeadlessDesktop::chooseColor(HWND owner, ColorRequest& request) {
    emitLine("color owner=" + std::to_string(numberOf(owner)) +
             " initial=" + (request.initialValid ? rgbText(request.initial) : std::string("none")));
    const Step& a = answer(AnswerKind::Color, "colour dialog");
    if (a.cancelled) {
        emitLine("answered cancel");
        return false;
    }
    request.result = a.color;
    emitLine("answered " + rgbText(a.color));
    return true;
}

}  // namespace plat::headless
