// The step verbs: setup steps, input, time, answers and looking.
#include "scenario/verbs.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace plat::scenario {

namespace {

// A screen line after a monitors line is an error, but the other order is accepted, and the
// monitors then replace the size given here.
void readScreen(Parser& p, const Verb&) {
    if (!p.scenario().monitors.empty()) p.fail("screen: the monitors set the screen already");
    p.scenario().screen = {p.number(1, 1, kMaxScreenSide, "width"), p.number(2, 1, kMaxScreenSide, "height")};
    // The parser keeps its own copy of the current screen; without this call, later points would
    // still be checked against the default size.
    p.setScreen(p.scenario().screen);
}

// The screen size is derived from the monitors, so the two always agree. A second monitors line
// replaces the first.
void readMonitors(Parser& p, const Verb& verb) {
    Scenario& s = p.scenario();
    s.monitors = p.monitorList(verb.usage);
    s.screen = screenOf(s.monitors);
    p.setScreen(s.screen);
}

// Unlike monitors, this is a run step: the scenario's starting screen stays as it was, and only
// the points on later lines are checked against the new layout.
void readRelayout(Parser& p, const Verb& verb) {
    std::vector<Monitor> list = p.monitorList(verb.usage);
    // Has to come before the next line, which moves the list away.
    p.setScreen(screenOf(list));
    p.add(StepKind::Relayout).monitors = std::move(list);
}

void readFrame(Parser& p, const Verb&) {
    p.scenario().border = p.number(1, 0, 100, "border");
    p.scenario().caption = p.number(2, 0, 100, "caption");
}

// Consumes the lines that follow as well, up to the block's `end`, so parsing resumes after them.
void readFile(Parser& p, const Verb&) { p.fileBlock(p.word(1)); }

void readShow(Parser& p, const Verb&) { p.scenario().showCommand = p.number(1, 0, 11, "show command"); }

// Just sets a flag; the headless main reads it and starts the lock holder before the program runs.
void readLock(Parser& p, const Verb&) { p.scenario().lock = true; }

void readMove(Parser& p, const Verb&) {
    Point at = p.point(1);
    Step& st = p.add(StepKind::Move);
    st.point = at;
    st.hasPoint = true;
}

// press and release: BUTTON [X Y].
void readButtonStep(Parser& p, const Verb& verb, StepKind kind) {
    // The verb table can only state a range of one to three arguments, so two, an X without its Y,
    // must be refused here.
    if (p.argCount() == 2) p.usageError(verb.usage);
    MouseButton b = p.button(1);
    Point at;
    if (p.argCount() == 3) at = p.point(2);
    Step& st = p.add(kind);
    st.button = b;
    // Without coordinates the point keeps its default value, so whoever runs the step must look at
    // hasPoint before using it.
    st.hasPoint = p.argCount() == 3;
    st.point = at;
}

void readPress(Parser& p, const Verb& verb) { readButtonStep(p, verb, StepKind::Press); }
void readRelease(Parser& p, const Verb& verb) { readButtonStep(p, verb, StepKind::Release); }

// click and dblclick: BUTTON X Y.
void readClickStep(Parser& p, StepKind kind) {
    // The verb table demands all three arguments, so the point is always present here, unlike in
    // press and release.
    MouseButton b = p.button(1);
    Point at = p.point(2);
    Step& st = p.add(kind);
    st.button = b;
    st.point = at;
    st.hasPoint = true;
}

void readClick(Parser& p, const Verb&) { readClickStep(p, StepKind::Click); }
void readDblClick(Parser& p, const Verb&) { readClickStep(p, StepKind::DblClick); }

// Both ends must lie on the current screen. "drag left 10 10 50 10" has five arguments and gets 4
// motion events; a sixth argument sets the number itself.
void readDrag(Parser& p, const Verb&) {
    MouseButton b = p.button(1);
    Point from = p.point(2);
    Point to = p.point(4);
    int steps = p.argCount() == 6 ? p.number(6, 1, 10000, "steps") : 4;
    Step& st = p.add(StepKind::Drag);
    st.button = b;
    st.point = from;
    st.hasPoint = true;
    st.to = to;
    st.count = steps;
}

void readWait(Parser& p, const Verb&) {
    // The upper limit is 24 hours in milliseconds: 24 x 60 x 60 x 1000.
    int ms = p.number(1, 0, 86400000, "milliseconds");
    p.add(StepKind::Wait).count = ms;
}

void readKey(Parser& p, const Verb&) {
    int vk = p.key(1);
    p.add(StepKind::Key).key = vk;
}

void readSys(Parser& p, const Verb&) {
    struct Named {
        const char* name;
        SysAction action;
    };
    static constexpr Named kActions[] = {{"minimize", SysAction::Minimize},
                                         {"maximize", SysAction::Maximize},
                                         {"restore", SysAction::Restore},
                                         {"close", SysAction::Close}};
    // Lowered before the search, so the names in the table must be lower case.
    std::string a = lower(p.word(1));
    for (const Named& n : kActions)
        if (a == n.name) {
            p.add(StepKind::Sys).sys = n.action;
            return;
        }
    p.fail("unknown sys command '" + p.word(1) + "' (minimize, maximize, restore or close)");
}

void readResize(Parser& p, const Verb&) {
    // A size of zero is allowed here, while the screen step needs at least 1. Braces evaluate left
    // to right, so a bad width is reported before a bad height.
    Size sz{p.number(1, 0, 32767, "width"), p.number(2, 0, 32767, "height")};
    p.add(StepKind::Resize).size = sz;
}

// Works through a second table, one entry for each kind of answer. The verb's own minimum of two
// arguments guarantees that word 1 exists before it is looked up.
void readAnswer(Parser& p, const Verb&) {
    const AnswerVerb* answer = findAnswerVerb(lower(p.word(1)));
    if (!answer) p.fail("unknown answer '" + p.word(1) + "' (" + answerVerbNames() + ")");
    // The counts in the answer table include the word that names the kind, because expectArgs
    // counts everything after `answer`.
    p.expectArgs(answer->minArgs, answer->maxArgs, answer->usage);
    Step& st = p.add(StepKind::Answer);
    st.answerKind = answer->kind;
    // The reader fills in the step through a reference into the steps vector, so it must not add a
    // step of its own.
    answer->read(p, st, answer->usage);
}

void readScreenshot(Parser& p, const Verb&) {
    const std::string& f = p.word(1);
    // Needs more than four characters, so a bare ".png" is refused. The ending is compared in
    // lower case but the name is kept as typed: "Shot.PNG" passes and stays "Shot.PNG".
    std::string ext = f.size() > 4 ? lower(f.substr(f.size() - 4)) : std::string();
    if (f.find('/') != std::string::npos || (ext != ".png" && ext != ".ppm"))
        p.fail("screenshot file '" + f + "' must be a plain file name ending in .png or .ppm");
    p.add(StepKind::Screenshot).text = f;
}

void readPixel(Parser& p, const Verb&) {
    // Checked while parsing, so a pixel off the screen is a syntax error and stops the scenario
    // before the program starts.
    Point at = p.point(1);
    Step& st = p.add(StepKind::Pixel);
    st.point = at;
    st.hasPoint = true;
}

void readDump(Parser& p, const Verb&) { p.add(StepKind::Dump); }
void readStats(Parser& p, const Verb&) { p.add(StepKind::Stats); }

void readPrint(Parser& p, const Verb&) {
    std::string text;
    // Words are joined by one space each, so runs of blanks survive only inside quotes: print a
    // "b  c" gives "a b  c". With no arguments the text is empty.
    for (std::size_t i = 1; i <= p.argCount(); ++i) text += (i > 1 ? " " : "") + p.word(i);
    p.add(StepKind::Print).text = text;
}

// Adding this step is what makes the parser stop reading, so text after it is not checked.
void readEnd(Parser& p, const Verb&) { p.add(StepKind::End); }

constexpr bool kSetup = true;
constexpr bool kRun = false;

// Each entry holds the name, the usage text, the least and most arguments (not counting the verb),
// whether it is a setup step, and its handler. The minimum must cover every word the handler reads
// without checking argCount(): drag reads words 1 to 5 unconditionally, so its minimum is 5. Names
// must be in lower case, since the parser lowers the word before it searches.
constexpr Verb kVerbs[] = {
    // setup
    {"screen", "screen W H", 2, 2, kSetup, readScreen},
    {"monitors", "monitors WxH+X+Y[*] [work WxH+X+Y] ... (* marks the primary monitor)", 1, kAnyCount, kSetup,
     readMonitors},
    {"frame", "frame BORDER CAPTION", 2, 2, kSetup, readFrame},
    {"file", "file NAME ... end", 1, 1, kSetup, readFile},
    {"show", "show N", 1, 1, kSetup, readShow},
    {"lock", "lock", 0, 0, kSetup, readLock},
    // input
    {"move", "move X Y", 2, 2, kRun, readMove},
    {"press", "press BUTTON [X Y]", 1, 3, kRun, readPress},
    {"release", "release BUTTON [X Y]", 1, 3, kRun, readRelease},
    {"click", "click BUTTON X Y", 3, 3, kRun, readClick},
    {"dblclick", "dblclick BUTTON X Y", 3, 3, kRun, readDblClick},
    {"drag", "drag BUTTON X1 Y1 X2 Y2 [STEPS]", 5, 6, kRun, readDrag},
    {"key", "key NAME", 1, 1, kRun, readKey},
    {"sys", "sys minimize|maximize|restore|close", 1, 1, kRun, readSys},
    {"resize", "resize W H", 2, 2, kRun, readResize},
    {"relayout", "relayout WxH+X+Y[*] [work WxH+X+Y] ... (* marks the primary monitor)", 1, kAnyCount, kRun,
     readRelayout},
    // time
    {"wait", "wait MS", 1, 1, kRun, readWait},
    // answers to modal UI
    {"answer", "answer messagebox ID | answer menu ... | answer color ... | answer dialog ...", 2, kAnyCount, kRun,
     readAnswer},
    // looking at the desktop
    {"screenshot", "screenshot FILE", 1, 1, kRun, readScreenshot},
    {"pixel", "pixel X Y", 2, 2, kRun, readPixel},
    {"dump", "dump", 0, 0, kRun, readDump},
    {"stats", "stats", 0, 0, kRun, readStats},
    {"print", "print TEXT ...", 0, kAnyCount, kRun, readPrint},
    {"end", "end", 0, 0, kRun, readEnd},
};

}  // namespace

// The pointer refers to the constant table and stays valid for the whole run. An unknown name
// gives null, which the caller must turn into an error.
const Verb* findVerb(const std::string& name) {
    auto it = std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const Verb& v) { return name == v.name; });
    return it == std::end(kVerbs) ? nullptr : &*it;
}

}  // namespace plat::scenario
