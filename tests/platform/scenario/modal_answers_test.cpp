// Modal UI on the headless desktop as the scenario driver answers it: popup
// menus answered by command number or mnemonics, the colour dialog's
// answers, and dialog boxes fed by the scenario's input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../headless/modal_fixtures.h"
#include "headless/composite.h"
#include "headless/headless_desktop.h"
#include "scenario/driver.h"
#include "scenario/scenario_errors.h"
#include "scripted_run.h"
#include "windows.h"

using namespace plat;
using namespace plat::headless;
using namespace plat::scenario;

namespace {

using Type = Event::Type;

using headless_test::command;
using headless_test::contextMenu;
using headless_test::programRequest;
using headless_test::testDialog;
using scenario_test::lines;
using scenario_test::ScriptedRun;

struct Outcome {
    std::vector<std::string> out;
    int result = -1;
    std::string error;  // the scenario error, if one was thrown
    int errorLine = -1;
};

// Shows `menu` on a desktop driven by `steps` and gathers what it returned, printed or threw. A
// ScenarioError is caught before the captured output is fetched, so a failing run still ends its
// capture. gtest allows one stdout capture at a time, and a capture left open would abort the next
// test that starts one.
Outcome runMenu(const std::string& steps, const MenuTemplate& menu, Point at = {30, 40}) {
    ScriptedRun r(steps);
    Outcome o;
    ::testing::internal::CaptureStdout();
    try {
        o.result = r.desktop.popupMenu(nullptr, menu, at);
    } catch (const ScenarioError& e) {
        o.error = e.what();
        o.errorLine = e.line();
    }
    o.out = lines(::testing::internal::GetCapturedStdout());
    return o;
}

// The point differs from runMenu's default, so the x and y in the output must come from the call.
// Items are joined by `|`, a lone `-` is a separator, and a trailing `>` marks an item that opens
// a submenu. Each submenu gets its own line, titled with the path that leads to it, as in `Colors
// (&C)>&More`.
TEST(HeadlessMenu, PrintsItsItemsAndSubmenus) {
    Outcome o = runMenu("answer menu none\n", contextMenu(), {12, 34});
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.out, (std::vector<std::string>{
                         "menu owner=0 x=12 y=34 items=\"Clear (&L)|Colors (&C)>|About...(&A)|-|Exit      (&X)\"",
                         "submenu \"Colors (&C)\" items=\"Iris (&I)|Pupil (&P)|&More>|Closed Eyes (&C)\"",
                         "submenu \"Colors (&C)>&More\" items=\"&Deep\"",
                         "answered 0",
                     }));
}

// A number finds its item at any depth, while mnemonics walk down one level per letter: `C P`
// opens Colors with C and picks Pupil there, command 6. In `c c` the same letter means Colors on
// the first level and Closed Eyes on the second. `none` and `0` both dismiss the menu and return
// 0.
TEST(HeadlessMenu, AnswersChooseItems) {
    struct Case {
        const char* step;
        int chosen;
    } cases[] = {
        {"answer menu 2", 2},         {"answer menu 6", 6},          // a submenu's item by its number
        {"answer menu 9", 9},         {"answer menu \"C P\"", 6},    // by mnemonics, one a level
        {"answer menu c c", 8},       {"answer menu \"c m d\"", 9},  // case does not matter
        {"answer menu X", 4},         {"answer menu none", 0},
        {"answer menu 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Outcome o = runMenu(std::string(c.step) + "\n", contextMenu());
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.result, c.chosen);
        // The answer is printed after the menu and submenu lines, so it is the last line of the
        // run.
        EXPECT_EQ(o.out.back(), "answered " + std::to_string(c.chosen));
    }
}

