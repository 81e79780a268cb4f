// Modal UI on the virtual desktop. Message boxes, popup menus and the
// colour dialog show while the driver gives the user's answer; dialog
// boxes stay open while the driver's input reaches them (Enter, Esc,
// their close box, clicks on their push buttons, a pressed button) until
// their procedure ends them.
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "backend/window_view.h"
#include "headless/headless_desktop.h"
#include "windows.h"

namespace plat::headless {

namespace {

// Plain and default push buttons both count. The other control kinds are skipped by buttonAt and
// pressDialogButton, so a click on them never becomes a command.
bool isPushButton(const DialogControlView& c) {
    auto kind = static_cast<DialogControl::Kind>(c.kind);
    return kind == DialogControl::Kind::PushButton || kind == DialogControl::Kind::DefPushButton;
}

}  // namespace

// For calls that cannot go on without an answer. Code that merely notifies tests driver_ itself
// and carries on without one.
DesktopDriver& HeadlessDesktop::driver() {
    if (!driver_) throw std::logic_error("the headless desktop has no driver");
    return *driver_;
}

int HeadlessDesktop::messageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
    return driver().messageBox(numberOf(owner), text, caption, flags);
}

void HeadlessDesktop::beep(UINT type) {
    if (driver_) driver_->beep(type);
}

// menu_ is set before the driver is asked, so the menu counts as open for as long as the answer
// takes. The closer clears it on every way out, including the exception driver() throws.
int HeadlessDesktop::popupMenu(HWND owner, const MenuTemplate& menu, Point screen) {
    menu_ = OpenMenu{menu, screen};
    struct Closer {
        std::optional<OpenMenu>& menu;
        ~Closer() { menu.reset(); }
    } closer{menu_};
    return driver().popupMenu(numberOf(owner), menu, screen);
}

bool HeadlessDesktop::chooseColor(HWND owner, ColorRequest& request) {
    // The client at the owner's client area's top-left corner (the screen's
    // without an owner), kept on the screen.
    Size clientSize = color_layout::clientSize();
    FrameExtents f = frameFor(WS_CAPTION, 0);
    Point origin = numberOf(owner) ? user::view(owner).client.topLeft() : Point{0, 0};
    Rect outer = Rect::fromSize({origin.x - f.left, origin.y - f.top},
                                {clientSize.width + f.left + f.right, clientSize.height + f.top + f.bottom});
    // Shifts the frame just enough to fit. With a screen 1024 wide and a frame 300 wide at left
    // 900, min gives 724 and dx is -176. A frame wider than the screen makes min negative, so max
    // puts its left edge at 0.
    int dx = std::max(0, std::min(outer.left, screen_.width - outer.width())) - outer.left;
    int dy = std::max(0, std::min(outer.top, screen_.height - outer.height())) - outer.top;
    outer = outer.translated(dx, dy);
    // Taken from the moved frame, because the shift may have carried the client away from origin.
    Rect client = Rect::fromSize({outer.left + f.left, outer.top + f.top}, clientSize);
    colorDialog_ = OpenColorDialog{ColorDialogModel(request), outer, client};
    struct Closer {
        std::optional<OpenColorDialog>& dialog;
        ~Closer() { dialog.reset(); }
    } closer{colorDialog_};

    if (!driver().chooseColor(numberOf(owner), colorDialog_->model)) return false;
    // Read from the same model the driver was given, before the closer destroys it. When the
    // driver declines, request.result is not written here.
    request.result = colorDialog_->model.current();
    return true;
}

void HeadlessDesktop::dialogOpened(const DialogView& view) {
    // The count never goes down, so numbers are not reused: if dialog 2 closes, the next one is 3.
    dialogs_.push_back(OpenDialog{view, ++dialogsOpened_});
    // A press begun in the dialog below must not be completed by a release in this one, where a
    // button may have the same id.
    buttonPressed_ = false;
    if (driver_) driver_->dialogOpened(dialogsOpened_, numberOf(view.owner), view);
}

