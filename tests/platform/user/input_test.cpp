// USER's input and modal loops: the mouse on windows and icons, double
// clicks, the move loop and dialog boxes, on a scripted desktop. Each test
// runs in a process of its own, so the window model starts empty.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "user_fixture.h"
#include "windows.h"

namespace {

using namespace user_test;

TEST_F(User, MouseOnAnIcon) {
    HWND h = make();
    ShowWindow(h, SW_MINIMIZE);
    pump();
    Point icon{20, 720};
    // A click: no client message; the system menu opens once the
    // double-click time has passed.
    size_t mark = g_log.size();
    desk.press(icon, h);
    desk.release(icon, h);
    pump();
    EXPECT_TRUE(only(WM_LBUTTONDOWN, mark).empty());
    EXPECT_TRUE(desk.menusShown.empty());
    desk.clock += 600;
    desk.events.push_back({});  // something wakes the loop
    pump();
    ASSERT_EQ(desk.menusShown.size(), 1u);
    EXPECT_EQ(desk.menusShown[0], "&Restore");

    // A right-click opens it at once, without a client message.
    desk.clock += 1000;
    desk.press(icon, h, MouseButton::Right);
    desk.release(icon, h, MouseButton::Right);
    pump();
    ASSERT_EQ(desk.menusShown.size(), 2u);
    EXPECT_EQ(desk.menusShown[1], "&Restore");
    EXPECT_TRUE(only(WM_RBUTTONDOWN, mark).empty());

    // A double-click restores.
    desk.clock += 1000;
    desk.press(icon, h);
    desk.release(icon, h);
    desk.clock += 100;
    desk.press(icon, h);
    desk.release(icon, h);
    pump();
    EXPECT_FALSE(IsIconic(h));
    EXPECT_EQ(desk.menusShown.size(), 2u);
    EXPECT_TRUE(only(WM_LBUTTONDBLCLK, mark).empty());

    // A drag moves an icon.
    ShowWindow(h, SW_MINIMIZE);
    pump();
    desk.clock += 1000;
    RECT before = rectOf(h);
    desk.press(icon, h);
    desk.move({icon.x + 50, icon.y - 30}, h);
    desk.release({icon.x + 50, icon.y - 30}, h);
    pump();
    EXPECT_TRUE(IsIconic(h));
    EXPECT_EQ(rectOf(h).left, before.left + 50);
    EXPECT_EQ(rectOf(h).top, before.top - 30);
}

TEST_F(User, MouseMessagesCarryClientCoordinatesAndDoubleClicks) {
    HWND h = make(WS_POPUP, 100, 100, 200, 150);
    HWND plain = make(WS_POPUP, 400, 100, 200, 150, "Plain");
    ShowWindow(h, SW_SHOW);
    ShowWindow(plain, SW_SHOW);
    pump();
    size_t mark = g_log.size();
    desk.press({110, 120}, h);
    desk.release({110, 120}, h);
    desk.clock += 200;
    desk.press({112, 121}, h);
    desk.release({112, 121}, h);
    desk.clock += 200;
    desk.press({410, 120}, plain);
    desk.release({410, 120}, plain);
    desk.clock += 200;
    desk.press({410, 120}, plain);
    desk.release({410, 120}, plain);
    pump();
    auto downs = only(WM_LBUTTONDOWN, mark);
    auto dbls = only(WM_LBUTTONDBLCLK, mark);
    ASSERT_EQ(dbls.size(), 1u);
    EXPECT_EQ(dbls[0].hwnd, h);
    EXPECT_EQ(LOWORD(dbls[0].lParam), 12);
    EXPECT_EQ(HIWORD(dbls[0].lParam), 21);
    // Without CS_DBLCLKS the second press is a press.
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[1].hwnd, plain);
    EXPECT_EQ(downs[2].hwnd, plain);

    // Too slow, or too far: no double-click.
    mark = g_log.size();
    desk.clock += 1000;
    desk.press({110, 120}, h);
    desk.release({110, 120}, h);
    desk.clock += 600;
    desk.press({110, 120}, h);
    desk.release({110, 120}, h);
    desk.clock += 100;
    desk.press({120, 120}, h);
    desk.release({120, 120}, h);
    pump();
    EXPECT_TRUE(only(WM_LBUTTONDBLCLK, mark).empty());

