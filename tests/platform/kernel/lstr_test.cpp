// KERNEL's string calls and procedure instances.
#include <gtest/gtest.h>

#include "windows.h"

namespace {

// Checks the string calls, including their handling of null, and that a procedure instance is the
// procedure itself, callable without any wrapper.
std::intptr_t CALLBACK SomeProc() { return 42; }

TEST(KernelStrings, LengthCopyAndCompare) {
    EXPECT_EQ(lstrlen("Ravireda"), 8);
    EXPECT_EQ(lstrlen(""), 0);
    EXPECT_EQ(lstrlen(nullptr), 0);

    // Filled to the end so that a copy without its terminator would show.
    char buf[16] = "xxxxxxxxxxxxxxx";
    EXPECT_EQ(lstrcpy(buf, "WINK"), buf);
    EXPECT_STREQ(buf, "WINK");
    EXPECT_EQ(lstrcpy(buf, nullptr), nullptr);
    EXPECT_EQ(lstrcpy(nullptr, "x"), nullptr);

    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Null equals null and sorts before the empty string. "[" (0x5B) lies between "A" and "a", so
    // it tells lower-casing from upper-casing, and 0xC3 must count as unsigned to follow "e".
    const Case cases[] = {
        {"Ravireda", "RAVIREDA", 0}, {"abc", "abd", -1},  {"ABD", "abc", 1}, {"ab", "abc", -1},
        {"abc", "ab", 1},            {"", "", 0},         {nullptr, nullptr, 0},
        {nullptr, "", -1},           {"", nullptr, 1},    {"[", "a", -1},  // bytes compare after lower-casing
        {"\xC3\xA9", "e", 1},
    };
    for (const Case& c : cases) {
        int r = lstrcmpi(c.a, c.b);
        int sign = (r > 0) - (r < 0);
        EXPECT_EQ(sign, c.sign) << (c.a ? c.a : "(null)") << " vs " << (c.b ? c.b : "(null)");
    }
}

TEST(KernelStrings, AProcedureInstanceIsTheProcedure) {
    FARPROC inst = MakeProcInstance(SomeProc, nullptr);
    ASSERT_EQ(inst, SomeProc);
    EXPECT_EQ(inst(), 42);
    FreeProcInstance(inst);
}

}  // namespace