// Each case must throw instead of returning a command that a user could not have picked. The last
// three cases leave the menu without a menu answer: `print` runs while the menu is open, but
// `move` and an answer meant for the colour dialog are errors at their own line.
TEST(HeadlessMenu, AnswersTheUserCannotGiveAreErrors) {
    // Both items have the mnemonic A, so the letter alone cannot decide between commands 1 and 2.
    MenuTemplate twins;
    twins.items = {command("&Apple", 1), command("&Avocado", 2)};
    struct Case {
        std::string steps;
        MenuTemplate menu;
        int line;
        const char* message;
    } cases[] = {
        {"answer menu 3\n", contextMenu(), 1, "answer menu: the menu has no item with command 3"},
        {"answer menu C\n", contextMenu(), 1, "'Colors (&C)' opens a submenu; it is not a command"},
        {"answer menu \"C M\"\n", contextMenu(), 1, "'&More' opens a submenu"},
        {"answer menu \"L P\"\n", contextMenu(), 1, "'Clear (&L)' is a command; it has no submenu for 'P'"},
        {"answer menu Q\n", contextMenu(), 1, "the menu has no item with the mnemonic 'Q'"},
        {"answer menu \"C Z\"\n", contextMenu(), 1, "submenu 'Colors (&C)' has no item with the mnemonic 'Z'"},
        {"answer menu a\n", twins, 1, "the menu has 2 items with the mnemonic 'A'"},
        {"print x\nmove 1 1\n", contextMenu(), 2, "unanswered menu (the next step is 'move')"},
        {"answer color cancel\n", contextMenu(), 1, "unanswered menu (the next step is 'answer')"},
        {"", contextMenu(), 0, "unanswered menu (the scenario ended)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Outcome o = runMenu(c.steps, c.menu);
        // The table holds parts of messages, so the text is searched for rather than compared; the
        // `<<` shows the full message on failure.
        EXPECT_NE(o.error.find(c.message), std::string::npos) << o.error;
        EXPECT_EQ(o.errorLine, c.line);
    }
}

// The same pixel is probed on both sides of the answer. The first `pixel` runs while popupMenu
// waits, and the second is left for the desktop's next event call.
TEST(HeadlessMenu, AScreenshotShowsTheMenuAtItsPoint) {
    ScriptedRun r("pixel 50 60\nanswer menu none\npixel 50 60\n");
    ::testing::internal::CaptureStdout();
    r.desktop.popupMenu(nullptr, contextMenu(), {50, 60});
    std::vector<std::string> out = lines(::testing::internal::GetCapturedStdout());
    // Five lines are expected before `out` is indexed: one for the menu, two for its submenus, the
    // first pixel and the answer. That puts the pixel at index 3.
    ASSERT_GE(out.size(), 5u);
    EXPECT_EQ(out[3], "pixel 50 60 000000 menu");  // the outline's corner, while it is open
    // Once answered, the menu is gone.
    Event e;
    // Asks for an event without waiting, and there is none. The capture has already ended, so
    // whatever the second `pixel` step prints is not in `out`, and the check below reads the
    // composed screen instead.
    EXPECT_FALSE(r.desktop.nextEvent(e, false));
    EXPECT_EQ(r.desktop.composite().at({50, 60}).source, ScreenPixel::Source::Desktop);
}

struct ColorOutcome {
    std::vector<std::string> out;
    bool ok = false;
    // 0xDEAD is a marker for "nothing was chosen". It stays when chooseColor throws, because the
    // result is copied after the call returns.
    COLORREF result = 0xDEAD;
    std::string error;
};

// `req` is taken by value, so a test can pass the same request to several runs without one run's
// result reaching the next.
ColorOutcome runColor(const std::string& steps, ColorRequest req = programRequest()) {
    ScriptedRun r(steps);
    ColorOutcome o;
    // Marks the result before the call, so that a cancelled dialog which wrote to it anyway would
    // show up as a changed value.
    req.result = 0xDEAD;
    ::testing::internal::CaptureStdout();
    try {
        o.ok = r.desktop.chooseColor(nullptr, req);
        o.result = req.result;
    } catch (const ScenarioError& e) {
        o.error = e.what();
    }
    o.out = lines(::testing::internal::GetCapturedStdout());
    return o;
}

// Colours print as RRGGBB, although a COLORREF keeps red in its low byte. The sixteen custom
// colours follow the initial one in index order, counted from 0.
TEST(HeadlessColorDialog, PrintsTheRequest) {
    ColorOutcome o = runColor("answer color cancel\n");
    ASSERT_EQ(o.out.size(), 2u);
    EXPECT_EQ(o.out[0],
              "color owner=0 initial=000000 custom=000000,FF0000,00FF00,FFFF00,0000FF,FF00FF,00FFFF,FFFFFF,"
              "008080,800000,008000,800080,000080,808000,808080,C0C0C0");
    EXPECT_EQ(o.out[1], "answered cancel");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.result, 0xDEADu);  // untouched
}

