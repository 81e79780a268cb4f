// The headless desktop driven by scenario steps, without any window: the
// events the steps make and the state they carry, the clock, and modal UI
// answered (or not) by the next steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "headless/headless_desktop.h"
#include "res/resources.h"
#include "scenario/driver.h"
#include "scenario/scenario_errors.h"
#include "scripted_run.h"
#include "windows.h"

using namespace plat;
using namespace plat::headless;
using namespace plat::scenario;

namespace {

using Type = Event::Type;

using scenario_test::lines;
using scenario_test::ScriptedRun;

// Drives the headless desktop with short scenarios and checks the events, the pointer and button
// state, the clock and the printed lines. Steps run on demand: asking for an event, or opening
// modal UI, makes the desktop work through the script until it has what it needs. State follows
// the events as they are taken, not as they are queued. Running out of steps throws ScenarioEnd,
// and a step that cannot apply throws ScenarioError with its line. Expected times count from this
// start value.
constexpr std::uint32_t kStart = HeadlessDesktop::kStartTime;

TEST(HeadlessDesktop, PointerAndButtonsFollowTheEventsTaken) {
    ScriptedRun r("click left 10 20\n");
    EXPECT_EQ(r.desktop.cursorPos(), (Point{0, 0}));
    // Setting up the run executes no step, so the pointer and the clock stay put until the first
    // event is taken.
    EXPECT_EQ(r.desktop.now(), kStart);

    Event motion = r.take();
    EXPECT_EQ(motion.type, Type::Motion);
    EXPECT_EQ(motion.screen, (Point{10, 20}));
    EXPECT_EQ(motion.hwnd, nullptr);  // no window there
    EXPECT_EQ(r.desktop.cursorPos(), (Point{10, 20}));
    EXPECT_FALSE(r.desktop.buttonDown(MouseButton::Left));  // the press is queued, not taken

    Event press = r.take();
    EXPECT_EQ(press.type, Type::ButtonPress);
    EXPECT_EQ(press.button, MouseButton::Left);
    EXPECT_EQ(press.screen, (Point{10, 20}));
    EXPECT_TRUE(r.desktop.buttonDown(MouseButton::Left));
    EXPECT_FALSE(r.desktop.buttonDown(MouseButton::Right));

    Event release = r.take();
    EXPECT_EQ(release.type, Type::ButtonRelease);
    EXPECT_FALSE(r.desktop.buttonDown(MouseButton::Left));

    // Each event is stamped 10 ms after the one before it, and taking it moves the clock to that
    // stamp.
    EXPECT_EQ(motion.time, kStart + 10);
    EXPECT_EQ(press.time, kStart + 20);
    EXPECT_EQ(release.time, kStart + 30);
    EXPECT_EQ(r.desktop.now(), release.time);
    EXPECT_THROW(r.take(), ScenarioEnd);
}

TEST(HeadlessDesktop, NoWaitMeansNoSteps) {
    ScriptedRun r("move 1 1\n");
    Event e;
    // Without leave to wait, the call returns false and leaves the step unrun, so the motion is
    // still there for the next take.
    EXPECT_FALSE(r.desktop.nextEvent(e, false));
    EXPECT_EQ(r.take().type, Type::Motion);
}

TEST(HeadlessDesktop, DoubleClickPressesAre100msApart) {
    ScriptedRun r("dblclick right 5 5\n");
    std::vector<Event> presses;
    std::vector<Type> types;
    for (int i = 0; i < 5; ++i) {
        Event e = r.take();
        types.push_back(e.type);
        if (e.type == Type::ButtonPress) presses.push_back(e);
    }
    EXPECT_EQ(types, (std::vector<Type>{Type::Motion, Type::ButtonPress, Type::ButtonRelease, Type::ButtonPress,
                                        Type::ButtonRelease}));
    ASSERT_EQ(presses.size(), 2u);
    // At the usual 10 ms per event the presses would be only 20 ms apart, with the release between
    // them. The step widens the gap itself.
    EXPECT_EQ(presses[1].time - presses[0].time, 100u);
    EXPECT_EQ(presses[1].button, MouseButton::Right);
}

TEST(HeadlessDesktop, DragPressesMovesInStepsAndReleases) {
    ScriptedRun r("drag left 0 0 100 40\n");
    Event press = r.take();  // the pointer is at 0,0 already: no motion first
    EXPECT_EQ(press.type, Type::ButtonPress);
    // The way from 0,0 to 100,40 is cut into four equal moves of 25,10, and the last one lands on
    // the end point before the release.
    const Point path[] = {{25, 10}, {50, 20}, {75, 30}, {100, 40}};
    for (Point p : path) {
        Event m = r.take();
        EXPECT_EQ(m.type, Type::Motion);
        EXPECT_EQ(m.screen, p);
        EXPECT_TRUE(r.desktop.buttonDown(MouseButton::Left));
    }
    Event release = r.take();
    EXPECT_EQ(release.type, Type::ButtonRelease);
    EXPECT_EQ(release.screen, (Point{100, 40}));
    EXPECT_FALSE(r.desktop.buttonDown(MouseButton::Left));
}

TEST(HeadlessDesktop, KeysPressAndRelease) {
    ScriptedRun r("key Enter\nkey z\n");
    std::vector<std::pair<Type, int>> got;
    for (int i = 0; i < 4; ++i) {
        Event e = r.take();
        got.emplace_back(e.type, e.key);
    }
    // A letter key is reported by its virtual key code, which is the upper case letter, so z gives
    // 'Z'.
    EXPECT_EQ(got, (std::vector<std::pair<Type, int>>{
                       {Type::Key, VK_RETURN}, {Type::KeyRelease, VK_RETURN}, {Type::Key, 'Z'}, {Type::KeyRelease, 'Z'}}));
}

TEST(HeadlessDesktop, WaitMovesTheClockAndReturnsWithoutAnEvent) {
    ScriptedRun r("wait 250\nmove 3 3\n");
    Event e;
    // Even a waiting call may return false: a wait step ends it with no event, and the caller has
    // to ask again.
    EXPECT_FALSE(r.desktop.nextEvent(e, true));
    EXPECT_EQ(r.desktop.now(), kStart + 250);
    // The motion adds its own 10 ms to the 250 waited.
    EXPECT_EQ(r.take().time, kStart + 260);
}

TEST(HeadlessDesktop, EndStopsTheRunAndLaterStepsNeverRun) {
    ScriptedRun r("move 1 1\nend\nmove 2 2\n");
    r.take();
    EXPECT_THROW(r.take(), ScenarioEnd);
}

TEST(HeadlessDesktop, AGrabTakesEveryPointerEvent) {
    ScriptedRun r("move 5 5\nkey a\nclick left 6 6\n");
    // No window stands behind this handle; it is only carried in the events and compared.
    HWND grabber = reinterpret_cast<HWND>(std::uintptr_t{0x4242});
    r.desktop.grabPointer(grabber);
    EXPECT_EQ(r.take().hwnd, grabber);  // motion
    EXPECT_EQ(r.take().hwnd, nullptr);  // key: the active window, none
    r.take();                           // key release
    EXPECT_EQ(r.take().hwnd, grabber);  // motion to 6,6
    r.desktop.releasePointer();
    // The click queued this press along with its motion, while the grab still held. That it has no
    // window shows the target is chosen when an event is taken.
    EXPECT_EQ(r.take().hwnd, nullptr);  // press: nothing under the pointer
}

struct ErrorCase {
    const char* text;
    int line;
    const char* message;
};

// Runs the action, which sets the scenario going, and checks the ScenarioError it must throw. An
// action that returns normally is recorded as a failure without ending the caller's loop.
void expectError(ScriptedRun& r, const ErrorCase& c, const std::function<void()>& action) {
    try {
        action();
        ADD_FAILURE() << "no scenario error";
    } catch (const ScenarioError& e) {
        EXPECT_EQ(e.line(), c.line);
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    (void)r;
}

TEST(HeadlessDesktop, StepsThatMakeNoSenseAreErrors) {
    const ErrorCase cases[] = {
        {"print a\nanswer messagebox IDOK\n", 2, "answer: no message box is showing"},
        {"answer color cancel\n", 1, "no colour dialog is showing"},
        {"sys close\n", 1, "sys: the program has no window"},
        {"resize 100 100\n", 1, "resize: the program has no window"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedRun r(c.text);
        expectError(r, c, [&] { r.take(); });
    }
}

TEST(HeadlessDesktop, MessageBoxIsPrintedAndAnsweredByTheNextAnswerStep) {
    ScriptedRun r("print before\nstats\nanswer messagebox IDYES\nmove 1 1\n");
    ::testing::internal::CaptureStdout();
    // The call works through the script itself: print and stats run while the box is open, and the
    // answer step supplies the return value.
    int answer = r.desktop.messageBox(nullptr, "Say \"yes\"\nplease", "Caption", MB_YESNO | MB_ICONSTOP);
    std::vector<std::string> out = lines(::testing::internal::GetCapturedStdout());
    EXPECT_EQ(answer, IDYES);
    ASSERT_EQ(out.size(), 4u);
    // Quotes and the line break are escaped to keep the box on one output line. The flags are
    // MB_YESNO, 0x04, joined with MB_ICONSTOP, 0x10.
    EXPECT_EQ(out[0], "messagebox owner=0 caption=\"Caption\" text=\"Say \\\"yes\\\"\\nplease\" flags=0x0014");
    EXPECT_EQ(out[1], "print before");
    // Finding the text at position 0 is a prefix test, which leaves the figures after it
    // unchecked.
    EXPECT_EQ(out[2].rfind("stats paints=", 0), 0u);
    EXPECT_EQ(out[3], "answered 6");
    EXPECT_EQ(r.take().type, Type::Motion);  // the run goes on after the answer
}

TEST(HeadlessDesktop, AnUnansweredMessageBoxIsAnErrorNotAHang) {
    const ErrorCase cases[] = {
        {"move 1 1\n", 1, "unanswered message box (the next step is 'move')"},
        {"print x\nwait 10\n", 2, "unanswered message box (the next step is 'wait')"},
        {"answer menu 3\n", 1, "unanswered message box (the next step is 'answer')"},
        {"end\n", 1, "unanswered message box (the next step is 'end')"},
        {"", 0, "unanswered message box (the scenario ended)"},
        {"dump\n", 0, "unanswered message box (the scenario ended)"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedRun r(c.text);
        ::testing::internal::CaptureStdout();
        expectError(r, c, [&] { r.desktop.messageBox(nullptr, "t", "c", MB_OK); });
        ::testing::internal::GetCapturedStdout();
    }
}

TEST(HeadlessDesktop, MenuColourAndBeep) {
    // The three modal calls below use up these answers in order, one each.
    ScriptedRun r("answer menu 5\nanswer color 102030\nanswer color cancel\n");
    ::testing::internal::CaptureStdout();
    MenuTemplate menu;
    MenuItem item;
    item.text = "&Five";
    item.id = 5;
    menu.items.push_back(item);
    EXPECT_EQ(r.desktop.popupMenu(nullptr, menu, {30, 40}), 5);
    ColorRequest request;
    // RGB keeps red in the lowest byte, but the desktop prints and reads colours as RRGGBB, so
    // this appears as ABCDEF.
    request.initial = RGB(0xAB, 0xCD, 0xEF);
    request.initialValid = true;
    request.custom[3] = RGB(0x10, 0x20, 0x30);
    EXPECT_TRUE(r.desktop.chooseColor(nullptr, request));
    EXPECT_EQ(request.result, RGB(0x10, 0x20, 0x30));
    ColorRequest second;
    // A marker value: cancelling must return false and leave the result as it was.
    second.result = 77;
    EXPECT_FALSE(r.desktop.chooseColor(nullptr, second));
    EXPECT_EQ(second.result, 77u);
    r.desktop.beep(0);
    std::vector<std::string> out = lines(::testing::internal::GetCapturedStdout());
    // The part of the custom list after its fourth entry, shared by both colour lines. Entry 3,
    // counted from 0, is the one set above and so is spelt out separately.
    const std::string zeros = "000000,000000,000000,000000,000000,000000,000000,000000,000000,000000,000000,000000";
    EXPECT_EQ(out, (std::vector<std::string>{"menu owner=0 x=30 y=40 items=\"&Five\"", "answered 5",
                                             "color owner=0 initial=ABCDEF custom=000000,000000,000000,102030," + zeros,
                                             "answered 102030", "color owner=0 initial=none custom=000000,000000,000000,000000," + zeros,
                                             "answered cancel", "beep 0"}));
}

}  // namespace
