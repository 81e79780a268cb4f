// The desktop and its driver: modal UI shows while the driver answers,
// the answer reaches the program, and the desktop itself prints nothing.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "headless/desktop_driver.h"
#include "headless/headless_desktop.h"
#include "res/resources.h"
#include "windows.h"

using namespace plat;
using namespace plat::headless;

namespace {

// Records what it is told and answers as a user would; while each box
// shows it looks at the screen.
struct Recorder : DesktopDriver {
    // Only a reference is kept, so the desktop must outlive the recorder.
    explicit Recorder(HeadlessDesktop& d) : desktop(d) {}
    // Logs the request but supplies no input, which is why the waiting nextEvent in the test
    // returns false.
    void runUntilInput() override { calls.push_back("input"); }
    int messageBox(int owner, const std::string& text, const std::string& caption, UINT flags) override {
        calls.push_back("messagebox " + std::to_string(owner) + " " + caption + " " + text + " " +
                        std::to_string(flags));
        return IDNO;
    }
    void beep(UINT type) override { calls.push_back("beep " + std::to_string(type)); }
    int popupMenu(int owner, const MenuTemplate& menu, Point at) override {
        // Read during the call, because the menu is on screen only until this method returns; the
        // overlay name in the log proves that it was showing.
        ScreenPixel px = desktop.composite().at(at);
        calls.push_back("menu " + std::to_string(owner) + " " + std::to_string(menu.items.size()) + " " + px.overlay);
        return 7;
    }
    bool chooseColor(int owner, ColorDialogModel& dialog) override {
        // Logged before the selection below changes it, so the entry holds the state the dialog
        // opened with: -1 when the request has no initial colour.
        calls.push_back("color " + std::to_string(owner) + " " + std::to_string(dialog.selected()));
        // The choice travels through the model, while the return value only says that the dialog
        // was accepted. The desktop turns the selection into request.result, RGB(255, 0, 0) in the
        // test.
        dialog.select(8);  // red
        return true;
    }
    void dialogOpened(int number, int owner, const DialogView& view) override {
        calls.push_back("opened " + std::to_string(number) + " " + std::to_string(owner) + " " + view.caption);
    }
    void dialogCommand(int number, unsigned id) override {
        calls.push_back("command " + std::to_string(number) + " " + std::to_string(id));
    }
    void dialogClosed(int number) override { calls.push_back("closed " + std::to_string(number)); }

    HeadlessDesktop& desktop;
    std::vector<std::string> calls;
};

TEST(HeadlessDriver, ModalUIShowsWhileItAnswersAndTheDesktopPrintsNothing) {
    HeadlessDesktop d({400, 300});
    Recorder r(d);
    d.setDriver(&r);
    MenuTemplate menu;
    menu.items.resize(2);
    ColorRequest request;  // no initial colour: nothing selected
    DialogView dialog;
    // A made-up handle that serves only as an identity: the desktop maps it to dialog number 1,
    // the number the driver sees.
    dialog.hwnd = reinterpret_cast<HWND>(std::uintptr_t{0x40000});
    dialog.caption = "Box";

    ::testing::internal::CaptureStdout();
    // A null owner reaches the driver as window number 0.
    EXPECT_EQ(d.messageBox(nullptr, "text", "caption", MB_YESNO), IDNO);
    d.beep(MB_ICONHAND);
    EXPECT_EQ(d.popupMenu(nullptr, menu, {30, 40}), 7);
    EXPECT_TRUE(d.chooseColor(nullptr, request));
    EXPECT_EQ(request.result, RGB(255, 0, 0));
    d.dialogOpened(dialog);
    Event e;
    // Passing true asks for a wait, which makes the desktop call runUntilInput once.
    EXPECT_FALSE(d.nextEvent(e, true));  // the driver made no input
    // Closing goes through the event queue: the program receives a DialogCommand and then reports
    // the dialog closed itself, as the dialogClosed call below does.
    EXPECT_TRUE(d.closeDialog());
    // Passing false takes the queued event without turning to the driver, so the log holds a
    // single "input".
    ASSERT_TRUE(d.nextEvent(e, false));
    EXPECT_EQ(e.type, Event::Type::DialogCommand);
    d.dialogClosed(dialog.hwnd);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    // Compares order as well as content. In "command 1 2", 1 is the dialog's number and 2 is
    // IDCANCEL, the id that closeDialog sends.
    EXPECT_EQ(r.calls, (std::vector<std::string>{
                           "messagebox 0 caption text " + std::to_string(MB_YESNO),
                           "beep " + std::to_string(MB_ICONHAND),
                           "menu 0 2 menu",
                           "color 0 -1",
                           "opened 1 0 Box",
                           "input",
                           "command 1 2",
                           "closed 1",
                       }));
    // Once answered, nothing of them shows.
    EXPECT_EQ(d.composite().at({30, 40}).source, ScreenPixel::Source::Desktop);
}

// With no driver set there is nobody to answer, so each modal call throws instead of inventing a
// result.
TEST(HeadlessDriver, WithoutOneModalUIHasNoAnswer) {
    HeadlessDesktop d({400, 300});
    ColorRequest request;
    EXPECT_THROW(d.messageBox(nullptr, "text", "caption", MB_OK), std::logic_error);
    EXPECT_THROW(d.popupMenu(nullptr, MenuTemplate{}, {1, 1}), std::logic_error);
    EXPECT_THROW(d.chooseColor(nullptr, request), std::logic_error);
    Event e;
    // Even a waiting call returns at once with false here; it neither blocks nor throws.
    EXPECT_FALSE(d.nextEvent(e, true));  // and no input
}

}  // namespace