// Covers the ways to answer: a colour by value, a swatch by grid and index, keys, and cancel.
// Indexes start at 0, so `custom 9` is the tenth entry of the printed list, 800000, which is
// RGB(128, 0, 0). The key cases start from black at basic 47: Left goes to 46, Up goes back a row
// of 8 (47 to 39 to 31), and Right crosses the row's end from 31 to 32.
TEST(HeadlessColorDialog, Answers) {
    struct Case {
        const char* step;
        bool ok;
        COLORREF result;
    } cases[] = {
        {"answer color FF0000", true, RGB(255, 0, 0)},
        {"answer color 808000", true, RGB(128, 128, 0)},      // basic and custom: the same colour
        {"answer color C0C0C0", true, RGB(192, 192, 192)},
        {"answer color basic 13", true, RGB(0, 0, 255)},
        {"answer color custom 9", true, RGB(128, 0, 0)},
        {"answer color key Enter", true, RGB(0, 0, 0)},       // black, as it started
        {"answer color key Left Enter", true, RGB(255, 0, 255)},
        {"answer color key down ENTER", true, RGB(255, 255, 255)},  // custom 7 below basic 47
        {"answer color key Up Up Right Enter", true, RGB(64, 0, 0)},  // 39, 31, then 32
        {"answer color key Right Esc", false, 0xDEAD},
        {"answer color cancel", false, 0xDEAD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ColorOutcome o = runColor(std::string(c.step) + "\n");
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.ok, c.ok);
        // For Esc and cancel the expected value is runColor's marker, which shows that the
        // request's result was left alone.
        EXPECT_EQ(o.result, c.result);
    }
}

