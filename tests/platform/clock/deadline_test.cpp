#include "clock/deadline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

using plat::clock::Deadline;

constexpr std::uint32_t kWrap = 0xFFFFFFFFu;  // the last millisecond before the clock wraps

struct DueCase {
    const char* what;
    std::uint32_t now;
    std::uint32_t at;
    bool due;
    int waitMs;  // what shortenWait makes of no limit
};

// Times on both sides of the wrap compare as the times they stand for.
TEST(Deadline, TimesCompareAcrossTheWrap) {
    const DueCase cases[] = {
        {"at the time", 1000, 1000, true, 0},
        {"before it", 990, 1000, false, 10},
        {"after it", 1010, 1000, true, 0},
        {"before the wrap, due after it", kWrap - 4, 5, false, 10},
        {"after the wrap, due before it", 5, kWrap - 4, true, 0},
        {"just past the wrap", 0, kWrap, true, 0},
    };
    for (const DueCase& c : cases) {
        EXPECT_EQ(plat::clock::due(c.now, c.at), c.due) << c.what;
        int wait = -1;
        plat::clock::shortenWait(wait, c.now, c.at);
        EXPECT_EQ(wait, c.waitMs) << c.what;
        Deadline d;
        d.set(c.at);
        EXPECT_EQ(d.due(c.now), c.due) << c.what;
        EXPECT_EQ(d.ahead(c.now), !c.due) << c.what;
    }
}

TEST(Deadline, AWaitIsShortenedNeverLengthenedAndAClearedDeadlineWaitsForNothing) {
    int wait = 3;
    plat::clock::shortenWait(wait, 100, 150);
    EXPECT_EQ(wait, 3);
    plat::clock::shortenWait(wait, 100, 101);
    EXPECT_EQ(wait, 1);

    Deadline d;
    d.set(150);
    d.clear();
    EXPECT_FALSE(d.pending());
    EXPECT_FALSE(d.due(200));
    EXPECT_FALSE(d.ahead(100));
    int untouched = 7;
    d.shortenWait(untouched, 100);
    EXPECT_EQ(untouched, 7);
}

// The earliest of several times, when they lie on both sides of the wrap.
TEST(Deadline, TheEarliestTimeIsKeptAcrossTheWrap) {
    std::optional<std::uint32_t> soonest;
    plat::clock::keepEarliest(soonest, 20);          // after the wrap
    plat::clock::keepEarliest(soonest, kWrap - 10);  // before it: earlier
    plat::clock::keepEarliest(soonest, 5);
    EXPECT_EQ(soonest, kWrap - 10);
}

}  // namespace
