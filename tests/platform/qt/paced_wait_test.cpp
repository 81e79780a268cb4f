// The program's own wait while the server's clock paces the frames: the
// clock's tick ends it, and anything on Qt's connection, a closed clock or
// the fourth wait in a row hands the wait over to Qt's loop.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include "qt/paced_wait.h"

namespace {

using plat::qt::PacedWait;
using Result = PacedWait::Result;

class PacedWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, clock_), 0);
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, toolkit_), 0);
    }
    void TearDown() override {
        for (int fd : {clock_[0], clock_[1], toolkit_[0], toolkit_[1]})
            if (fd >= 0) close(fd);
    }
    static void send(int fd) { ASSERT_EQ(write(fd, "x", 1), 1); }
    static void drain(int fd) {
        char c;
        ASSERT_EQ(read(fd, &c, 1), 1);
    }
    int clock_[2] = {-1, -1};
    int toolkit_[2] = {-1, -1};
};

TEST_F(PacedWaitTest, EndsAtTheTickOrTheDeadlineAndLetsQtRunWhenItsConnectionHasSomething) {
    PacedWait wait(toolkit_[0]);
    EXPECT_EQ(wait.wait(clock_[0], 0), Result::Deadline);
    send(clock_[1]);
    EXPECT_EQ(wait.wait(clock_[0], 1000), Result::Clock);
    drain(clock_[0]);
    wait.toolkitRan();
    send(toolkit_[1]);
    send(clock_[1]);
    EXPECT_EQ(wait.wait(clock_[0], 1000), Result::Toolkit);  // Qt's news first, though the tick came too
}

TEST_F(PacedWaitTest, QtsLoopRunsAtLeastEveryFewFrames) {
    PacedWait wait(toolkit_[0]);
    send(clock_[1]);  // a tick waiting every time
    for (int round = 0; round < 2; ++round) {
        for (unsigned k = 1; k < PacedWait::kToolkitEvery; ++k)
            EXPECT_EQ(wait.wait(clock_[0], 1000), Result::Clock) << "round " << round << ", wait " << k;
        EXPECT_EQ(wait.wait(clock_[0], 1000), Result::Toolkit) << "round " << round;
        wait.toolkitRan();
    }
}

TEST_F(PacedWaitTest, AClosedClockIsLeftToQtsLoop) {
    PacedWait wait(toolkit_[0]);
    close(clock_[1]);
    clock_[1] = -1;
    EXPECT_EQ(wait.wait(clock_[0], 1000), Result::Toolkit);
}

}  // namespace