    // A window partly off the left edge: negative client x as a signed word.
    SetWindowPos(h, nullptr, -50, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    mark = g_log.size();
    desk.clock += 1000;
    desk.move({0, 110}, h);
    pump();
    auto moves = only(WM_MOUSEMOVE, mark);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(static_cast<short>(LOWORD(moves.back().lParam)), 50);
    desk.move({-10, 110}, h);
    pump();
    EXPECT_EQ(static_cast<short>(LOWORD(only(WM_MOUSEMOVE, mark).back().lParam)), 40);
}

TEST_F(User, AClickAfterModalUiIsNoDoubleClick) {
    HWND h = make(WS_POPUP, 100, 100, 200, 150, "Test", 8);  // id 8: a right press shows a message box
    ShowWindow(h, SW_SHOW);
    pump();
    size_t mark = g_log.size();
    desk.press({150, 150}, h, MouseButton::Right);
    desk.release({150, 150}, h, MouseButton::Right);
    desk.clock += 100;
    desk.press({150, 150}, h, MouseButton::Right);
    desk.release({150, 150}, h, MouseButton::Right);
    pump();
    EXPECT_EQ(only(WM_RBUTTONDOWN, mark).size(), 2u);
    EXPECT_TRUE(only(WM_RBUTTONDBLCLK, mark).empty());
}

TEST_F(User, MoveLoopFollowsThePointerUntilRelease) {
    HWND h = make(WS_POPUP, 100, 100, 200, 150, "Test", 7);  // id 7 drags on a press
    ShowWindow(h, SW_SHOW);
    pump();
    size_t mark = g_log.size();
    desk.press({150, 150}, h);
    desk.move({160, 155}, h);
    desk.move({170, 190}, h);
    desk.release({170, 190}, h);
    pump();
    RECT r = rectOf(h);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 140);
    auto moves = only(WM_MOVE, mark);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(LOWORD(moves[0].lParam), 110);
    EXPECT_EQ(HIWORD(moves[0].lParam), 105);
    // The loop took the motions and the release itself.
    EXPECT_TRUE(only(WM_MOUSEMOVE, mark).empty());
    EXPECT_TRUE(only(WM_LBUTTONUP, mark).empty());
    ASSERT_FALSE(desk.grabs.empty());
    EXPECT_EQ(desk.grabs.back(), h);

    // A press released without motion moves nothing, and the next press
    // still makes a double-click.
    mark = g_log.size();
    desk.clock += 1000;
    desk.press({150, 150}, h);
    desk.release({150, 150}, h);
    desk.clock += 100;
    desk.press({150, 150}, h);
    desk.release({150, 150}, h);
    pump();
    EXPECT_EQ(rectOf(h).left, 120);
    EXPECT_TRUE(only(WM_MOVE, mark).empty());
    EXPECT_EQ(only(WM_LBUTTONDBLCLK, mark).size(), 1u);
}


std::vector<std::pair<UINT, WPARAM>> g_dialogLog;

BOOL CALLBACK OkOnlyDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    g_dialogLog.push_back({msg, wParam});
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && wParam == IDOK) {
        EndDialog(hDlg, 42);
        return TRUE;
    }
    return FALSE;
}

TEST_F(User, DialogBoxRunsItsProcedureUntilEndDialog) {
    HWND owner = make(WS_POPUP, 100, 200, 300, 200);
    ShowWindow(owner, SW_SHOW);
    pump();
    HWND hdlg = nullptr;
    auto command = [&](WPARAM id) {
        plat::Event e;
        e.type = plat::Event::Type::DialogCommand;
        e.hwnd = hdlg;
        e.command = static_cast<unsigned>(id);
        desk.events.push_back(e);
    };
    // The desktop answers only once the dialog is up: Esc first (the
    // procedure ignores it), then OK.
    desk.onWait = [&] {
        if (!desk.dialogs.empty() && !hdlg) {
            hdlg = desk.dialogs.back().hwnd;
            command(IDCANCEL);
            command(IDOK);
        }
    };
    int result = DialogBox(nullptr, "TestBox", owner, OkOnlyDlgProc);
    EXPECT_EQ(result, 42);
    ASSERT_EQ(desk.dialogs.size(), 1u);
    EXPECT_EQ(desk.dialogsClosed, 1);
    EXPECT_EQ(g_dialogLog, (std::vector<std::pair<UINT, WPARAM>>{
                               {WM_INITDIALOG, 0}, {WM_COMMAND, IDCANCEL}, {WM_COMMAND, IDOK}}));
    // Dialog units of the 10-point system font: x * 8 / 4, y * 16 / 8, the
    // client placed relative to the owner's client area.
    const plat::DialogView& v = desk.dialogs[0];
    EXPECT_EQ(v.caption, "Test box");
    EXPECT_EQ(v.client, (plat::Rect{120, 210, 380, 370}));
    ASSERT_EQ(v.controls.size(), 2u);
    EXPECT_EQ(v.controls[0].rect, (plat::Rect{78, 118, 178, 146}));
    EXPECT_TRUE(v.controls[0].isDefault);
    EXPECT_EQ(v.controls[1].text, "Hello");
    EXPECT_EQ(DialogBox(nullptr, "NoSuchBox", owner, OkOnlyDlgProc), -1);
}

}  // namespace
