// The scenario's side of modal UI: each message box, popup menu and colour
// dialog the desktop shows is printed and answered by the scenario's next
// `answer` step; dialog boxes are printed as they open, get commands and
// close, and an `answer dialog` step presses a button of the one on top.
#include <string>
#include <vector>

#include "headless/menu_text.h"
#include "scenario/driver.h"
#include "scenario/report.h"
#include "scenario/scenario_errors.h"
#include "windows.h"

namespace plat::scenario {

namespace {

using headless::ColorDialogModel;

// Swaps the red and blue bytes to get the RRGGBB order that scenarios are written in: 0x0080FF
// prints as FF8000, which readColor reads back to the same value.
std::string rgbText(COLORREF c) { return hex(((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu), 6); }

// Prints each submenu's items, depth first, as `submenu "PATH" items="..."`.
void printSubmenus(const std::vector<MenuItem>& items, const std::string& path) {
    // A popup "&File" that holds a popup "&New" prints a line for "&File" and then one for
    // "&File>&New". The texts go into the path unaltered, markers included.
    for (const MenuItem& item : items) {
        if (!item.popup) continue;
        std::string here = path.empty() ? item.text : path + ">" + item.text;
        emitLine("submenu " + quotedText(here) + " items=" + quotedText(headless::menuItemsText(item.items)));
        printSubmenus(item.items, here);
    }
}

// Selects on the dialog what the answer says; false when it cancels.
bool answerColor(const Step& a, ColorDialogModel& model) {
    // Works on the model directly, so that chooseColor can afterwards read the result from
    // dialog.current().
    switch (a.form) {
        case AnswerForm::Cancel: return false;
        case AnswerForm::Color: {
            // The answer must be a colour the dialog offers; a negative index means that no cell
            // has it.
            int s = model.find(a.color);
            if (s < 0)
                throw ScenarioError(a.line, "answer color: " + rgbText(a.color) +
                                                " is neither a basic nor a custom colour of the dialog");
            model.select(s);
            return true;
        }
        case AnswerForm::Basic: model.select(a.answer); return true;
        // The custom colours follow the basic ones in the model's numbering, so custom 0 is index
        // kBasicColorCount.
        case AnswerForm::Custom: model.select(headless::kBasicColorCount + a.answer); return true;
        case AnswerForm::Keys:
            // readColorKeys made sure that the list ends with Enter or Esc. Enter accepts what the
            // arrows reached; Esc cancels, though the arrows before it have already been applied
            // to the model.
            for (int vk : a.keys) {
                if (vk == VK_RETURN) break;
                if (vk == VK_ESCAPE) return false;
                model.key(vk);
            }
            return true;
        default: throw ScenarioError(a.line, "answer color: not an answer for the colour dialog");
    }
}

}  // namespace

// The box is printed before its answer is looked for, so the output shows it even when the
// scenario has none and awaitAnswer throws. Observation steps that come before the answer run
// while the box is still up.
int ScenarioDriver::messageBox(int owner, const std::string& text, const std::string& caption, UINT flags) {
    emitLine("messagebox owner=" + std::to_string(owner) + " caption=" + quotedText(caption) +
             " text=" + quotedText(text) + " flags=0x" + hex(flags, 4));
    const Step& a = awaitAnswer(AnswerKind::MessageBox, "message box");
    emitLine("answered " + std::to_string(a.answer));
    return a.answer;
}

void ScenarioDriver::beep(UINT type) { emitLine("beep " + std::to_string(type)); }

// Returns the id of the chosen item, or 0 when the menu is dismissed without a choice.
int ScenarioDriver::popupMenu(int owner, const MenuTemplate& menu, Point at) {
    emitLine("menu owner=" + std::to_string(owner) + " x=" + std::to_string(at.x) + " y=" + std::to_string(at.y) +
             " items=" + quotedText(headless::menuItemsText(menu.items)));
    printSubmenus(menu.items, "");
    const Step& a = awaitAnswer(AnswerKind::Menu, "menu");
    int chosen = 0;
    // `answer menu none` and `answer menu 0` both skip the lookup and leave 0. A path or any other
    // number has to lead to an item of this menu, or the scenario stops with an error at the
    // answer's line.
    if (a.form == AnswerForm::Path || (a.form == AnswerForm::Value && a.answer != 0)) {
        headless::MenuChoice c = a.form == AnswerForm::Path
                                     ? headless::findMenuPath(menu.items, a.text)
                                     : headless::findMenuCommand(menu.items, static_cast<UINT>(a.answer));
        if (!c.item) throw ScenarioError(a.line, "answer menu: " + c.error);
        chosen = static_cast<int>(c.item->id);
    }
    emitLine("answered " + std::to_string(chosen));
    return chosen;
}

// On true the chosen colour is left in `dialog`; the return value tells only whether the user
// accepted.
bool ScenarioDriver::chooseColor(int owner, ColorDialogModel& dialog) {
    const ColorRequest& request = dialog.request();
    std::string custom;
    for (int i = 0; i < headless::kCustomColorCount; ++i) custom += (i ? "," : "") + rgbText(request.custom[i]);
    // The initial colour is printed as "none" when the request marks it as not valid.
    emitLine("color owner=" + std::to_string(owner) +
             " initial=" + (request.initialValid ? rgbText(request.initial) : std::string("none")) +
             " custom=" + custom);
    const Step& a = awaitAnswer(AnswerKind::Color, "colour dialog");
    if (!answerColor(a, dialog)) {
        emitLine("answered cancel");
        return false;
    }
    emitLine("answered " + rgbText(dialog.current()));
    return true;
}

// This and the next two functions only print and take no scenario step. Unlike a message box, a
// dialog does not wait here for its answer: runUntilInput comes to the `answer dialog` step in its
// turn. The number ties the lines of one dialog together.
void ScenarioDriver::dialogOpened(int number, int owner, const DialogView& view) {
    emitLine("dialog " + std::to_string(number) + " opened owner=" + std::to_string(owner) +
             " caption=" + quotedText(view.caption));
}

void ScenarioDriver::dialogCommand(int number, unsigned id) {
    emitLine("dialog " + std::to_string(number) + " command " + std::to_string(id));
}

void ScenarioDriver::dialogClosed(int number) { emitLine("dialog " + std::to_string(number) + " closed"); }

// Called from runUntilInput. The check for an open dialog comes first because both actions below
// need one to work on.
void ScenarioDriver::answerDialog(const Step& step) {
    if (desktop_.dialogs().empty()) throw ScenarioError(step.line, "answer: no dialog is showing");
    if (step.form == AnswerForm::Close) {
        desktop_.closeDialog();
        return;
    }
    // A false result means that the id matches no push button, which is reported as a mistake in
    // the scenario rather than passed over.
    if (!desktop_.pressDialogButton(step.answer))
        throw ScenarioError(step.line, "answer dialog: the dialog has no push button " + std::to_string(step.answer));
}

}  // namespace plat::scenario
