// Modal UI on the virtual desktop. Message boxes, popup menus and the
// colour dialog are printed and answered by the scenario's next `answer`
// step; dialog boxes stay open while the scenario's input reaches them
// (Enter, Esc, their close box, clicks on their push buttons, `answer
// dialog`) until their procedure ends them.
#include <stdexcept>

#include "core/model_view.h"
#include "headless/headless_desktop.h"
#include "headless/menu_text.h"
#include "headless/report.h"
#include "headless/scenario_errors.h"
#include "res/resources.h"
#include "windows.h"

namespace plat::headless {

namespace {

std::string rgbText(COLORREF c) { return hex(((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu), 6); }

bool isPushButton(const DialogControlView& c) {
    auto kind = static_cast<DialogControl::Kind>(c.kind);
    return kind == DialogControl::Kind::PushButton || kind == DialogControl::Kind::DefPushButton;
}

// Prints each submenu's items, depth first, as `submenu "PATH" items="..."`.
void printSubmenus(const std::vector<MenuItem>& items, const std::string& path) {
    for (const MenuItem& item : items) {
        if (!item.popup) continue;
        std::string here = path.empty() ? item.text : path + ">" + item.text;
        emitLine("submenu " + quotedText(here) + " items=" + quotedText(menuItemsText(item.items)));
        printSubmenus(item.items, here);
    }
}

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

int HeadlessDesktop::popupMenu(HWND owner, const MenuTemplate& menu, Point screen) {
    emitLine("menu owner=" + std::to_string(numberOf(owner)) + " x=" + std::to_string(screen.x) +
             " y=" + std::to_string(screen.y) + " items=" + quotedText(menuItemsText(menu.items)));
    printSubmenus(menu.items, "");
    menu_ = OpenMenu{menu, screen};
    struct Closer {
        std::optional<OpenMenu>& menu;
        ~Closer() { menu.reset(); }
    } closer{menu_};
    const Step& a = answer(AnswerKind::Menu, "menu");
    int chosen = 0;
    if (a.form == AnswerForm::Path || (a.form == AnswerForm::Value && a.answer != 0)) {
        MenuChoice c = a.form == AnswerForm::Path ? findMenuPath(menu.items, a.text)
                                                  : findMenuCommand(menu.items, static_cast<UINT>(a.answer));
        if (!c.item) throw ScenarioError(a.line, "answer menu: " + c.error);
        chosen = static_cast<int>(c.item->id);
    }
    emitLine("answered " + std::to_string(chosen));
    return chosen;
}

bool HeadlessDesktop::chooseColor(HWND owner, ColorRequest& request) {
    std::string custom;
    for (int i = 0; i < kCustomColorCount; ++i) custom += (i ? "," : "") + rgbText(request.custom[i]);
    emitLine("color owner=" + std::to_string(numberOf(owner)) +
             " initial=" + (request.initialValid ? rgbText(request.initial) : std::string("none")) +
             " custom=" + custom);

    // The client at the owner's client area's top-left corner (the screen's
    // without an owner), kept on the screen.
    Size clientSize = color_layout::clientSize();
    FrameExtents f = frameFor(WS_CAPTION, 0);
    Point origin = numberOf(owner) ? user::view(owner).client.topLeft() : Point{0, 0};
    Rect outer = Rect::fromSize({origin.x - f.left, origin.y - f.top},
                                {clientSize.width + f.left + f.right, clientSize.height + f.top + f.bottom});
    int dx = std::max(0, std::min(outer.left, screen_.width - outer.width())) - outer.left;
    int dy = std::max(0, std::min(outer.top, screen_.height - outer.height())) - outer.top;
    outer = outer.translated(dx, dy);
    Rect client = Rect::fromSize({outer.left + f.left, outer.top + f.top}, clientSize);
    colorDialog_ = OpenColorDialog{ColorDialogModel(request), outer, client};
    struct Closer {
        std::optional<OpenColorDialog>& dialog;
        ~Closer() { dialog.reset(); }
    } closer{colorDialog_};

    const Step& a = answer(AnswerKind::Color, "colour dialog");
    ColorDialogModel& model = colorDialog_->model;
    bool ok = true;
    switch (a.form) {
        case AnswerForm::Cancel: ok = false; break;
        case AnswerForm::Color: {
            int s = model.find(a.color);
            if (s < 0)
                throw ScenarioError(a.line, "answer color: " + rgbText(a.color) +
                                                " is neither a basic nor a custom colour of the dialog");
            model.select(s);
            break;
        }
        case AnswerForm::Basic: model.select(a.answer); break;
        case AnswerForm::Custom: model.select(kBasicColorCount + a.answer); break;
        case AnswerForm::Keys:
            for (int vk : a.keys) {
                if (vk == VK_RETURN) break;
                if (vk == VK_ESCAPE) {
                    ok = false;
                    break;
                }
                model.key(vk);
            }
            break;
        default: throw ScenarioError(a.line, "answer color: not an answer for the colour dialog");
    }
    if (!ok) {
        emitLine("answered cancel");
        return false;
    }
    request.result = model.current();
    emitLine("answered " + rgbText(request.result));
    return true;
}

void HeadlessDesktop::dialogOpened(const DialogView& view) {
    dialogs_.push_back(OpenDialog{view, ++dialogsOpened_});
    buttonPressed_ = false;
    emitLine("dialog " + std::to_string(dialogsOpened_) + " opened owner=" + std::to_string(numberOf(view.owner)) +
             " caption=" + quotedText(view.caption));
}

void HeadlessDesktop::dialogClosed(HWND hwnd) {
    for (auto it = dialogs_.begin(); it != dialogs_.end(); ++it)
        if (it->view.hwnd == hwnd) {
            emitLine("dialog " + std::to_string(it->number) + " closed");
            dialogs_.erase(it);
            break;
        }
    buttonPressed_ = false;
}

const DialogControlView* HeadlessDesktop::buttonAt(Point screen) const {
    if (dialogs_.empty()) return nullptr;
    const DialogView& v = dialogs_.back().view;
    for (const DialogControlView& c : v.controls)
        if (isPushButton(c) && c.rect.translated(v.client.left, v.client.top).contains(screen)) return &c;
    return nullptr;
}

Event HeadlessDesktop::dialogInput(const Event& e) {
    const OpenDialog& top = dialogs_.back();
    auto command = [&](unsigned id) {
        Event c;
        c.type = Event::Type::DialogCommand;
        c.hwnd = top.view.hwnd;
        c.command = id;
        c.time = e.time;
        c.screen = e.screen;
        emitLine("dialog " + std::to_string(top.number) + " command " + std::to_string(id));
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
                pressedButton_ = b ? b->id : 0;
            }
            break;
        case Event::Type::ButtonRelease:
            if (e.button == MouseButton::Left && buttonPressed_) {
                buttonPressed_ = false;
                const DialogControlView* b = buttonAt(pointer_);
                if (b && b->id == pressedButton_) return command(static_cast<unsigned>(b->id));
            }
            break;
        case Event::Type::DialogCommand:  // from `answer dialog`
            emitLine("dialog " + std::to_string(top.number) + " command " + std::to_string(e.command));
            break;
        default: break;
    }
    return e;
}

void HeadlessDesktop::queueDialogCommand(unsigned command) {
    Pending p = next(Event::Type::DialogCommand, kInputSpacing);
    p.event.hwnd = dialogs_.back().view.hwnd;
    p.event.command = command;
    queue_.push_back(p);
}

bool HeadlessDesktop::answerDialog(const Step& step, std::string& error) {
    if (dialogs_.empty()) {
        error = "answer: no dialog is showing";
        return false;
    }
    if (step.form == AnswerForm::Close) {
        queueDialogCommand(IDCANCEL);
        return true;
    }
    for (const DialogControlView& c : dialogs_.back().view.controls)
        if (isPushButton(c) && c.id == step.answer) {
            queueDialogCommand(static_cast<unsigned>(c.id));
            return true;
        }
    error = "answer dialog: the dialog has no push button " + std::to_string(step.answer);
    return false;
}

}  // namespace plat::headless
