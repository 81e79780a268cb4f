// USER: windows, messages, painting, show states, input and the move loop,
// on a scripted desktop. Each test runs in a process of its own (ctest runs
// the discovered tests one by one), so the window model starts empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/window_view.h"
#include "fake_desktop.h"
#include "gdi/dc.h"
#include "windows.h"

namespace {

using plat::MouseButton;
using plat::Point;

struct Logged {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool visible;  // IsWindowVisible when it arrived
};

std::vector<Logged> g_log;
bool g_paintFills = true;  // WM_PAINT fills the whole client area in red

LRESULT CALLBACK LoggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_log.push_back({hwnd, msg, wParam, lParam, IsWindowVisible(hwnd) != 0});
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (g_paintFills) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
            HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
            HGDIOBJ oldBrush = SelectObject(hdc, brush);
            HGDIOBJ oldPen = SelectObject(hdc, pen);
            Rectangle(hdc, 0, 0, rc.right, rc.bottom);
            SelectObject(hdc, oldPen);
            SelectObject(hdc, oldBrush);
            DeleteObject(pen);
            DeleteObject(brush);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    if (msg == WM_LBUTTONDOWN && GetWindowLong(hwnd, GWL_ID) == 7)  // drags like a caption
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, 0);
    if (msg == WM_RBUTTONDOWN && GetWindowLong(hwnd, GWL_ID) == 8)  // asks something
        MessageBox(hwnd, "?", "t", MB_OK);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

std::vector<UINT> messagesOf(HWND hwnd, size_t from = 0) {
    std::vector<UINT> out;
    for (size_t i = from; i < g_log.size(); ++i)
        if (g_log[i].hwnd == hwnd) out.push_back(g_log[i].msg);
    return out;
}

std::vector<Logged> only(UINT msg, size_t from = 0) {
    std::vector<Logged> out;
    for (size_t i = from; i < g_log.size(); ++i)
        if (g_log[i].msg == msg) out.push_back(g_log[i]);
    return out;
}

class User : public ::testing::Test {
protected:
    test::FakeDesktop desk;

    void SetUp() override {
        plat::setBackend(&desk);
        g_log.clear();
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = LoggingProc;
        wc.hInstance = reinterpret_cast<HINSTANCE>(1);
        wc.lpszClassName = "Test";
        ASSERT_TRUE(RegisterClass(&wc));
        WNDCLASS plain = wc;
        plain.style = 0;
        plain.lpszClassName = "Plain";
        ASSERT_TRUE(RegisterClass(&plain));
    }
    void TearDown() override { plat::setBackend(nullptr); }

    HWND make(DWORD style = WS_OVERLAPPEDWINDOW, int x = 100, int y = 100, int w = 200, int h = 150,
              const char* cls = "Test", int id = 0) {
        return CreateWindowEx(0, cls, "t", style, x, y, w, h, nullptr, reinterpret_cast<HMENU>(std::intptr_t{id}),
                              nullptr, nullptr);
    }

    // Runs the program's loop until it would wait: dispatches everything.
    void pump() {
        MSG msg;
        for (int idle = 0, guard = 0; idle < 2 && guard < 10000; ++guard) {
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                idle = 0;
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            } else {
                ++idle;
            }
        }
    }

    static RECT rectOf(HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        return r;
    }
    static plat::Rect clientOf(HWND h) { return plat::user::view(h).client; }
};

