// The profile files' write-behind, on a clock of the test's own: writes
// are seen at once, land together at most once a flush delay, keep what
// another program wrote meanwhile, and are refused when they cannot land.
#include "kernel/profile_cache.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "deferred_writes.h"
#include "temp_dir.h"
#include "windows.h"

namespace {

using plat::kernel::kProfileFlushDelayMs;

using kernel_test::Deferred;
using kernel_test::flushAll;
using kernel_test::flushDue;
using kernel_test::g_now;

TEST(WriteBehind, WritesAreSeenAtOnceAndLandTogetherAtMostOnceADelay) {
    TempDir dir;
    const std::string file = dir.file("w.ini");
    writeFile(file, "[WINK]\nXPOS=1\n");
    Deferred deferred;

    // The first write lands at the loop's next turn.
    ASSERT_TRUE(WritePrivateProfileString("WINK", "XPOS", "2", file.c_str()));
    EXPECT_EQ(GetPrivateProfileInt("WINK", "XPOS", 0, file.c_str()), 2u);
    EXPECT_EQ(readFile(file), "[WINK]\nXPOS=1\n");
    EXPECT_EQ(plat::kernel::nextProfileFlush(), g_now);
    flushDue();
    EXPECT_EQ(readFile(file), "[WINK]\nXPOS=2\n");
    EXPECT_EQ(plat::kernel::nextProfileFlush(), std::nullopt);

    // Writes right after it wait for the delay, and land as one.
    g_now += 10;
    ASSERT_TRUE(WritePrivateProfileString("WINK", "XPOS", "3", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("WINK", "YPOS", "4", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("WINK", "XPOS", "5", file.c_str()));
    EXPECT_EQ(plat::kernel::nextProfileFlush(), g_now - 10 + kProfileFlushDelayMs);
    g_now += kProfileFlushDelayMs - 20;
    flushDue();
    EXPECT_EQ(readFile(file), "[WINK]\nXPOS=2\n");
    EXPECT_EQ(GetPrivateProfileInt("WINK", "YPOS", 0, file.c_str()), 4u);
    g_now += 10;
    flushDue();
    EXPECT_EQ(readFile(file), "[WINK]\nXPOS=5\nYPOS=4\n");
    EXPECT_EQ(listing(dir.path()), "w.ini\n");

    // The end of the run flushes whatever waits.
    ASSERT_TRUE(WritePrivateProfileString("WINK", "YPOS", nullptr, file.c_str()));
    flushAll();
    EXPECT_EQ(readFile(file), "[WINK]\nXPOS=5\n");
}

TEST(WriteBehind, AFlushKeepsWhatAnotherProgramWroteMeanwhile) {
    TempDir dir;
    const std::string file = dir.file("m.ini");
    writeFile(file, "[WINK]\nXPOS=1\nYPOS=1\n");
    Deferred deferred;
    ASSERT_TRUE(WritePrivateProfileString("WINK", "XPOS", "1", file.c_str()));
    flushDue();  // now the next flush must wait

    ASSERT_TRUE(WritePrivateProfileString("WINK", "XPOS", "7", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Gone", nullptr, nullptr, file.c_str()));
    // Another program edits the file before the flush: a key of ours, a key
    // of theirs, a comment and a section that we removed in between.
    writeFile(file, "; edited by hand\n[WINK]\nXPOS=100\nYPOS=9\nTOPMOST=1\n[Gone]\nx=1\n");
    EXPECT_EQ(GetPrivateProfileInt("WINK", "YPOS", 0, file.c_str()), 9u);
    EXPECT_EQ(GetPrivateProfileInt("WINK", "XPOS", 0, file.c_str()), 7u);
    g_now += kProfileFlushDelayMs;
    flushDue();
    EXPECT_EQ(readFile(file), "; edited by hand\n[WINK]\nXPOS=7\nYPOS=9\nTOPMOST=1\n");
}

// How often `line` appears in `text`.
int timesSaid(const std::string& text, const std::string& line) {
    int n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

TEST(WriteBehind, AWriteThatCannotLandIsRefusedAtOnceAndSaidOnce) {
    TempDir dir;
    const std::string file = dir.file("r.ini");
    writeFile(file, "[WINK]\nXPOS=1\n");
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    Deferred deferred;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(WritePrivateProfileString("WINK", "XPOS", "2", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("WINK", "XPOS", "2", file.c_str()));
    EXPECT_EQ(GetPrivateProfileInt("WINK", "XPOS", 0, file.c_str()), 1u);
    EXPECT_EQ(plat::kernel::nextProfileFlush(), std::nullopt);

    // Made read-only after the write: the flush leaves it alone too.
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    ASSERT_TRUE(WritePrivateProfileString("WINK", "XPOS", "3", file.c_str()));
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    flushDue();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(file), "[WINK]\nXPOS=1\n");
    EXPECT_EQ(plat::kernel::nextProfileFlush(), std::nullopt);
    EXPECT_EQ(listing(dir.path()), "r.ini\n");
    EXPECT_EQ(timesSaid(said, "settings not saved: " + file + ": the file or its folder is read-only\n"), 1) << said;
}

// A flush that fails (here the temporary file cannot be made) keeps the
// writes, is tried again, says so on stderr once however often it fails,
// and lands once it can.
TEST(WriteBehind, AFailedFlushIsTriedAgainAndSaidOnce) {
    TempDir dir;
    const std::string file = dir.file("f.ini");
    writeFile(file, "[WINK]\nXPOS=1\n");
    const std::string tmp = dir.file(".f.ini.tmp");
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    Deferred deferred;
    ::testing::internal::CaptureStderr();
    for (int i = 2; i <= 4; ++i) {
        ASSERT_TRUE(WritePrivateProfileString("WINK", "XPOS", std::to_string(i).c_str(), file.c_str()));
        flushAll();
        EXPECT_EQ(readFile(file), "[WINK]\nXPOS=1\n");
    }
    EXPECT_EQ(GetPrivateProfileInt("WINK", "XPOS", 0, file.c_str()), 4u);
    ASSERT_EQ(rmdir(tmp.c_str()), 0);
    flushAll();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(file), "[WINK]\nXPOS=4\n");
    EXPECT_EQ(timesSaid(said, "settings not saved: " + file + ": Is a directory; trying again\n"), 1) << said;
}

}  // namespace
