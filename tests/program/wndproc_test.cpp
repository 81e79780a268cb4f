// The main window procedure's command rows called directly, for what no
// user can do on a desktop: a minimized window gets no client mouse
// messages (a click on an icon is the icon's), so neither the context menu's
// "Clear (&L)" nor a double-click can reach it there. The procedure must
// still refuse the one and obey the other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "../../commands/commands.h"
#include "../../shell/shell.h"
#include "../../state/appstate.h"
#include "backend/backend.h"
#include "headless/headless_desktop.h"
#include "windows.h"

namespace {

std::string SettingsText(const std::filesystem::path& dir) {
    std::ifstream in(dir / "ravireda.ini");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MainWindowProcedure : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ravireda-wndproc-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // The settings file goes to this directory only.
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        plat::setBackend(&desktop_);

        AppState.hInst = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x0100});
        AppState.fFramed = TRUE;
        WNDCLASS wc{};
        wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
        wc.lpfnWndProc = MainWndProc;
        wc.hInstance = AppState.hInst;
        wc.lpszClassName = APP_CLASS;
        ASSERT_TRUE(RegisterClass(&wc));
        hwnd_ = CreateWindowEx(0, APP_CLASS, APP_NAME, WS_OVERLAPPEDWINDOW, 100, 100, 200, 150, nullptr, nullptr,
                               AppState.hInst, nullptr);
        ASSERT_NE(hwnd_, nullptr);
        AppState.hwndMain = hwnd_;
        ShowWindow(hwnd_, SW_SHOWNORMAL);
    }
    void TearDown() override {
        plat::setBackend(nullptr);
        std::filesystem::remove_all(dir_);
    }

    DWORD style() const { return static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE)); }

    plat::headless::HeadlessDesktop desktop_;
    std::filesystem::path dir_;
    HWND hwnd_ = nullptr;
};

TEST_F(MainWindowProcedure, MinimizedClearRefusesButTheDoubleClickToggles) {
    ASSERT_NE(AppState.hPopupMenu, nullptr) << "WM_CREATE loads the context menu";
    ShowWindow(hwnd_, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(hwnd_));
    const DWORD minimized = style();
    const std::string written = SettingsText(dir_);
    ASSERT_NE(written.find("TYPE=1"), std::string::npos) << written;

    EXPECT_EQ(SendMessage(hwnd_, WM_COMMAND, IDM_CLEAR, 0), 0);
    EXPECT_EQ(style(), minimized);
    EXPECT_TRUE(AppState.fFramed);
    EXPECT_EQ(SettingsText(dir_), written);

    // Commands the menu does not have go to DefWindowProc and change nothing.
    for (WPARAM command : {0, 3, 9, 100}) {
        EXPECT_EQ(SendMessage(hwnd_, WM_COMMAND, command, 0), 0) << command;
        EXPECT_EQ(style(), minimized) << command;
    }
    EXPECT_TRUE(IsWindow(hwnd_));

    EXPECT_EQ(SendMessage(hwnd_, WM_LBUTTONDBLCLK, 0, 0), 0);
    EXPECT_FALSE(AppState.fFramed);
    EXPECT_EQ(style() & 0x80CF0000u, 0x80000000u) << std::hex << style();
    EXPECT_TRUE(IsIconic(hwnd_));

    // Restored, it is the frameless window at the outer rectangle it had.
    ShowWindow(hwnd_, SW_RESTORE);
    RECT outer, client;
    GetWindowRect(hwnd_, &outer);
    GetClientRect(hwnd_, &client);
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 100);
    EXPECT_EQ(outer.right - outer.left, 200);
    EXPECT_EQ(outer.bottom - outer.top, 150);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 150);
    EXPECT_NE(SettingsText(dir_).find("TYPE=2"), std::string::npos) << SettingsText(dir_);
}

}  // namespace
