// SIGTERM in the middle of a drag, or at any moment of the start, ends the
// program as its Exit command does: exit code 0, the window's last place in
// a whole settings file, no temporary file beside it, and the one-copy lock
// free again. A copy killed at any moment of its start leaves nothing that
// keeps the next one from showing its eyes.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "desktop_fixture.h"

using namespace std::chrono_literals;

namespace {

std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// True when nobody holds the lock file any more.
bool lockIsFree(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// Waits until `pid` runs the program's own binary (the launcher's exec of
// it is done).
bool execDone(pid_t pid) {
    const std::string binary = std::filesystem::canonical(RAVIREDA_PROGRAM).string();
    return xh::XProbe::waitFor([&] {
        std::error_code ec;
        return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string() == binary;
    });
}

// Waits until `pid` has its handler of SIGTERM in place (SigCgt): the
// program's first instruction, before the libraries' initialisers.
bool takesSigterm(pid_t pid) {
    return xh::XProbe::waitFor([&] {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("SigCgt:", 0) == 0) return ((std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1) != 0;
        return false;
    });
}

// The moments at which the starts below are ended: in the libraries'
// initialisers, Qt's start, the program's first window and its map.
constexpr int kStartMomentsMs[] = {0, 1, 2, 4, 7, 11, 16, 25, 40, 60, 100};

}  // namespace

class SignalTest : public DesktopTest {
protected:
    void SetUp() override { startSession(); }
};

TEST_F(SignalTest, SigtermDuringADragEndsWithCodeZeroAndTheLastPlaceWritten) {
    auto& run = startRavireda(placed(150, 120, 240, 180));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    xh::XRect before = clientArea(w);
    xh::XRect outerBefore = outerArea(w);

    xh::XPoint grip{before.x + before.width / 4, before.y + before.height / 4};
    x().moveTo(grip);
    ASSERT_TRUE(pressToDrag(w)) << "the program did not take the press";
    // Steps of the drag, each once the window has followed the one before.
    for (int i = 1; i <= 12; ++i) {
        x().moveBy(5, 3);
        ASSERT_TRUE(xh::XProbe::waitFor([&] { return clientArea(w).x == before.x + 5 * i; }, 20s)) << "step " << i;
    }
    ASSERT_EQ(::kill(run.pid(), SIGTERM), 0);
    auto code = run.process().wait(10s);
    x().release(1);
    ASSERT_TRUE(code.has_value()) << "still running after SIGTERM";
    EXPECT_EQ(*code, 0) << run.output();

    xh::Settings s = settings();
    EXPECT_EQ(s["XPOS"], std::to_string(outerBefore.x + 60));
    EXPECT_EQ(s["YPOS"], std::to_string(outerBefore.y + 36));
    EXPECT_EQ(s["WIDTH"], "240");
    EXPECT_EQ(namesIn(dirs().config), std::set<std::string>{"ravireda.ini"});
    EXPECT_TRUE(lockIsFree(dirs().runtime + "/ravireda.lock"));
}

TEST_F(SignalTest, SigtermAtAnyMomentOfTheStartEndsWithCodeZeroAndTheSettingsWhole) {
    for (int ms : kStartMomentsMs) {
        SCOPED_TRACE("SIGTERM " + std::to_string(ms) + " ms after the handler was in place");
        auto& run = startRavireda(placed(150, 120, 240, 180));
        ASSERT_TRUE(takesSigterm(run.pid()));
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));  // the moment under test
        ASSERT_EQ(::kill(run.pid(), SIGTERM), 0);
        auto code = run.process().wait(20s);
        ASSERT_TRUE(code.has_value()) << "still running after SIGTERM";
        EXPECT_EQ(*code, 0) << run.output();
        xh::Settings s = settings();
        EXPECT_EQ(s["WIDTH"], "240");
        EXPECT_EQ(s["HEIGHT"], "180");
        EXPECT_FALSE(s["XPOS"].empty());
        EXPECT_EQ(namesIn(dirs().config), std::set<std::string>{"ravireda.ini"});
    }
}

// SIGTERM while the start is held where nothing of the program's could
// handle it yet: at the return of the launcher's first system call, and
// once the launcher has executed the program, before the dynamic loader
// maps a library of it (the milliseconds in which a SIGTERM ended the
// program by default). Blocked from the first instruction, it waits for the
// program's handlers: exit code 0 and the settings whole.
TEST_F(SignalTest, SigtermBeforeTheProgramsFirstInstructionEndsWithCodeZeroAndTheSettingsWhole) {
    const std::string program = std::filesystem::canonical(RAVIREDA_PROGRAM).string();
    for (const char* moment : {"first-call", "next-exec"}) {
        SCOPED_TRACE(std::string("SIGTERM at ") + moment);
        xh::writeSettings(dirs().settingsFile(), placed(150, 120, 240, 180));
        xh::RaviredaRun run({RAVI_TRACED_START, moment, RAVIREDA_BINARY}, session(), dirs());
        auto code = run.process().wait(20s);
        ASSERT_TRUE(code.has_value()) << "still running after SIGTERM: " << run.output();
        EXPECT_EQ(*code, 0) << run.output();
        EXPECT_NE(run.output().find("SIGTERM blocked"), std::string::npos) << run.output();
        if (std::string(moment) == "next-exec") {
            EXPECT_NE(run.output().find("executable " + program + ","), std::string::npos) << run.output();
        }
        xh::Settings s = settings();
        EXPECT_EQ(s["WIDTH"], "240");
        EXPECT_EQ(s["HEIGHT"], "180");
        EXPECT_FALSE(s["XPOS"].empty());
        EXPECT_EQ(namesIn(dirs().config), std::set<std::string>{"ravireda.ini"});
    }
}

TEST_F(SignalTest, AStartRightAfterACopyKilledDuringItsStartShowsTheEyes) {
    for (int ms : kStartMomentsMs) {
        SCOPED_TRACE("the copy before killed " + std::to_string(ms) + " ms after its exec");
        auto& killed = startRavireda(placed(150, 120, 240, 180));
        ASSERT_TRUE(execDone(killed.pid()));
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));  // the moment under test
        ASSERT_EQ(::kill(killed.pid(), SIGKILL), 0);
        ASSERT_TRUE(killed.process().wait(10s).has_value());
        auto& next = startRavireda();
        xcb_window_t w = waitForEyes(next);
        ASSERT_NE(w, 0u) << next.output();
        EXPECT_TRUE(xh::XProbe::waitFor([&] {
            xh::Pixels px = x().grabWindow(w);
            return px.width > 0 && xh::readEye(px, 0).eyeball > 0 && xh::readEye(px, 1).eyeball > 0;
        })) << "no eyes in the window";
        ASSERT_EQ(::kill(next.pid(), SIGTERM), 0);
        auto code = next.process().wait(20s);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0) << next.output();
    }
}
