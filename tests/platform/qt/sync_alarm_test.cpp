// Finding the server's clock in the list of SYNC's system counters: each
// entry is 14 bytes and a name, padded to 4 bytes, so every other name
// length shifts the entries after it (the library's iterator reads them
// two bytes off).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qt/xcb/sync_alarm.h"

namespace {

using plat::qt::findSystemCounter;

struct Counter {
    std::uint32_t id;
    std::string name;
};

std::vector<std::uint8_t> listOf(const std::vector<Counter>& counters) {
    std::vector<std::uint8_t> list;
    for (const Counter& c : counters) {
        std::size_t at = list.size();
        list.resize(at + ((14 + c.name.size() + 3) & ~std::size_t{3}), 0xee);
        std::memcpy(list.data() + at, &c.id, 4);
        std::memset(list.data() + at + 4, 0, 8);  // resolution
        const auto length = static_cast<std::uint16_t>(c.name.size());
        std::memcpy(list.data() + at + 12, &length, 2);
        std::memcpy(list.data() + at + 14, c.name.data(), c.name.size());
    }
    return list;
}

TEST(SyncCounters, TheServerTimeCounterIsFoundAfterNamesOfEveryPadding) {
    const std::vector<std::vector<Counter>> lists = {
        {{7, "SERVERTIME"}},
        {{1, "IDLETIME"}, {7, "SERVERTIME"}},                                 // 22 bytes, 2 of padding
        {{1, "DEVICEIDLETIME 2"}, {2, "IDLETIME"}, {7, "SERVERTIME"}},        // 30, then 22
        {{1, "X"}, {2, "ABCDEFGHIJKLMNO"}, {3, "SERVERTIM"}, {7, "SERVERTIME"}},  // a name only like it
    };
    for (const auto& counters : lists) {
        std::vector<std::uint8_t> list = listOf(counters);
        auto found = findSystemCounter(list.data(), list.size(), static_cast<std::uint32_t>(counters.size()), "SERVERTIME");
        ASSERT_TRUE(found) << counters.size() << " counters";
        EXPECT_EQ(*found, 7u) << counters.size() << " counters";
    }
}

TEST(SyncCounters, NoCounterIsFoundBeyondTheListOrWhereThereIsNone) {
    std::vector<std::uint8_t> list = listOf({{1, "IDLETIME"}, {7, "SERVERTIME"}});
    EXPECT_FALSE(findSystemCounter(list.data(), list.size(), 1, "SERVERTIME"));       // counted out
    EXPECT_FALSE(findSystemCounter(list.data(), list.size() - 4, 2, "SERVERTIME"));   // cut short
    EXPECT_FALSE(findSystemCounter(list.data(), list.size(), 2, "DEVICEIDLETIME"));
    EXPECT_FALSE(findSystemCounter(list.data(), 0, 0, "SERVERTIME"));
}

}  // namespace
