// The fixture of USER's tests: a scripted desktop, two window classes
// whose procedure logs every message (and paints red, drags or asks, as a
// test wants), and the program's loop run until it would wait.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "backend/window_view.h"
#include "fake_desktop.h"
#include "windows.h"

namespace user_test {

using plat::MouseButton;
using plat::Point;

// Records what USER sends to windows so that tests can check it afterwards. The window procedure
// appends each message to one global log before acting on it, then paints, drags, asks or passes
// it on. A test notes g_log.size() as a mark, queues input on the scripted desktop, calls pump()
// to have it dispatched, and filters the log from that mark on.
struct Logged {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool visible;  // IsWindowVisible when it arrived
};

inline std::vector<Logged> g_log;
inline bool g_paintFills = true;  // WM_PAINT fills the whole client area in red

inline LRESULT CALLBACK LoggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Logged before any handling, so messages sent from within the drag or the message box come
    // after the one that caused them.
    g_log.push_back({hwnd, msg, wParam, lParam, IsWindowVisible(hwnd) != 0});
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (g_paintFills) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
            // Rectangle draws its outline with the pen, so the pen must be red too or the edge
            // pixels would differ.
            HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
            HGDIOBJ oldBrush = SelectObject(hdc, brush);
            HGDIOBJ oldPen = SelectObject(hdc, pen);
            Rectangle(hdc, 0, 0, rc.right, rc.bottom);
            // The old objects go back first, because a pen or brush must not be deleted while
            // selected into a device context.
            SelectObject(hdc, oldPen);
            SelectObject(hdc, oldBrush);
            DeleteObject(pen);
            DeleteObject(brush);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    // The SendMessage returns only when the move loop has ended; the press then still goes on to
    // DefWindowProc.
    if (msg == WM_LBUTTONDOWN && GetWindowLong(hwnd, GWL_ID) == 7)  // drags like a caption
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, 0);
    if (msg == WM_RBUTTONDOWN && GetWindowLong(hwnd, GWL_ID) == 8)  // asks something
        MessageBox(hwnd, "?", "t", MB_OK);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

inline std::vector<UINT> messagesOf(HWND hwnd, size_t from = 0) {
    std::vector<UINT> out;
    for (size_t i = from; i < g_log.size(); ++i)
        if (g_log[i].hwnd == hwnd) out.push_back(g_log[i].msg);
    return out;
}

// Returns copies, so the result stays valid when later messages make the log grow.
inline std::vector<Logged> only(UINT msg, size_t from = 0) {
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
        // Same procedure, but without CS_DBLCLKS, so a quick second press arrives as another
        // WM_LBUTTONDOWN.
        WNDCLASS plain = wc;
        plain.style = 0;
        plain.lpszClassName = "Plain";
        ASSERT_TRUE(RegisterClass(&plain));
    }
    // desk dies with the fixture, so USER must not keep a pointer to it.
    void TearDown() override { plat::setBackend(nullptr); }

    HWND make(DWORD style = WS_OVERLAPPEDWINDOW, int x = 100, int y = 100, int w = 200, int h = 150,
              const char* cls = "Test", int id = 0) {
        // The id travels in the menu parameter and is what LoggingProc reads back through GWL_ID.
        return CreateWindowEx(0, cls, "t", style, x, y, w, h, nullptr, reinterpret_cast<HMENU>(std::intptr_t{id}),
                              nullptr, nullptr);
    }

    // Runs the program's loop until it would wait: dispatches everything.
    void pump() {
        MSG msg;
        // Two empty looks in a row are needed to stop, so work that turns up during the first is
        // still dispatched. The guard ends a loop that never runs dry after 10000 turns.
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


}  // namespace user_test
