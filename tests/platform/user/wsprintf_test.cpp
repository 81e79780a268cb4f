// wsprintf: the directives, the 16-bit meaning of sizes without 'l', and
// the 1024-character bound.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "windows.h"

namespace {

// Formats through wsprintf into caller-owned buffers and compares the text and the returned
// length, which excludes the terminator. Two helpers each format one argument and check the length
// against strlen, so the table tests need compare only strings. The later tests call wsprintf
// directly where argument order, reading limits or the output bound matter, and the last goes
// through wvsprintf. The 1100-byte helper buffers hold the longest permitted output, 1024
// characters and a terminator.
std::string formatInt(const char* fmt, int value) {
    char buf[1100];
    int n = wsprintf(buf, fmt, value);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buf))) << fmt;
    return buf;
}

// Separate from the integer helper because a variadic argument must have the type its directive
// reads. A null value is allowed and prints as "(null)".
std::string formatString(const char* fmt, const char* value) {
    char buf[1100];
    int n = wsprintf(buf, fmt, value);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buf))) << fmt;
    return buf;
}

TEST(Wsprintf, IntegerDirectives) {
    struct Case {
        const char* fmt;
        int value;
        const char* expected;
    };
    // Without 'l' only the low 16 bits count: -8 is 0xFFF8, so %u gives 65528, and 32768 has the
    // sign bit set, so %d gives -32768. The '-' flag overrides '0'. A "0x" prefix counts towards
    // the width, so %#06x leaves four digits for 31; a sign does not count towards the precision.
    // An unknown directive prints its letter, and a lone final '%' vanishes.
    const Case cases[] = {
        // Without 'l' a value is the 16-bit value a 16-bit program passes.
        {"%u", -8, "65528"},
        {"%u", 65535, "65535"},
        {"%u", 65536, "0"},
        {"%d", 65535, "-1"},
        {"%d", 32768, "-32768"},
        {"%d", -8, "-8"},
        {"%x", 0x1234abcd, "abcd"},
        // With 'l' all 32 bits count.
        {"%lu", -8, "4294967288"},
        {"%ld", 65535, "65535"},
        {"%ld", INT_MIN, "-2147483648"},
        {"%lx", 0x1234abcd, "1234abcd"},
        {"%lX", -1, "FFFFFFFF"},
        // The settings file's colour format.
        {"%08lx", 0x00ffffff, "00ffffff"},
        {"%08lx", 0, "00000000"},
        {"%08lx", 0x1200ff00, "1200ff00"},
        {"%i", 42, "42"},
        {"%X", 0xbeef, "BEEF"},
        {"%u", 0, "0"},
        // Width, flags and precision.
        {"%5d", 42, "   42"},
        {"%-5d|", 42, "42   |"},
        {"%05d", -42, "-0042"},
        {"%-05d|", 42, "42   |"},
        {"%1d", 12345, "12345"},
        {"%#x", 255, "0xff"},
        {"%#X", 255, "0XFF"},
        {"%#06x", 31, "0x001f"},
        {"%.3d", 7, "007"},
        {"%6.3d|", -7, "  -007|"},
        {"%c", 'A', "A"},
        {"%3c|", 'A', "  A|"},
        {"%-3c|", 'A', "A  |"},
        // Not directives.
        {"100%% sure", 0, "100% sure"},
        {"%y", 0, "y"},
        {"no directives", 0, "no directives"},
        {"trailing %", 0, "trailing "},
    };
    for (const Case& c : cases) EXPECT_EQ(formatInt(c.fmt, c.value), c.expected) << c.fmt;
}

