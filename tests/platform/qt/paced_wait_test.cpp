// The program's own wait while the server's clock paces the frames: a new
// tick ends it (ticks left unread from before do not), and anything on
// Qt's connection or a closed clock hands the wait over to Qt's loop; every
// few ticks Qt's loop runs too, without waiting.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include "qt/paced_wait.h"

namespace {

using plat::qt::PacedWait;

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

// What a wait ended with, as text: "tick", "toolkit", "tick+toolkit" or "deadline".
std::string ended(const PacedWait::Result& r) {
    if (r.tick) return r.toolkit ? "tick+toolkit" : "tick";
    return r.toolkit ? "toolkit" : "deadline";
}

TEST_F(PacedWaitTest, EndsAtEachNewTickWhetherTheOnesBeforeWereReadOrNot) {
    PacedWait wait(toolkit_[0]);
    EXPECT_EQ(ended(wait.wait(clock_[0], 0)), "deadline");
    send(clock_[1]);
    EXPECT_EQ(ended(wait.wait(clock_[0], 1000)), "tick");
    // The tick stays unread: the next wait ends only at the next one.
    EXPECT_EQ(ended(wait.wait(clock_[0], 50)), "deadline");
    wait.toolkitRan();
    send(clock_[1]);
    EXPECT_EQ(ended(wait.wait(clock_[0], 1000)), "tick");
    // Two ticks while the frame was drawn: one frame is due.
    send(clock_[1]);
    send(clock_[1]);
    wait.toolkitRan();
    EXPECT_EQ(ended(wait.wait(clock_[0], 1000)), "tick");
    EXPECT_EQ(ended(wait.wait(clock_[0], 0)), "deadline");
    drain(clock_[0]);
}

TEST_F(PacedWaitTest, QtsConnectionHandsTheWaitToQtsLoopUnlessATickCameToo) {
    PacedWait wait(toolkit_[0]);
    send(toolkit_[1]);
    EXPECT_EQ(ended(wait.wait(clock_[0], 1000)), "toolkit");
    wait.toolkitRan();
    // Looked at while it has something, not only when it came.
    EXPECT_EQ(ended(wait.wait(clock_[0], 1000)), "toolkit");
    wait.toolkitRan();
    send(clock_[1]);
    EXPECT_EQ(ended(wait.wait(clock_[0], 1000)), "tick+toolkit");
    drain(toolkit_[0]);
    wait.toolkitRan();
    // Qt's loop ran without waiting then: the next tick gives it another
    // turn, for what its reader thread took meanwhile; the one after, not.
    send(clock_[1]);
    EXPECT_EQ(ended(wait.wait(clock_[0], 1000)), "tick+toolkit");
    wait.toolkitRan();
    send(clock_[1]);
    EXPECT_EQ(ended(wait.wait(clock_[0], 1000)), "tick");
}

TEST_F(PacedWaitTest, QtsLoopRunsWithTheTickOfEveryFewFrames) {
    PacedWait wait(toolkit_[0]);
    for (int round = 0; round < 2; ++round) {
        for (unsigned k = 1; k < PacedWait::kToolkitEvery; ++k) {
            send(clock_[1]);
            EXPECT_EQ(ended(wait.wait(clock_[0], 1000)), "tick") << "round " << round << ", wait " << k;
        }
        send(clock_[1]);
        EXPECT_EQ(ended(wait.wait(clock_[0], 1000)), "tick+toolkit") << "round " << round;
        wait.toolkitRan();
    }
}

TEST_F(PacedWaitTest, AClosedClockIsLeftToQtsLoop) {
    PacedWait wait(toolkit_[0]);
    close(clock_[1]);
    clock_[1] = -1;
    EXPECT_EQ(ended(wait.wait(clock_[0], 1000)), "toolkit");
}

// Another clock (the pointer's connections made anew) is watched from its
// first wait on, and the old one no longer.
TEST_F(PacedWaitTest, ANewClockIsWatchedInsteadOfTheOld) {
    PacedWait wait(toolkit_[0]);
    int other[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, other), 0);
    send(clock_[1]);
    EXPECT_EQ(ended(wait.wait(clock_[0], 1000)), "tick");
    send(clock_[1]);
    EXPECT_EQ(ended(wait.wait(other[0], 50)), "deadline");
    send(other[1]);
    EXPECT_EQ(ended(wait.wait(other[0], 1000)), "tick");
    close(other[0]);
    close(other[1]);
}

}  // namespace
