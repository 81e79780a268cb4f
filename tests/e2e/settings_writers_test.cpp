// The settings file on the real desktop beside other programs: the eyes
// go on following while another program holds the file's lock, and a big
// file (other programs' sections) still holds the window's last place when
// the X server goes away in the middle of a drag.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <fstream>

#include "desktop_fixture.h"

using namespace std::chrono_literals;

namespace {

// Another program's sections, `bytes` of them, after [WINK].
void writeBigSettings(const std::string& path, const xh::Settings& wink, std::size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    out << "[WINK]\n";
    for (const auto& [k, v] : wink) out << k << "=" << v << "\n";
    out << "[OTHER]\n";
    const std::string line = "key=" + std::string(95, 'x') + "\n";
    for (std::size_t n = 0; n < bytes; n += line.size()) out << line;
}

}  // namespace

class SettingsWritersTest : public DesktopTest {
protected:
    void SetUp() override {
        xh::SessionOptions o;
        o.windowManager = false;
        startSession(o);
    }
};

TEST_F(SettingsWritersTest, ABigFileHoldsTheLastPlaceWhenTheDisplayIsLostDuringADrag) {
    xh::Settings wink = placed(150, 120, 240, 180);
    wink["TYPE"] = "2";  // frameless: the outer place is the client area's
    writeBigSettings(dirs().settingsFile(), wink, 20u << 20);
    auto& run = startRavireda();
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    const xh::XRect start = clientArea(w);
    x().moveTo({start.x + 40, start.y + 40});
    ASSERT_TRUE(pressToDrag(w));
    // Steps of the drag, each once the window has followed the one before;
    // the last one is sent and the server killed at once.
    constexpr int kSteps = 30;
    xh::XRect seen = start;
    for (int i = 1; i <= kSteps; ++i) {
        x().moveBy(3, 2);
        if (i == kSteps) break;
        ASSERT_TRUE(xh::XProbe::waitFor([&] { return clientArea(w).x == start.x + 3 * i; }, 10s)) << "step " << i;
        seen = clientArea(w);
    }
    x().sync();
    ASSERT_EQ(::kill(session().serverPid(), SIGKILL), 0);
    auto code = run.process().wait(30s);
    ASSERT_TRUE(code.has_value()) << "still running without its display";
    EXPECT_EQ(*code, 1) << run.output();  // as Qt ends a program whose display went away

    // The last place the window showed, or the one after it that the
    // program took and had no display left to show.
    xh::Settings s = settings();
    const std::string showed = std::to_string(seen.x) + "," + std::to_string(seen.y);
    const std::string taken = std::to_string(seen.x + 3) + "," + std::to_string(seen.y + 2);
    const std::string onDisk = s["XPOS"] + "," + s["YPOS"];
    EXPECT_TRUE(onDisk == showed || onDisk == taken) << onDisk << " on disk, " << showed << " shown last";
    EXPECT_EQ(s["WIDTH"], "240");
}

// Holds the lock of the settings file's temporary file, as another program
// does while it saves, with that program's save written there. It follows
// the protocol: a temporary file that the program renamed while this one
// waited for its lock is no longer the temporary file; it starts again.
class OtherSave {
public:
    OtherSave(const xh::UserDirs& dirs, const std::string& save)
        : tmp_(dirs.config + "/.ravireda.ini.tmp"), file_(dirs.settingsFile()) {
        for (int attempt = 0; attempt < 100 && !held_; ++attempt) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            struct stat mine, named;
            if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0 || ::fstat(fd_, &mine) != 0 ||
                ::lstat(tmp_.c_str(), &named) != 0 || mine.st_ino != named.st_ino)
                continue;
            held_ = ::ftruncate(fd_, 0) == 0 &&
                    ::write(fd_, save.data(), save.size()) == static_cast<ssize_t>(save.size());
        }
    }
    ~OtherSave() {
        if (fd_ >= 0) ::close(fd_);
    }
    OtherSave(const OtherSave&) = delete;
    OtherSave& operator=(const OtherSave&) = delete;
    bool held() const { return held_; }
    // Renames the save into place and lets go of the lock.
    bool finish() {
        bool ok = ::rename(tmp_.c_str(), file_.c_str()) == 0;
        ::close(fd_);
        fd_ = -1;
        return ok;
    }

