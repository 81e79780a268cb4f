// RunProgram: WinMain (this test's own, below) on a desktop, told whether
// another copy runs, with the settings it wrote on the disk when it returns.
#include "entry/entry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "headless/headless_desktop.h"
#include "kernel/instance_lock.h"
#include "temp_dir.h"
#include "windows.h"

namespace {

// What the test's WinMain does and saw.
struct Run {
    bool called = false;
    bool hadPrevInstance = false;
    int nCmdShow = -1;
    std::string fileDuringRun;  // the settings file on disk while WinMain ran
    bool fail = false;          // leave WinMain by an exception
    int result = 0;
    std::string iniPath;
};
Run g_run;

// Points $XDG_RUNTIME_DIR (the instance lock) at the test's folder.
class EntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("XDG_RUNTIME_DIR")) old_ = v;
        setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
        g_run = {};
        g_run.iniPath = dir_.file("eyes.ini");
    }
    void TearDown() override {
        if (old_) setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
    }

    TempDir dir_;
    std::optional<std::string> old_;
    plat::headless::HeadlessDesktop desktop_;
};

TEST_F(EntryTest, WinMainGetsTheShowCommandAndGivesTheExitCode) {
    g_run.result = 7;
    char name[] = "ravireda";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(plat::RunProgram(desktop_, 1, argv), 7);
    EXPECT_TRUE(g_run.called);
    EXPECT_FALSE(g_run.hadPrevInstance) << "no other copy runs";
    EXPECT_EQ(g_run.nCmdShow, SW_SHOWNORMAL);
    EXPECT_EQ(plat::RunProgram(desktop_, 1, argv, SW_SHOWMINNOACTIVE), 7);
    EXPECT_EQ(g_run.nCmdShow, SW_SHOWMINNOACTIVE);
}

// Another copy holds the lock: WinMain gets an hPrevInstance (and the
// program says it already runs), though the lock here is another open of
// the same file.
TEST_F(EntryTest, AnotherCopyRunning) {
    plat::kernel::InstanceLock other("ravireda");
    ASSERT_TRUE(other.acquired());
    char name[] = "ravireda";
    char* argv[] = {name, nullptr};
    plat::RunProgram(desktop_, 1, argv);
    EXPECT_TRUE(g_run.hadPrevInstance);
}

// While WinMain runs a write waits for its flush; whichever way WinMain is
// left, it is on the disk before RunProgram returns.
TEST_F(EntryTest, SettingsWaitingAreOnTheDiskAtTheEnd) {
    for (bool fail : {false, true}) {
        std::filesystem::remove(g_run.iniPath);
        g_run.fail = fail;
        char name[] = "ravireda";
        char* argv[] = {name, nullptr};
        if (fail)
            EXPECT_THROW(plat::RunProgram(desktop_, 1, argv), std::runtime_error);
        else
            plat::RunProgram(desktop_, 1, argv);
        EXPECT_EQ(g_run.fileDuringRun, "") << "written behind, not at once";
        EXPECT_EQ(readFile(g_run.iniPath), "[WINK]\nXPOS=12\n") << (fail ? "thrown" : "returned");
    }
}

}  // namespace

int PASCAL WinMain(HINSTANCE, HINSTANCE hPrevInstance, LPSTR, int nCmdShow) {
    g_run.called = true;
    g_run.hadPrevInstance = hPrevInstance != nullptr;
    g_run.nCmdShow = nCmdShow;
    WritePrivateProfileString("WINK", "XPOS", "12", g_run.iniPath.c_str());
    g_run.fileDuringRun = std::filesystem::exists(g_run.iniPath) ? readFile(g_run.iniPath) : "";
    if (g_run.fail) throw std::runtime_error("left by an exception");
    return g_run.result;
}