// Finds the dialog by window, wherever it is in the stack. For an unknown window nothing is erased
// or reported, but a half-finished click is still forgotten.
void HeadlessDesktop::dialogClosed(HWND hwnd) {
    for (auto it = dialogs_.begin(); it != dialogs_.end(); ++it)
        if (it->view.hwnd == hwnd) {
            // Copied out first, since erase invalidates the iterator. For the same reason the loop
            // has to stop afterwards.
            int number = it->number;
            dialogs_.erase(it);
            if (driver_) driver_->dialogClosed(number);
            break;
        }
    buttonPressed_ = false;
}

// Control rectangles are relative to the dialog's client: with the client at (100, 80), a button
// at (10, 20) is tested at (110, 100). The result points into dialogs_ and holds only until that
// vector changes.
const DialogControlView* HeadlessDesktop::buttonAt(Point screen) const {
    if (dialogs_.empty()) return nullptr;
    const DialogView& v = dialogs_.back().view;
    for (const DialogControlView& c : v.controls)
        if (isPushButton(c) && c.rect.translated(v.client.left, v.client.top).contains(screen)) return &c;
    return nullptr;
}

// Called by nextEvent, which has made sure a dialog is open and has already moved pointer_ to
// where the event happened. Key releases and other unhandled events pass through unchanged.
Event HeadlessDesktop::dialogInput(const Event& e) {
    const OpenDialog& top = dialogs_.back();
    // Builds the event that replaces the user's input, keeping its time and position, and tells
    // the driver which command the dialog got.
    auto command = [&](unsigned id) {
        Event c;
        c.type = Event::Type::DialogCommand;
        c.hwnd = top.view.hwnd;
        c.command = id;
        c.time = e.time;
        c.screen = e.screen;
        if (driver_) driver_->dialogCommand(top.number, id);
        return c;
    };
    switch (e.type) {
        case Event::Type::Key:
            if (e.key == VK_RETURN) return command(IDOK);
            if (e.key == VK_ESCAPE) return command(IDCANCEL);
            break;
        case Event::Type::Close: return command(IDCANCEL);
        case Event::Type::ButtonPress:
            if (e.button == MouseButton::Left) {
                const DialogControlView* b = buttonAt(pointer_);
                buttonPressed_ = b != nullptr;
                // The id is remembered rather than the control's address, so the release can look
                // the button up afresh.
                pressedButton_ = b ? b->id : 0;
            }
            break;
        case Event::Type::ButtonRelease:
            if (e.button == MouseButton::Left && buttonPressed_) {
                buttonPressed_ = false;
                const DialogControlView* b = buttonAt(pointer_);
                // A click counts only if the release lands on the button that was pressed. Sliding
                // off it before letting go gives no command.
                if (b && b->id == pressedButton_) return command(static_cast<unsigned>(b->id));
            }
            break;
        case Event::Type::DialogCommand:  // a button pressed or the close box clicked
            if (driver_) driver_->dialogCommand(top.number, e.command);
            break;
        default: break;
    }
    return e;
}

// Needs an open dialog; both callers check. The driver hears of the command when dialogInput
// handles the event, not now.
void HeadlessDesktop::queueDialogCommand(unsigned command) {
    Pending p = next(Event::Type::DialogCommand, kInputSpacing);
    p.event.hwnd = dialogs_.back().view.hwnd;
    p.event.command = command;
    queue_.push_back(p);
}

// True means the press was queued, behind any input already waiting.
bool HeadlessDesktop::pressDialogButton(int id) {
    if (dialogs_.empty()) return false;
    for (const DialogControlView& c : dialogs_.back().view.controls)
        if (isPushButton(c) && c.id == id) {
            queueDialogCommand(static_cast<unsigned>(c.id));
            return true;
        }
    return false;
}

bool HeadlessDesktop::closeDialog() {
    if (dialogs_.empty()) return false;
    queueDialogCommand(IDCANCEL);
    return true;
}

}  // namespace plat::headless
