// SIGTERM in the middle of a drag ends the program as its Exit command
// does: exit code 0, the window's last place in a whole settings file, no
// temporary file beside it, and the one-copy lock free again.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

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
        ASSERT_TRUE(xh::XProbe::waitFor([&] { return clientArea(w).x == before.x + 5 * i; }, 5s)) << "step " << i;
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