TEST(Wsprintf, StringDirectives) {
    struct Case {
        const char* fmt;
        const char* value;
        const char* expected;
    };
    // Precision cuts the string first, then width pads the result: %5.2s turns "abc" into "ab" and
    // adds three spaces. Width alone never shortens a string.
    const Case cases[] = {
        {"%s already running!!", "Ravireda", "Ravireda already running!!"},
        {"%s", "", ""},
        {"%s", nullptr, "(null)"},
        {"%10s|", "abc", "       abc|"},
        {"%-10s|", "abc", "abc       |"},
        {"%.2s", "abc", "ab"},
        {"%5.2s|", "abc", "   ab|"},
        {"%.0s|", "abc", "|"},
        {"%2s", "abcdef", "abcdef"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatString(c.fmt, c.value), c.expected) << c.fmt;
}

TEST(Wsprintf, SeveralArgumentsInOrder) {
    char buf[64];
    // Each directive must consume exactly one argument, or those after it shift. The length is 1 +
    // 3 + 1 + 8 + 5 characters plus four commas, 22.
    EXPECT_EQ(wsprintf(buf, "%d,%s,%c,%08lx,%u", 1, "two", '3', 0xabcdef, -1), 22);
    EXPECT_STREQ(buf, "1,two,3,00abcdef,65535");
}

TEST(Wsprintf, PrecisionLimitsHowFarAStringIsRead) {
    // Not terminated: only the precision's worth may be read.
    const char unterminated[3] = {'a', 'b', 'c'};
    char buf[16];
    // The precision equals the array's length, so the count must be tested before the next byte is
    // read; looking for a terminator first would read past the end.
    wsprintf(buf, "[%.3s]", unterminated);
    EXPECT_STREQ(buf, "[abc]");
}

TEST(Wsprintf, NeverWritesBeyond1024Characters) {
    constexpr std::size_t kGuard = 64;
    const std::string longArg(5000, 'a');
    const std::string longFormat(3000, 'f');
    const std::string half(800, 'h');

    // The buffer holds 1024 characters, a terminator and 64 guard bytes. Each call must fill it
    // exactly, keep the start of the text, cut the tail and leave the guard pattern intact.
    auto run = [&](const char* what, auto&& call, char firstChar) {
        std::vector<char> buf(1025 + kGuard, '\x5A');
        int n = call(buf.data());
        EXPECT_EQ(n, 1024) << what;
        EXPECT_EQ(buf[1024], '\0') << what;
        EXPECT_EQ(std::strlen(buf.data()), 1024u) << what;
        EXPECT_EQ(buf[0], firstChar) << what;
        // ASSERT leaves the lambda at the first changed byte, so an overrun reports once and the
        // remaining cases still run.
        for (std::size_t i = 1025; i < buf.size(); ++i) ASSERT_EQ(buf[i], '\x5A') << what << ": byte " << i;
    };
    run("a 5000-character %s", [&](char* b) { return wsprintf(b, "%s", longArg.c_str()); }, 'a');
    run("a long %s after text", [&](char* b) { return wsprintf(b, "x=%s;", longArg.c_str()); }, 'x');
    // Each half fits alone, but 800 + 800 = 1600 does not: the bound applies to the whole output,
    // not to one directive.
    run("two %s together", [&](char* b) { return wsprintf(b, "%s%s", half.c_str(), half.c_str()); }, 'h');
    run("a long format", [&](char* b) { return wsprintf(b, longFormat.c_str()); }, 'f');
    run("a huge width", [&](char* b) { return wsprintf(b, "%5000d", 1); }, ' ');
    // The width does not fit an int, so parsing must limit it rather than let it overflow, and
    // still pad up to the bound.
    run("a width beyond int", [&](char* b) { return wsprintf(b, "%99999999999999d", 1); }, ' ');
    run("a huge zero padding", [&](char* b) { return wsprintf(b, "%08000lx", 1); }, '0');
    // Precision pads with zeros, so 3999 of them precede the 1 and only zeros fit.
    run("a huge precision", [&](char* b) { return wsprintf(b, "%.4000d", 1); }, '0');
    run("left-justified and huge", [&](char* b) { return wsprintf(b, "%-3000s", "z"); }, 'z');

    // Right-justified beyond the bound: only padding fits.
    std::vector<char> buf(1025 + kGuard, '\x5A');
    // The 'z' would follow 2999 spaces, so it falls past the bound and is dropped.
    wsprintf(buf.data(), "%3000s", "z");
    EXPECT_EQ(std::string(buf.data()), std::string(1024, ' '));
}

TEST(Wsprintf, ThroughAVaList) {
    // Forwards its own variadic arguments as a va_list, showing that wvsprintf applies the same
    // 16-bit rule: -8 prints as 65528, and "XPOS=" plus five digits makes 10.
    auto viaList = [](char* out, const char* fmt, ...) {
        std::va_list args;
        va_start(args, fmt);
        int n = wvsprintf(out, fmt, args);
        va_end(args);
        return n;
    };
    char buf[32];
    EXPECT_EQ(viaList(buf, "%s=%u", "XPOS", -8), 10);
    EXPECT_STREQ(buf, "XPOS=65528");
}

}  // namespace
