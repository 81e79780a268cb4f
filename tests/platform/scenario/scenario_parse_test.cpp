// The scenario parser: what a good scenario becomes, and where a bad one is
// reported.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "scenario/scenario.h"
#include "scenario/scenario_errors.h"
#include "windows.h"

using namespace plat;
using namespace plat::scenario;

namespace {

// One text runs through the setup steps and most of the run steps, and the checks below go by
// position. Adding or removing a step in the text shifts every later index in `st` as well as the
// expected count.
TEST(ScenarioParse, SetupAndStepsWithTheirArguments) {
    Scenario s = parseScenario(
        "# a comment line\n"
        "screen 640 480\n"
        "frame 2 10   # trailing comment\n"
        "show 6\n"
        "lock\n"
        "file app.ini\n"
        "[APP]\n"
        "  X=5   # kept verbatim\n"
        "\n"
        "end\n"
        "\n"
        "move 10 20\n"
        "press right\n"
        "release middle 1 2\n"
        "dblclick left 3 4\n"
        "drag left 0 0 100 50\n"
        "drag right 0 0 10 10 7\n"
        "key Enter\n"
        "key q\n"
        "key 7\n"
        "sys maximize\n"
        "resize 300 200\n"
        "wait 250\n"
        "answer messagebox IDYES\n"
        "answer messagebox 2\n"
        "answer menu 5\n"
        "answer color 102030\n"
        "answer color cancel\n"
        "screenshot shot.PNG\n"
        "pixel 639 479\n"
        "print \"two  blanks\" and   more\n"
        "end\n"
        "this line is after the end and not read\n");
    EXPECT_EQ(s.screen, (Size{640, 480}));
    EXPECT_EQ(s.border, 2);
    EXPECT_EQ(s.caption, 10);
    EXPECT_EQ(s.showCommand, 6);
    EXPECT_TRUE(s.lock);
    ASSERT_EQ(s.files.size(), 1u);
    EXPECT_EQ(s.files[0].name, "app.ini");
    // Between `file` and its `end` the text is raw: leading blanks, a `#` and an empty line are
    // all kept, unlike in the steps around it.
    EXPECT_EQ(s.files[0].lines, (std::vector<std::string>{"[APP]", "  X=5   # kept verbatim", ""}));

    const std::vector<Step>& st = s.steps;
    // The first `end` closes the file block and is not a step. The second one ends the scenario
    // and is stored as the 21st step; the line after it is not parsed, or it would be an error.
    ASSERT_EQ(st.size(), 21u);
    EXPECT_EQ(st[0].kind, StepKind::Move);
    EXPECT_EQ(st[0].line, 12);
    EXPECT_EQ(st[0].point, (Point{10, 20}));
    EXPECT_EQ(st[1].kind, StepKind::Press);
    EXPECT_EQ(st[1].button, MouseButton::Right);
    // For press and release the point is optional, and `hasPoint` tells a missing point from one
    // at (0, 0).
    EXPECT_FALSE(st[1].hasPoint);
    EXPECT_EQ(st[2].kind, StepKind::Release);
    EXPECT_EQ(st[2].button, MouseButton::Middle);
    EXPECT_TRUE(st[2].hasPoint);
    EXPECT_EQ(st[2].point, (Point{1, 2}));
    EXPECT_EQ(st[3].kind, StepKind::DblClick);
    EXPECT_EQ(st[4].kind, StepKind::Drag);
    EXPECT_EQ(st[4].to, (Point{100, 50}));
    // A drag without a count gets 4; the next drag gives its own, 7. `wait` keeps its duration in
    // the same field.
    EXPECT_EQ(st[4].count, 4);
    EXPECT_EQ(st[5].count, 7);
    EXPECT_EQ(st[6].key, VK_RETURN);
    // A letter key is stored as its virtual key code, which is the upper-case letter, whatever
    // case the scenario used.
    EXPECT_EQ(st[7].key, 'Q');
    EXPECT_EQ(st[8].key, '7');
    EXPECT_EQ(st[9].sys, SysAction::Maximize);
    EXPECT_EQ(st[10].size, (Size{300, 200}));
    EXPECT_EQ(st[11].count, 250);
    EXPECT_EQ(st[12].answerKind, AnswerKind::MessageBox);
    EXPECT_EQ(st[12].answer, IDYES);
    // A number is taken as the button id itself, and 2 is IDCANCEL.
    EXPECT_EQ(st[13].answer, IDCANCEL);
    EXPECT_EQ(st[14].answerKind, AnswerKind::Menu);
    EXPECT_EQ(st[14].answer, 5);
    EXPECT_EQ(st[15].answerKind, AnswerKind::Color);
    // The text is RRGGBB, so 10 is red and 30 is blue, the reverse of the byte order inside a
    // COLORREF.
    EXPECT_EQ(st[15].color, RGB(0x10, 0x20, 0x30));
    EXPECT_FALSE(st[15].cancelled);
    EXPECT_TRUE(st[16].cancelled);
    EXPECT_EQ(st[17].text, "shot.PNG");
    // The last valid pixel of a 640 by 480 screen, since coordinates start at 0.
    EXPECT_EQ(st[18].point, (Point{639, 479}));
    // Blanks inside the quotes are kept, while the run of blanks between words becomes a single
    // one when the words are joined again.
    EXPECT_EQ(st[19].text, "two  blanks and more");
    EXPECT_EQ(st[20].kind, StepKind::End);
}

TEST(ScenarioParse, DefaultsWithoutSetup) {
    Scenario s = parseScenario("");
    EXPECT_EQ(s.screen, (Size{1024, 768}));
    EXPECT_EQ(s.border, 4);
    EXPECT_EQ(s.caption, 18);
    EXPECT_EQ(s.showCommand, 1);
    EXPECT_FALSE(s.lock);
    EXPECT_TRUE(s.steps.empty());
}

// A monitor is written as WxH+X+Y and stored as edges: 1280x690+1920+30 becomes 1920,30,3200,720.
// The screen is the box around all monitors, 1920 + 1280 = 3200 wide and as high as the taller
// one, which makes 3199 a valid column. A later `relayout` is kept as a step and does not alter
// `s.screen`.
TEST(ScenarioParse, MonitorsSetTheScreenAndMayChangeWhileTheProgramRuns) {
    Scenario s = parseScenario("monitors 1920x1080+0+0 1280x720+1920+0* work 1280x690+1920+30\n"
                               "move 3199 10\n"
                               "relayout 800x600+0+100\n");
    EXPECT_EQ(s.screen, (Size{3200, 1080}));
    ASSERT_EQ(s.monitors.size(), 2u);
    EXPECT_EQ(s.monitors[0].rect, (Rect{0, 0, 1920, 1080}));
    // Without a `work` part the work area is the whole monitor.
    EXPECT_EQ(s.monitors[0].work, s.monitors[0].rect);
    EXPECT_FALSE(s.monitors[0].primary);
    EXPECT_EQ(s.monitors[1].rect, (Rect{1920, 0, 3200, 720}));
    EXPECT_EQ(s.monitors[1].work, (Rect{1920, 30, 3200, 720}));
    EXPECT_TRUE(s.monitors[1].primary);
    ASSERT_EQ(s.steps.size(), 2u);
    ASSERT_EQ(s.steps[1].kind, StepKind::Relayout);
    ASSERT_EQ(s.steps[1].monitors.size(), 1u);
    EXPECT_EQ(s.steps[1].monitors[0].rect, (Rect{0, 100, 800, 700}));
    EXPECT_TRUE(s.steps[1].monitors[0].primary) << "the first one, when none is marked";
}

TEST(ScenarioParse, WordsQuotesAndComments) {
    // Quotes do not end a word: `"c d"e` is one word, `c de`.
    EXPECT_EQ(splitWords("  a\tb  \"c d\"e # f g"), (std::vector<std::string>{"a", "b", "c de"}));
    EXPECT_EQ(splitWords("print \"# not a comment\""), (std::vector<std::string>{"print", "# not a comment"}));
    // An unquoted `#` starts a comment even in the middle of a word.
    EXPECT_EQ(splitWords("x#y"), (std::vector<std::string>{"x"}));
    // Empty quotes give one empty word, not zero words.
    EXPECT_EQ(splitWords("\"\""), (std::vector<std::string>{""}));
    // splitWords sees a single line and has no number to report, so it throws a plain
    // invalid_argument. parseScenario reports the same mistake as a ScenarioSyntaxError with the
    // line.
    EXPECT_THROW(splitWords("print \"open"), std::invalid_argument);
}

struct BadCase {
    const char* text;
    int line;
    const char* message;  // a part of the message
};

TEST(ScenarioParse, ErrorsNameTheirLine) {
    const BadCase cases[] = {
        {"move 1 2\nfrobnicate\n", 2, "unknown step 'frobnicate'"},
        {"move 1\n", 1, "usage: move X Y"},
        {"move a 2\n", 1, "not a number"},
        {"move 1024 0\n", 1, "outside the 1024x768 screen"},
        {"screen 100 100\nmove 100 5\n", 2, "outside the 100x100 screen"},
        {"move -1 0\n", 1, "outside"},
        {"press sideways\n", 1, "unknown button"},
        {"press left 5\n", 1, "usage: press BUTTON [X Y]"},
        {"click left\n", 1, "usage: click BUTTON X Y"},
        {"drag left 0 0 5 5 0\n", 1, "out of range"},
        {"key F1\n", 1, "unknown key 'F1'"},
        {"sys explode\n", 1, "unknown sys command"},
        {"wait -5\n", 1, "out of range"},
        {"answer messagebox MAYBE\n", 1, "unknown message box answer"},
        {"answer color 12345\n", 1, "RRGGBB"},
        {"answer color 12345G\n", 1, "RRGGBB"},
        {"answer dialog 1\n", 1, "usage: answer dialog button ID | answer dialog close"},
        {"answer window 1\n", 1, "unknown answer 'window'"},
        {"screenshot shot.gif\n", 1, ".png or .ppm"},
        {"screenshot sub/shot.png\n", 1, "plain file name"},
        {"print \"unterminated\n", 1, "unterminated quote"},
        {"move 1 1\nscreen 10 10\n", 2, "setup step 'screen' after the first run step"},
        {"screen 8193 100\n", 1, "width 8193 is out of range (1 to 8192)"},
        {"screen 100 16384\n", 1, "height 16384 is out of range (1 to 8192)"},
        {"screen 0 100\n", 1, "out of range"},
        {"monitors 8000x100+0+0 500x100+8000+0\n", 1, "larger than 8192x8192"},
        {"\n\nfile a.ini\n[X]\n", 3, "no 'end' line"},
        {"file ../a.ini\nend\n", 1, "plain file name"},
        {"show 12\n", 1, "out of range"},
        {"lock now\n", 1, "usage: lock"},
        {"dump 1\n", 1, "usage: dump"},
        {"end now\n", 1, "usage: end"},
        {"monitors\n", 1, "usage: monitors"},
        {"monitors 100x100\n", 1, "is not WxH+X+Y"},
        {"monitors 100x100+0+0 50x50+-5+0\n", 1, "is not WxH+X+Y"},
        {"monitors 0x100+0+0\n", 1, "is not WxH+X+Y"},
        {"monitors work 10x10+0+0\n", 1, "usage: monitors"},
        {"monitors 100x100+0+0 work 100x90+0+20\n", 1, "not within its monitor"},
        {"monitors 100x100+0+0* 100x100+100+0*\n", 1, "more than one primary"},
        {"monitors 100x100+0+0\nscreen 10 10\n", 2, "the monitors set the screen"},
        {"monitors 100x100+0+0 50x50+100+0\nmove 150 0\n", 2, "outside the 150x100 screen"},
        {"monitors 100x100+0+0 50x50+100+0\nmove 120 20\nrelayout 100x100+0+0\nmove 120 20\n", 4,
         "outside the 100x100 screen"},
        {"move 1 1\nmonitors 100x100+0+0\n", 2, "setup step 'monitors' after the first run step"},
        {"relayout 100x100+0+0 work 1x1+200+0\n", 1, "not within its monitor"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseScenario(c.text);
            // Reached when the parser accepts the bad text, which would otherwise go unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const ScenarioSyntaxError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Message box answers work with or without the ID prefix: `ok` is IDOK just as `IdNo` is IDNO.
TEST(ScenarioParse, NamedKeysAndAnswersIgnoreCase) {
    Scenario s = parseScenario("key esc\nkey TAB\nkey Space\nkey left\nkey RIGHT\nkey Up\nkey down\n"
                               "answer messagebox ok\nanswer messagebox IdNo\nanswer messagebox retry\n");
    std::vector<int> keys;
    // The first seven steps are the keys, and the three answers follow at 7 to 9.
    for (int i = 0; i < 7; ++i) keys.push_back(s.steps[i].key);
    EXPECT_EQ(keys, (std::vector<int>{VK_ESCAPE, VK_TAB, VK_SPACE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}));
    EXPECT_EQ(s.steps[7].answer, IDOK);
    EXPECT_EQ(s.steps[8].answer, IDNO);
    EXPECT_EQ(s.steps[9].answer, IDRETRY);
}

}  // namespace
