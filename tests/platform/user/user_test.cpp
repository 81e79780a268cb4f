// USER: windows, messages, painting, show states and window enumeration,
// on a scripted desktop. Each test runs in a process of its own (ctest runs
// the discovered tests one by one), so the window model starts empty.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "gdi/dc.h"
#include "user_fixture.h"
#include "windows.h"

namespace {

using namespace user_test;

// Drives real window calls against a scripted desktop and checks what they leave behind: messages,
// rectangles, painted pixels and activation. A test makes a window, notes the length of the shared
// message log, acts, then reads only the entries logged after that mark. Desktop input is queued
// as events and takes effect when the test pumps messages. Showing a window leaves it invalid, so
// tests that need a quiet start pump, validate or update first. Coordinates follow from a 1024 by
// 768 screen and a frame of 4, 22, 4, 4.
TEST_F(User, CreationSendsCreateMessagesAndSizeAndMoveAtFirstShow) {
    HWND h = make();
    ASSERT_TRUE(h);
    EXPECT_EQ(messagesOf(h), (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE}));
    EXPECT_FALSE(IsWindowVisible(h));

    // The mark hides the three creation messages, so the counts below cover the show alone.
    size_t mark = g_log.size();
    ShowWindow(h, SW_SHOWNORMAL);
    auto sizes = only(WM_SIZE, mark);
    auto moves = only(WM_MOVE, mark);
    ASSERT_EQ(sizes.size(), 1u);
    ASSERT_EQ(moves.size(), 1u);
    // The visible flag belongs to the logged message, so the window must already be visible when
    // WM_SIZE reaches it.
    EXPECT_TRUE(sizes[0].visible);
    // The client area is the outer rectangle less the frame (4, 22, 4, 4).
    EXPECT_EQ(sizes[0].wParam, WPARAM{SIZE_RESTORED});
    EXPECT_EQ(LOWORD(sizes[0].lParam), 200 - 8);
    EXPECT_EQ(HIWORD(sizes[0].lParam), 150 - 26);
    // WM_MOVE carries the client origin, not the outer corner: 100 + 4 = 104 and 100 + 22 = 122.
    EXPECT_EQ(LOWORD(moves[0].lParam), 104);
    EXPECT_EQ(HIWORD(moves[0].lParam), 122);

    // A second show sends neither again.
    mark = g_log.size();
    ShowWindow(h, SW_SHOW);
    EXPECT_TRUE(only(WM_SIZE, mark).empty());
}

TEST_F(User, DefaultPositionForOverlappedAndOriginForPopup) {
    struct Case {
        DWORD style;
        int x, y;
        RECT expected;
    };
    // The fake desktop's cascade starts at (30, 40); y is ignored for an
    // overlapped window; a popup goes to (0, 0).
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 500, {30, 40, 230, 190}},
        {WS_OVERLAPPEDWINDOW, -32768, 77, {50, 60, 250, 210}},
        {WS_POPUP, CW_USEDEFAULT, 300, {0, 0, 200, 150}},
        {WS_POPUP, 10, 20, {10, 20, 210, 170}},
    };
    // Row order matters: each default placement moves the cascade on by 20, so the first window
    // lands at (30, 40) and the second at (50, 60). The value -32768 is the 16-bit form of
    // CW_USEDEFAULT and must act the same.
    for (const Case& c : cases) {
        HWND h = make(c.style, c.x, c.y);
        RECT r = rectOf(h);
        EXPECT_EQ(r.left, c.expected.left) << c.x;
        EXPECT_EQ(r.top, c.expected.top) << c.x;
        EXPECT_EQ(r.right, c.expected.right) << c.x;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.x;
    }
}

TEST_F(User, PeekMessageOrderPostedThenQuitThenPaint) {
    HWND h = make();
    ShowWindow(h, SW_SHOW);  // leaves the whole window invalid until painted
    // Quit is posted first but must be fetched second: WM_QUIT waits until posted messages are
    // gone, and WM_PAINT comes after both.
    PostQuitMessage(3);
    PostMessage(h, WM_USER + 1, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT{WM_USER + 1});
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT{WM_QUIT});
    EXPECT_EQ(m.wParam, WPARAM{3});
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT{WM_PAINT});
    // Removing WM_PAINT does not clear the update region; only painting does. Without this
    // dispatch the last PeekMessage would return WM_PAINT again.
    DispatchMessage(&m);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(User, IdleLoopWaitsOnlyAfterNothingChanged) {
    HWND h = make();
    ShowWindow(h, SW_SHOW);
    // Empties the queue and ends on a FALSE, so the next empty call is the second in a row and has
    // to wait.
    pump();
    MSG m;
    int waitsBefore = desk.waits;
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(desk.waits, waitsBefore + 1);  // nothing changed since the last FALSE
    // Drawing in between counts as a change: the next empty call returns at once.
    HDC hdc = GetDC(h);
    SetPixel(hdc, 1, 1, RGB(1, 2, 3));
    ReleaseDC(h, hdc);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(desk.waits, waitsBefore + 1);
    // A device context that draws nothing is no change.
    hdc = GetDC(h);
    ReleaseDC(h, hdc);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(desk.waits, waitsBefore + 2);
}