TEST_F(User, CreationSendsCreateMessagesAndSizeAndMoveAtFirstShow) {
    HWND h = make();
    ASSERT_TRUE(h);
    EXPECT_EQ(messagesOf(h), (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE}));
    EXPECT_FALSE(IsWindowVisible(h));

    size_t mark = g_log.size();
    ShowWindow(h, SW_SHOWNORMAL);
    auto sizes = only(WM_SIZE, mark);
    auto moves = only(WM_MOVE, mark);
    ASSERT_EQ(sizes.size(), 1u);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_TRUE(sizes[0].visible);
    // The client area is the outer rectangle less the frame (4, 22, 4, 4).
    EXPECT_EQ(sizes[0].wParam, WPARAM{SIZE_RESTORED});
    EXPECT_EQ(LOWORD(sizes[0].lParam), 200 - 8);
    EXPECT_EQ(HIWORD(sizes[0].lParam), 150 - 26);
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
    DispatchMessage(&m);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(User, IdleLoopWaitsOnlyAfterNothingChanged) {
    HWND h = make();
    ShowWindow(h, SW_SHOW);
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
    const plat::Surface* s = plat::user::view(h).surface;
    // Shown: see-through everywhere, and wholly invalid.
    EXPECT_FALSE(s->painted(0, 0));
    RECT upd;
    EXPECT_TRUE(GetUpdateRect(h, &upd, FALSE));
    EXPECT_EQ(upd.right, 40);
    ValidateRect(h, nullptr);

    size_t mark = g_log.size();
    RECT part{10, 5, 20, 15};
    InvalidateRect(h, &part, TRUE);
    UpdateWindow(h);  // paints at once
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
    EXPECT_EQ(plat::gdi::LiveObjectCount(), 0);
    EXPECT_EQ(plat::gdi::OpenDCCount(), 0);
}

TEST_F(User, HidingAndShowingMakesTheSurfaceSeeThroughAgain) {
    HWND h = make(WS_POPUP, 0, 0, 40, 30);
    ShowWindow(h, SW_SHOW);
    UpdateWindow(h);
    EXPECT_TRUE(plat::user::view(h).surface->painted(5, 5));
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
    SetWindowLong(h, GWL_STYLE, (style & ~0x00CF0000L) | WS_POPUP);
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
    EXPECT_TRUE(only(WM_MOVE, mark).empty());
}

TEST_F(User, MaximizeCoversTheScreenAndRestoreBringsBackTheNormalRectangle) {
    HWND h = make(WS_OVERLAPPEDWINDOW, 100, 100, 200, 150);
    ShowWindow(h, SW_SHOW);
    pump();
    size_t mark = g_log.size();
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
    EXPECT_EQ(r.left, 16);
    EXPECT_EQ(r.top, 768 - 64 + 16);
    EXPECT_EQ(r.right - r.left, 32);
    EXPECT_EQ(clientOf(h), plat::Rect::fromRECT(r));
    auto sizes = only(WM_SIZE, mark);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, WPARAM{SIZE_MINIMIZED});
    EXPECT_EQ(LOWORD(sizes[0].lParam), 32);
    EXPECT_EQ(HIWORD(sizes[0].lParam), 32);
    pump();
    EXPECT_FALSE(only(WM_PAINT, mark).empty());
    EXPECT_TRUE(plat::user::view(h).surface->painted(0, 0));

    ShowWindow(h, SW_RESTORE);
    EXPECT_EQ(rectOf(h).left, 100);
    EXPECT_EQ(rectOf(h).right, 300);
}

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

TEST_F(User, HidingTheActiveWindowActivatesAnotherOrNone) {
    HWND a = make(WS_POPUP, 0, 0, 50, 50);
    HWND b = make(WS_POPUP, 100, 0, 50, 50);
    ShowWindow(a, SW_SHOW);
    ShowWindow(b, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), b);
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), a);
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // A press outside our windows gives the activation away.
    ShowWindow(a, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), a);
    desk.press({500, 500}, nullptr);
    desk.release({500, 500}, nullptr);
    pump();
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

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
    e.outer = {100, 100, 101, 101};
    desk.events.push_back(e);
    pump();
    RECT r = rectOf(h);
    EXPECT_EQ(r.right - r.left, 100);  // SM_CXMINTRACK
    EXPECT_EQ(r.bottom - r.top, 26);
    EXPECT_EQ(GetSystemMetrics(SM_CXMIN), 100);
}

TEST_F(User, CloseDestroysTheWindow) {
    HWND h = make();
    ShowWindow(h, SW_SHOW);
    plat::Event e;
    e.type = plat::Event::Type::Close;
    e.hwnd = h;
    desk.events.push_back(e);
    pump();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(GetActiveWindow(), nullptr);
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