private:
    std::string tmp_, file_;
    int fd_ = -1;
    bool held_ = false;
};

// Another program holds the settings file's lock (it is saving) all
// through a drag: the window follows every step, and once that program's
// save is in place the window's last place lands beside it.
TEST_F(SettingsWritersTest, TheWindowFollowsADragWhileAnotherProgramHoldsTheLock) {
    xh::Settings wink = placed(150, 120, 240, 180);
    wink["TYPE"] = "2";
    xh::writeSettings(dirs().settingsFile(), wink);
    auto& run = startRavireda();
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    settingsAfterTheStart();  // the start's own writes are in, before the other program saves

    OtherSave other(dirs(), xh::readFile(dirs().settingsFile()) + "[OTHER]\nCounter=1\n");
    ASSERT_TRUE(other.held());

    const xh::XRect start = clientArea(w);
    x().moveTo({start.x + 40, start.y + 40});
    ASSERT_TRUE(pressToDrag(w));
    for (int i = 1; i <= 20; ++i) {
        x().moveBy(4, 2);
        ASSERT_TRUE(xh::XProbe::waitFor([&] { return clientArea(w).x == start.x + 4 * i; }, 20s)) << "step " << i;
    }
    x().release(1);
    const xh::XRect last = clientArea(w);
    EXPECT_EQ(settings()["XPOS"], "150") << "written while the other program held the lock";

    ASSERT_TRUE(other.finish());
    EXPECT_TRUE(waitForSetting("XPOS", std::to_string(last.x)));
    EXPECT_EQ(settings()["YPOS"], std::to_string(last.y));
    EXPECT_NE(xh::readFile(dirs().settingsFile()).find("[OTHER]\nCounter=1\n"), std::string::npos);
    ASSERT_EQ(::kill(run.pid(), SIGTERM), 0);
    auto code = run.process().wait(10s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << run.output();
}

// SIGTERM while another program holds the lock for longer than the
// program's end waits: the program gives up its last writes with a line on
// stderr and ends with code 0, and the other program's save lands whole.
TEST_F(SettingsWritersTest, SigtermWhileAnotherProgramHoldsTheLockKeepsItsSave) {
    xh::Settings wink = placed(150, 120, 240, 180);
    wink["TYPE"] = "2";
    xh::writeSettings(dirs().settingsFile(), wink);
    auto& run = startRavireda();
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    settingsAfterTheStart();  // the start's own writes are in, before the other program saves
    const std::string theirs = "[WINK]\nXPOS=150\nYPOS=120\nWIDTH=240\nHEIGHT=180\nTYPE=2\n[OTHER]\nCounter=2\n";
    OtherSave other(dirs(), theirs);
    ASSERT_TRUE(other.held());

    const xh::XRect start = clientArea(w);
    x().moveTo({start.x + 40, start.y + 40});
    ASSERT_TRUE(pressToDrag(w));
    x().moveBy(30, 20);
    ASSERT_TRUE(xh::XProbe::waitFor([&] { return clientArea(w).x == start.x + 30; }, 20s));
    ASSERT_EQ(::kill(run.pid(), SIGTERM), 0);
    auto code = run.process().wait(15s);
    x().release(1);
    ASSERT_TRUE(code.has_value()) << "still running after SIGTERM";
    EXPECT_EQ(*code, 0) << run.output();
    EXPECT_NE(run.output().find("ravireda: settings not saved: " + dirs().settingsFile() +
                                " stayed locked by another program"),
              std::string::npos)
        << run.output();
    ASSERT_TRUE(other.finish());
    EXPECT_EQ(xh::readFile(dirs().settingsFile()), theirs);
}