TEST_F(User, PaintingClipsToTheUpdateRegionAndValidates) {
    HWND h = make(WS_POPUP, 0, 0, 40, 30);
    ShowWindow(h, SW_SHOW);
    // This pointer is reused through the whole test, so the window must keep the same surface
    // object while it paints.
    const plat::Surface* s = plat::user::view(h).surface;
    // Shown: see-through everywhere, and wholly invalid.
    EXPECT_FALSE(s->painted(0, 0));
    RECT upd;
    EXPECT_TRUE(GetUpdateRect(h, &upd, FALSE));
    EXPECT_EQ(upd.right, 40);
    // Drops the full invalidation left by the show; otherwise the partial paint below would cover
    // the whole window.
    ValidateRect(h, nullptr);

    size_t mark = g_log.size();
    // Right and bottom are exclusive: columns 10 to 19 and rows 5 to 14 get painted, hence the
    // probes at (19, 14) inside and (20, 14) outside.
    RECT part{10, 5, 20, 15};
    InvalidateRect(h, &part, TRUE);
    UpdateWindow(h);  // paints at once
    // WM_PAINT is logged first because the erase is sent from inside its handling, when painting
    // begins.
    EXPECT_EQ(messagesOf(h, mark), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_TRUE(s->painted(10, 5));
    EXPECT_TRUE(s->painted(19, 14));
    EXPECT_FALSE(s->painted(20, 14));
    EXPECT_FALSE(s->painted(9, 5));
    EXPECT_FALSE(GetUpdateRect(h, &upd, FALSE));

    // An empty region: UpdateWindow does nothing; no erase without asking.
    mark = g_log.size();
    UpdateWindow(h);
    EXPECT_TRUE(messagesOf(h, mark).empty());
    InvalidateRect(h, &part, FALSE);
    UpdateWindow(h);
    EXPECT_EQ(messagesOf(h, mark), (std::vector<UINT>{WM_PAINT}));
    // Painting must give back every GDI object and device context it took. The counts are global,
    // so a leak in any earlier step of this test shows here too.
    EXPECT_EQ(plat::gdi::LiveObjectCount(), 0);
    EXPECT_EQ(plat::gdi::OpenDCCount(), 0);
}

TEST_F(User, HidingAndShowingMakesTheSurfaceSeeThroughAgain) {
    HWND h = make(WS_POPUP, 0, 0, 40, 30);
    ShowWindow(h, SW_SHOW);
    UpdateWindow(h);
    EXPECT_TRUE(plat::user::view(h).surface->painted(5, 5));
    // Hiding discards the painted content. The second show must therefore leave the surface
    // unpainted and the window invalid, so that it gets painted afresh.
    ShowWindow(h, SW_HIDE);
    ShowWindow(h, SW_SHOW);
    EXPECT_FALSE(plat::user::view(h).surface->painted(5, 5));
    RECT upd;
    EXPECT_TRUE(GetUpdateRect(h, &upd, FALSE));
}

TEST_F(User, FrameChangeKeepsOuterRectangleAndReportsNewClientSize) {
    HWND h = make(WS_OVERLAPPEDWINDOW, 100, 100, 200, 150);
    ShowWindow(h, SW_SHOW);
    pump();
    RECT before = rectOf(h);
    size_t mark = g_log.size();
    LONG style = GetWindowLong(h, GWL_STYLE);
    // 0x00CF0000 is the set of frame bits in WS_OVERLAPPEDWINDOW. Clearing them removes the frame,
    // so the client grows from 192 by 124 to the full 200 by 150.
    SetWindowLong(h, GWL_STYLE, (style & ~0x00CF0000L) | WS_POPUP);
    // Changing the style bits alone does not recompute the client area; SWP_FRAMECHANGED does. The
    // zero position and size are ignored because of the NOMOVE and NOSIZE flags.
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    RECT after = rectOf(h);
    EXPECT_EQ(before.left, after.left);
    EXPECT_EQ(before.bottom, after.bottom);
    auto sizes = only(WM_SIZE, mark);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(LOWORD(sizes[0].lParam), 200);
    EXPECT_EQ(HIWORD(sizes[0].lParam), 150);

    // Back again: the client shrinks by the frame.
    mark = g_log.size();
    SetWindowLong(h, GWL_STYLE, (GetWindowLong(h, GWL_STYLE) & ~WS_POPUP) | 0x00CF0000L);
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    sizes = only(WM_SIZE, mark);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(LOWORD(sizes[0].lParam), 192);
    EXPECT_EQ(rectOf(h).right, before.right);

    // A frame change that leaves the client as it was is told all the same.
    mark = g_log.size();
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    sizes = only(WM_SIZE, mark);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(LOWORD(sizes[0].lParam), 192);
    // The client origin has not shifted, so unlike WM_SIZE no WM_MOVE is due.
    EXPECT_TRUE(only(WM_MOVE, mark).empty());
}

TEST_F(User, MaximizeCoversTheScreenAndRestoreBringsBackTheNormalRectangle) {
    HWND h = make(WS_OVERLAPPEDWINDOW, 100, 100, 200, 150);
    ShowWindow(h, SW_SHOW);
    pump();
    size_t mark = g_log.size();
    // The outer rectangle overhangs the screen by the 4-pixel border on each side, giving -4 to
    // 1028 and -4 to 772. The client top is -4 + 22 = 18, which leaves 768 - 18 = 750 rows.
    ShowWindow(h, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(h));
    RECT r = rectOf(h);
    EXPECT_EQ(r.left, -4);
    EXPECT_EQ(r.top, -4);
    EXPECT_EQ(r.right, 1028);
    EXPECT_EQ(r.bottom, 772);
    plat::Rect c = clientOf(h);
    EXPECT_EQ(c, (plat::Rect{0, 18, 1024, 768}));
    auto sizes = only(WM_SIZE, mark);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, WPARAM{SIZE_MAXIMIZED});
    EXPECT_EQ(HIWORD(sizes[0].lParam), 750);

    mark = g_log.size();
    // Restoring depends on the normal rectangle having been kept while maximized; the single
    // WM_SIZE shows there is no intermediate size.
    ShowWindow(h, SW_RESTORE);
    r = rectOf(h);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 300);
    sizes = only(WM_SIZE, mark);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, WPARAM{SIZE_RESTORED});
}

