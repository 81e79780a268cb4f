// What the message loop does besides messages: the settings flush that an
// idle program is woken for and that a drag's end forces, and the end of
// the program that a signal asks for.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "fake_desktop.h"
#include "kernel/exit_signals.h"
#include "kernel/profile_cache.h"
#include "windows.h"

namespace {

test::FakeDesktop* g_desk = nullptr;
std::uint32_t deskClock() { return g_desk->clock; }

// The file once the writes handed to the writer have been tried.
std::string readFile(const std::string& path) {
    plat::kernel::waitForProfileWrites();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes its place on every move, as the program does, and drags on a press.
std::string g_file;
LRESULT CALLBACK PlaceProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MOVE) {
        RECT r;
        GetWindowRect(hwnd, &r);
        WritePrivateProfileString("WINK", "XPOS", std::to_string(r.left).c_str(), g_file.c_str());
    }
    if (msg == WM_LBUTTONDOWN) SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, 0);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class BackgroundWork : public ::testing::Test {
protected:
    test::FakeDesktop desk;

    void SetUp() override {
        g_desk = &desk;
        plat::setBackend(&desk);
        g_file = ::testing::TempDir() + "background-" + std::to_string(getpid()) + ".ini";
        std::remove(g_file.c_str());
        plat::kernel::deferProfileWrites(deskClock);
        WNDCLASS wc{};
        wc.lpfnWndProc = PlaceProc;
        wc.lpszClassName = "Place";
        ASSERT_TRUE(RegisterClass(&wc));
    }
    void TearDown() override {
        plat::kernel::deferProfileWrites(nullptr);
        plat::setBackend(nullptr);
        std::remove(g_file.c_str());
    }
    HWND make() {
        HWND h = CreateWindowEx(0, "Place", "p", WS_POPUP, 100, 100, 200, 150, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(h, SW_SHOW);
        return h;
    }
    // Turns of the program's loop until it has waited `waits` more times.
    void runUntilWaited(int waits) {
        const int until = desk.waits + waits;
        MSG m;
        for (int guard = 0; desk.waits < until && guard < 1000; ++guard)
            if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }
};

TEST_F(BackgroundWork, AnIdleProgramIsWokenForAFlushThatIsDue) {
    HWND h = make();
    runUntilWaited(1);
    EXPECT_EQ(readFile(g_file), "[WINK]\nXPOS=100\n");  // the first write lands at the next turn
    const std::uint32_t flushed = desk.clock;

    // A move soon after: the write waits for the flush delay, and the idle
    // loop asks the desktop to wake it then.
    desk.clock += 10;
    SetWindowPos(h, nullptr, 130, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    desk.onWait = [&] {
        if (!desk.backgroundWakes.empty()) desk.clock = desk.backgroundWakes.back();
    };
    runUntilWaited(1);
    ASSERT_FALSE(desk.backgroundWakes.empty());
    EXPECT_EQ(desk.backgroundWakes.back(), flushed + plat::kernel::kProfileFlushDelayMs);
    runUntilWaited(1);
    EXPECT_EQ(readFile(g_file), "[WINK]\nXPOS=130\n");
}

TEST_F(BackgroundWork, TheEndOfADragFlushesAtOnce) {
    HWND h = make();
    runUntilWaited(1);
    desk.clock += 10;
    desk.press({150, 150}, h);
    desk.move({170, 150}, h);
    desk.move({190, 150}, h);
    desk.release({190, 150}, h);
    // The whole drag within the flush delay of the first write.
    MSG m;
    while (!desk.events.empty())
        if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    EXPECT_EQ(readFile(g_file), "[WINK]\nXPOS=140\n");
}

// In a child process: the signal's note stays for the rest of the process.
TEST_F(BackgroundWork, ASignalEndsTheDragAndClosesEveryWindow) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        plat::kernel::catchExitSignals();
        HWND a = make();
        HWND b = make();
        runUntilWaited(1);
        // SIGTERM in the middle of a drag that never ends by itself.
        desk.onWait = [] { raise(SIGTERM); };
        desk.press({150, 150}, b);
        desk.move({170, 150}, b);
        MSG m;
        int closes = 0;
        for (int guard = 0; guard < 1000 && (IsWindow(a) || IsWindow(b)); ++guard) {
            if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) continue;
            closes += m.message == WM_CLOSE;
            DispatchMessage(&m);
        }
        // Both windows closed, the drag's last place on the disk.
        bool ok = closes == 2 && !IsWindow(a) && !IsWindow(b) && readFile(g_file) == "[WINK]\nXPOS=120\n";
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