// The initial colour is in neither grid, so no swatch is selected at first. Enter then returns the
// initial colour unchanged, and the first arrow key selects swatch 0 instead of moving on from it
// to 1.
TEST(HeadlessColorDialog, KeysWithoutAnInitialSelection) {
    ColorRequest req = programRequest();
    req.initial = RGB(0x12, 0x34, 0x56);
    EXPECT_EQ(runColor("answer color key Enter\n", req).result, RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(runColor("answer color key Right Enter\n", req).result, RGB(255, 128, 128));  // swatch 0
}

// 123456 is accepted as an initial colour in the test above but not as an answer, since no swatch
// could be clicked to give it. The other two runs leave the dialog unanswered, once at a step that
// cannot answer it and once at the end of the steps.
TEST(HeadlessColorDialog, AColourInNeitherGridIsAnError) {
    ColorOutcome o = runColor("answer color 123456\n");
    EXPECT_NE(o.error.find("answer color: 123456 is neither a basic nor a custom colour"), std::string::npos) << o.error;
    EXPECT_NE(runColor("move 1 1\n").error.find("unanswered colour dialog (the next step is 'move')"), std::string::npos);
    EXPECT_NE(runColor("").error.find("unanswered colour dialog (the scenario ended)"), std::string::npos);
}

// Runs `steps` with the test dialog open and returns the commands USER
// would take from the desktop, in order, until the steps run out.
struct DialogRun {
    std::vector<unsigned> commands;
    std::vector<Type> types;
    std::vector<std::string> out;
    std::string error;
    int errorLine = -1;
};

// Opens the dialog without a program behind it and plays the part of the event loop. Nothing
// closes the dialog here, so running out of steps normally surfaces as a ScenarioError;
// ScenarioEnd is caught as a quiet finish with `error` left empty. ScriptedRun is built before the
// capture starts, so a throw from its constructor leaves no capture open.
DialogRun runDialog(const std::string& steps) {
    ScriptedRun r(steps);
    DialogRun d;
    ::testing::internal::CaptureStdout();
    r.desktop.dialogOpened(testDialog());
    try {
        // The loop is meant to be left by an exception. The bound of 100 turns a desktop that
        // keeps returning into a failed check instead of a hang.
        for (int guard = 0; guard < 100; ++guard) {
            Event e;
            if (!r.desktop.nextEvent(e, true)) continue;
            d.types.push_back(e.type);
            if (e.type == Type::DialogCommand) {
                EXPECT_EQ(e.hwnd, testDialog().hwnd);
                d.commands.push_back(e.command);
            }
        }
    } catch (const ScenarioError& e) {
        d.error = e.what();
        d.errorLine = e.line();
    } catch (const ScenarioEnd&) {
    }
    d.out = lines(::testing::internal::GetCapturedStdout());
    return d;
}

// Clicks are in screen coordinates, while button rectangles are relative to the client area at
// (100, 100). OK at 10,10,60,30 therefore covers x 110 to 159 and y 110 to 129, Help starts at x
// 170, and x 165 falls in the gap. A button's command needs press and release on the same button;
// where the pointer went in between does not matter.
TEST(HeadlessDialog, TheUsersInputBecomesCommandsForTheDialog) {
    struct Case {
        const char* steps;
        std::vector<unsigned> commands;
    } cases[] = {
        {"key Enter\n", {IDOK}},
        {"key Esc\n", {IDCANCEL}},
        {"key Space\nkey a\n", {}},  // other keys reach nothing
        {"sys close\n", {IDCANCEL}},
        {"answer dialog close\n", {IDCANCEL}},
        {"answer dialog button IDOK\n", {IDOK}},
        {"answer dialog button 9\n", {9}},
        {"click left 115 115\n", {IDOK}},   // on OK
        {"click left 171 111\n", {9}},      // on Help
        {"click left 165 115\n", {}},       // between the buttons
        {"click left 150 150\n", {}},       // on the static text
        {"click right 115 115\n", {}},      // not the left button
        {"press left 115 115\nrelease left 171 111\n", {}},  // pressed on one, released on the other
        {"press left 115 115\nmove 200 150\nrelease left 119 119\n", {IDOK}},  // back on it
        {"dblclick left 115 115\n", {IDOK, IDOK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        DialogRun d = runDialog(c.steps);
        EXPECT_EQ(d.commands, c.commands);
        // Nothing here ends the dialog, so the run ends with it open.
        EXPECT_EQ(d.error, "unanswered dialog \"Test\" (the scenario ended)");
    }
}

// Esc yields a DialogCommand in place of a Key event, but its release still arrives as KeyRelease.
// The command does not close the dialog by itself: dialogClosed does, and it prints the last line.
// The 2 in the output is IDCANCEL.
TEST(HeadlessDialog, OpenCommandAndCloseArePrinted) {
    ScriptedRun r("key Esc\n");
    ::testing::internal::CaptureStdout();
    r.desktop.dialogOpened(testDialog());
    Event e = r.take();
    EXPECT_EQ(e.type, Type::DialogCommand);
    EXPECT_EQ(r.take().type, Type::KeyRelease);
    r.desktop.dialogClosed(testDialog().hwnd);
    std::vector<std::string> out = lines(::testing::internal::GetCapturedStdout());
    EXPECT_EQ(out, (std::vector<std::string>{"dialog 1 opened owner=0 caption=\"Test\"", "dialog 1 command 2",
                                             "dialog 1 closed"}));
    EXPECT_TRUE(r.desktop.dialogs().empty());
}

// The dialog is opened and closed before any step runs, so Enter must arrive as a plain key and
// not as IDOK for a dialog that is gone.
TEST(HeadlessDialog, AfterItClosesKeysAreKeysAgain) {
    ScriptedRun r("print a\nkey Enter\n");
    ::testing::internal::CaptureStdout();
    r.desktop.dialogOpened(testDialog());
    r.desktop.dialogClosed(testDialog().hwnd);
    Event e = r.take();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(e.type, Type::Key);
    EXPECT_EQ(e.key, VK_RETURN);
}

TEST(HeadlessDialog, UnansweredOrWrongAnswersAreErrors) {
    struct Case {
        const char* steps;
        int line;
        const char* message;
    } cases[] = {
        {"key Esc\n", 0, "unanswered dialog \"Test\" (the scenario ended)"},
        {"print x\nend\n", 2, "unanswered dialog \"Test\" (the next step is 'end')"},
        {"answer dialog button 5\n", 1, "answer dialog: the dialog has no push button 5"},
        {"answer dialog button -1\n", 1, "is not an id"},
        {"answer menu 2\n", 1, "answer: no menu is showing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        // `d` is declared outside the try block so the handler can fill it when runDialog throws
        // and returns nothing. The syntax error for button -1 takes that way.
        DialogRun d;
        try {
            d = runDialog(c.steps);
        } catch (const ScenarioSyntaxError& e) {
            d.error = e.what();
            d.errorLine = e.line();
        }
        EXPECT_NE(d.error.find(c.message), std::string::npos) << d.error;
        EXPECT_EQ(d.errorLine, c.line);
    }
    // With no dialog open, a dialog answer is an error too.
    ScriptedRun r("answer dialog close\n");
    try {
        Event e;
        r.desktop.nextEvent(e, true);
        // Without this line a call that returned normally would pass the test unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const ScenarioError& e) {
        EXPECT_EQ(std::string(e.what()), "answer: no dialog is showing");
    }
}

// The outer rectangle follows from the client area 100,100,300,200 with a border of 4 and a
// caption of 18: left is 100 - 4 = 96, top is 100 - 4 - 18 = 78, and right and bottom each gain 4.
// Control rectangles stay relative to the client area.
TEST(HeadlessDialog, DumpListsTheDialogAndItsControls) {
    DialogRun d = runDialog("dump\nkey Enter\n");
    std::vector<std::string> want = {
        "dialog 1 \"Test\" owner=0 style=90C800C0 font=\"system\",10 outer=96,78,304,204 client=100,100,300,200",
        "control defpushbutton id=1 text=\"OK\" rect=10,10,60,30 default",
        "control pushbutton id=9 text=\"&Help\" rect=70,10,120,30",
        "control ltext id=-1 text=\"Hello\" rect=10,50,190,60",
    };
    ASSERT_GE(d.out.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(d.out.begin() + 1, d.out.begin() + 5), want);
}

}  // namespace