TEST_F(User, MinimizedWindowIsAnIconThatKeepsPainting) {
    HWND h = make(WS_OVERLAPPEDWINDOW, 100, 100, 200, 150);
    ShowWindow(h, SW_SHOW);
    pump();
    size_t mark = g_log.size();
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(h));
    EXPECT_TRUE(IsWindowVisible(h));
    // First slot of the icon row: 64-pixel slots along the bottom, icon centred.
    RECT r = rectOf(h);
    // A 32-pixel icon centred in a 64-pixel slot starts (64 - 32) / 2 = 16 pixels in, from the
    // left and from the slot's top.
    EXPECT_EQ(r.left, 16);
    EXPECT_EQ(r.top, 768 - 64 + 16);
    EXPECT_EQ(r.right - r.left, 32);
    // An icon has no frame, so its client area is its whole outer rectangle.
    EXPECT_EQ(clientOf(h), plat::Rect::fromRECT(r));
    auto sizes = only(WM_SIZE, mark);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, WPARAM{SIZE_MINIMIZED});
    EXPECT_EQ(LOWORD(sizes[0].lParam), 32);
    EXPECT_EQ(HIWORD(sizes[0].lParam), 32);
    // The mark predates the minimize, so the WM_PAINT found below comes from the icon state, not
    // from the first show.
    pump();
    EXPECT_FALSE(only(WM_PAINT, mark).empty());
    EXPECT_TRUE(plat::user::view(h).surface->painted(0, 0));

    ShowWindow(h, SW_RESTORE);
    EXPECT_EQ(rectOf(h).left, 100);
    EXPECT_EQ(rectOf(h).right, 300);
}

TEST_F(User, HidingTheActiveWindowActivatesAnotherOrNone) {
    HWND a = make(WS_POPUP, 0, 0, 50, 50);
    HWND b = make(WS_POPUP, 100, 0, 50, 50);
    ShowWindow(a, SW_SHOW);
    ShowWindow(b, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), b);
    // Activation passes to the window that is still visible; once that one is hidden too, there is
    // nothing left to take it.
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), a);
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // A press outside our windows gives the activation away.
    ShowWindow(a, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), a);
    // The null window means the press hit none of ours. It is only queued here, so activation
    // changes during the pump.
    desk.press({500, 500}, nullptr);
    desk.release({500, 500}, nullptr);
    pump();
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

