// AnsiNext and AnsiPrev over UTF-8 text with valid and invalid sequences.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "windows.h"

namespace {

// Checks AnsiNext and AnsiPrev against each other and against fixed step sizes. A table pins how
// many bytes one forward step covers for valid, cut-off and malformed UTF-8. The other tests build
// the list of boundaries by stepping forward, then walk back from the end and expect the same
// boundaries in reverse. The common rule is that a byte which starts no valid sequence counts as
// one character by itself.
TEST(AnsiNext, StepsOneCharacter) {
    struct Case {
        const char* bytes;
        int step;
        const char* what;
    };
    // The trailing x is a following byte that cannot continue a sequence. It is also no hex digit,
    // so the escape before it ends there; a letter such as a would be read as part of the escape.
    const Case cases[] = {
        {"a", 1, "ASCII"},
        {"\xC3\xA9x", 2, "two bytes"},
        {"\xE2\x82\xACx", 3, "three bytes"},
        {"\xF0\x9F\x98\x80x", 4, "four bytes"},
        {"\xF4\x8F\xBF\xBFx", 4, "the last code point"},
        {"\xEF\xBB\xBFx", 3, "byte-order mark"},
        {"\x80x", 1, "stray continuation byte"},
        {"\xBF\xBFx", 1, "stray continuation bytes"},
        {"\xC3x", 1, "two-byte start without its continuation"},
        {"\xC3", 1, "two-byte start before the terminating zero"},
        {"\xE2\x82x", 1, "truncated three-byte sequence"},
        {"\xE2\x82", 1, "three-byte sequence cut by the terminating zero"},
        {"\xF0\x9F\x98x", 1, "truncated four-byte sequence"},
        {"\xC0\x80", 1, "overlong start byte C0"},
        {"\xC1\xBF", 1, "overlong start byte C1"},
        {"\xE0\x80\x80", 1, "overlong three-byte form"},
        {"\xF0\x80\x80\x80", 1, "overlong four-byte form"},
        {"\xED\xA0\x80", 1, "encoded surrogate"},
        {"\xF4\x90\x80\x80", 1, "beyond U+10FFFF"},
        {"\xF5\x80\x80\x80", 1, "start byte F5"},
        {"\xFF", 1, "byte FF"},
        {"", 0, "the terminating zero stays"},
    };
    for (const Case& c : cases) EXPECT_EQ(AnsiNext(c.bytes) - c.bytes, c.step) << c.what;
}

// The character boundaries found by stepping forward from the start.
std::vector<const char*> forwardBoundaries(const std::string& s) {
    // The pointers lead into the buffer of s, so the caller's string must outlive the result and
    // stay unchanged. An empty string gives one entry, its start, and the backward loops then do
    // nothing.
    std::vector<const char*> b;
    const char* p = s.c_str();
    b.push_back(p);
    while (*p) {
        p = AnsiNext(p);
        b.push_back(p);
    }
    return b;
}

TEST(AnsiPrev, RetracesTheForwardSteps) {
    const std::string mixed = "a\xC3\xA9\x80\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xA9\xA9\xE2\x82z\xC0\xAF";
    std::vector<const char*> b = forwardBoundaries(mixed);
    std::vector<int> steps;
    for (std::size_t i = 1; i < b.size(); ++i) steps.push_back(static_cast<int>(b[i] - b[i - 1]));
    // The 2 near the middle is C3 A9; the A9 after it is a stray byte of 1. The cut-off E2 82
    // counts as two single steps, as does C0 AF.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 1, 3, 4, 2, 1, 1, 1, 1, 1, 1}));

    const char* start = mixed.c_str();
    const char* p = start + mixed.size();
    for (std::size_t i = b.size() - 1; i > 0; --i) {
        p = AnsiPrev(start, p);
        ASSERT_EQ(p, b[i - 1]) << "boundary " << i - 1;
    }
    EXPECT_EQ(AnsiPrev(start, start), start) << "never before the start";
    // Stepping back from inside a string does not look before the start.
    const char* tail = start + 2;  // the continuation byte of U+00E9, as a start
    // With an unbounded look back, A9 would join the C3 before it and the result would be start +
    // 1, which lies before tail.
    EXPECT_EQ(AnsiPrev(tail, tail + 1), tail);
}

TEST(AnsiPrev, AgreesWithAnsiNextOnRandomBytes) {
    // The fixed seed makes every run test the same strings, so a reported round can be reproduced.
    std::mt19937 rng(7);
    // Bytes biased towards the interesting ones: lead and continuation bytes.
    const unsigned char pool[] = {'a', 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xDF,
                                  0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    for (int round = 0; round < 2000; ++round) {
        std::string s;
        int len = static_cast<int>(rng() % 12);
        // Lengths run from 0 to 11. The pool holds no zero byte, which would end the forward walk
        // before s.size(), where the backward walk begins.
        for (int i = 0; i < len; ++i) s.push_back(static_cast<char>(pool[rng() % sizeof pool]));
        std::vector<const char*> b = forwardBoundaries(s);
        const char* p = s.c_str() + s.size();
        for (std::size_t i = b.size() - 1; i > 0; --i) {
            p = AnsiPrev(s.c_str(), p);
            ASSERT_EQ(p, b[i - 1]) << "round " << round << ", boundary " << i - 1;
        }
    }
}

}  // namespace
