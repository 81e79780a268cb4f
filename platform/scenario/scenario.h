// A scenario file, parsed: the desktop's setup and the steps that drive the
// program. The format is described in docs/scenarios.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "geometry/geometry.h"
#include "headless/monitor_screen.h"
#include "headless/sys_action.h"

namespace plat::scenario {

using headless::screenOf;
using headless::SysAction;

enum class StepKind {
    // input
    Move,       // point
    Press,      // button, [point]
    Release,    // button, [point]
    Click,      // button, point
    DblClick,   // button, point
    Drag,       // button, point, to, count (motion events)
    Key,        // key (a VK_ code)
    Sys,        // sysCommand
    Resize,     // size
    Relayout,   // monitors: the desktop's new set of monitors
    // time
    Wait,       // count (milliseconds)
    // answers to modal UI
    Answer,     // answerKind, form and what the form needs
    // looking at the desktop
    Screenshot, // text (the file name)
    Pixel,      // point
    Dump,
    Stats,
    Print,      // text
    End,
};

enum class AnswerKind { MessageBox, Menu, Color, Dialog };

// How an answer step answers.
enum class AnswerForm {
    Value,   // message box: `answer`; menu: the command `answer` (0: nothing); dialog: push button `answer`
    None,    // menu: nothing chosen
    Path,    // menu: mnemonic letters in `text`, one a level, upper case
    Color,   // colour dialog: the swatch of `color`, then OK
    Basic,   // colour dialog: basic swatch `answer`, then OK
    Custom,  // colour dialog: custom swatch `answer`, then OK
    Keys,    // colour dialog: the keys in `keys`, the last Enter or Esc
    Cancel,  // colour dialog: Cancel
    Close,   // dialog: its close box
};

struct Step {
    StepKind kind = StepKind::End;
    int line = 0;  // in the scenario file, from 1
    MouseButton button = MouseButton::Left;
    bool hasPoint = false;
    Point point;
    Point to;
    Size size;
    int count = 0;
    int key = 0;
    SysAction sys = SysAction::Close;
    AnswerKind answerKind = AnswerKind::MessageBox;
    AnswerForm form = AnswerForm::Value;
    int answer = 0;             // message box answer, menu command, swatch, dialog button
    COLORREF color = 0;         // colour answer
    bool cancelled = false;     // colour answer "cancel"
    std::vector<int> keys;      // colour answer by keys (VK codes)
    std::vector<Monitor> monitors;
    std::string text;
};

// A step that only looks (and may therefore run while modal UI is showing
// or after the program has exited).
bool isObservation(StepKind kind);
// The step's name as written in a scenario ("move", "answer", ...).
const char* stepName(StepKind kind);

struct SetupFile {
    std::string name;
    std::vector<std::string> lines;
};

// The largest virtual screen, each way: 8192 x 8192 is a 256 MB picture
// (and as much again for a screenshot), bigger than any real screen yet.
constexpr int kMaxScreenSide = 8192;

struct Scenario {
    Size screen{1024, 768};      // with monitors: their bounding box
    std::vector<Monitor> monitors;  // empty: one monitor that shows the whole screen
    int border = 4;
    int caption = 18;
    int showCommand = 1;  // SW_SHOWNORMAL
    bool lock = false;
    std::vector<SetupFile> files;
    std::vector<Step> steps;  // run steps, in order; an `end` step is the last if present
};

// Parses a whole scenario. Throws ScenarioSyntaxError with the line of the
// first problem.
Scenario parseScenario(const std::string& text);

// Splits one line into words: blanks separate, "double quotes" group, and
// '#' outside quotes starts a comment. Throws std::invalid_argument for an
// unterminated quote.
std::vector<std::string> splitWords(const std::string& line);

}  // namespace plat::scenario