// Collects handles in the vector passed through lParam, which must outlive the enumeration.
// Returning FALSE at the second handle stops it.
BOOL CALLBACK CountingEnum(HWND hwnd, LPARAM lParam) {
    auto* seen = reinterpret_cast<std::vector<HWND>*>(lParam);
    seen->push_back(hwnd);
    return seen->size() < 2;
}

TEST_F(User, EnumWindowsVisitsTopLevelWindowsUntilTheCallbackSaysStop) {
    HWND a = make(WS_POPUP, 0, 0, 50, 50);
    HWND b = make(WS_POPUP, 100, 0, 50, 50);
    HWND c = make(WS_POPUP, 200, 0, 50, 50);
    std::vector<HWND> seen;
    // EnumWindows reports FALSE when the callback stops it. The newest window is on top and comes
    // first, so c and b are seen and a is never reached. None was shown, so hidden windows count
    // too.
    EXPECT_FALSE(EnumWindows(CountingEnum, reinterpret_cast<LPARAM>(&seen)));
    EXPECT_EQ(seen, (std::vector<HWND>{c, b}));
    (void)a;
}

TEST_F(User, UserResizeRespectsTheMinimumTrackingSize) {
    HWND h = make(WS_OVERLAPPEDWINDOW, 100, 100, 200, 150);
    ShowWindow(h, SW_SHOW);
    pump();
    plat::Event e;
    e.type = plat::Event::Type::Configure;
    e.hwnd = h;
    // Asks for a 1 by 1 outer rectangle, which must grow to 100 by 26. That height is just the
    // frame, 22 + 4, with no client rows.
    e.outer = {100, 100, 101, 101};
    desk.events.push_back(e);
    pump();
    RECT r = rectOf(h);
    EXPECT_EQ(r.right - r.left, 100);  // SM_CXMINTRACK
    EXPECT_EQ(r.bottom - r.top, 26);
    EXPECT_EQ(GetSystemMetrics(SM_CXMIN), 100);
}

// The normal rectangle is the one the user chose: a size the user gives
// the window becomes it, a layout the window manager imposes (a tile, a
// clamp) does not, though the window lives in it (WM_SIZE, GetWindowRect)
// and takes the program's limits as it is; a frame change in the layout
// (neither moved nor sized) keeps it too.
TEST_F(User, TheNormalRectangleIsWhatTheUserChoseNotWhatTheDesktopImposed) {
    struct Case {
        const char* what;
        bool imposed;
        bool frameChange;
        plat::Rect outer;
        RECT normal;  // what GetWindowPlacement says then
        RECT shown;   // what GetWindowRect says then
    };
    const Case cases[] = {
        {"the user's resize", false, false, {300, 200, 700, 500}, {300, 200, 700, 500}, {300, 200, 700, 500}},
        {"a tile", true, false, {0, 0, 1280, 800}, {100, 100, 300, 250}, {0, 0, 1280, 800}},
        {"a tile below the program's minimum", true, false, {0, 0, 40, 20}, {100, 100, 300, 250}, {0, 0, 40, 20}},
        {"a tile, then a frame change", true, true, {0, 0, 1280, 800}, {100, 100, 300, 250}, {0, 0, 1280, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND h = make(WS_OVERLAPPEDWINDOW, 100, 100, 200, 150);
        ShowWindow(h, SW_SHOW);
        pump();
        plat::Event e;
        e.type = plat::Event::Type::Configure;
        e.hwnd = h;
        e.outer = c.outer;
        e.imposed = c.imposed;
        desk.events.push_back(e);
        pump();
        if (c.frameChange) {
            SetWindowLong(h, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
            SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
            pump();
        }
        WINDOWPLACEMENT wp{};
        wp.length = sizeof(wp);
        ASSERT_TRUE(GetWindowPlacement(h, &wp));
        EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
        RECT n = wp.rcNormalPosition, shown = rectOf(h);
        EXPECT_EQ((std::array<LONG, 4>{n.left, n.top, n.right, n.bottom}),
                  (std::array<LONG, 4>{c.normal.left, c.normal.top, c.normal.right, c.normal.bottom}));
        EXPECT_EQ((std::array<LONG, 4>{shown.left, shown.top, shown.right, shown.bottom}),
                  (std::array<LONG, 4>{c.shown.left, c.shown.top, c.shown.right, c.shown.bottom}));
        DestroyWindow(h);
    }
}

TEST_F(User, CloseDestroysTheWindow) {
    HWND h = make();
    ShowWindow(h, SW_SHOW);
    plat::Event e;
    e.type = plat::Event::Type::Close;
    e.hwnd = h;
    desk.events.push_back(e);
    // The close request is acted on only while pumping. Afterwards the handle must be dead and
    // must no longer be the active window.
    pump();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

}  // namespace
