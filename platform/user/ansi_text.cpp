// USER's character stepping over the program's text, which is UTF-8 here:
// a valid sequence of two to four bytes is one character, and every byte
// that does not start a valid sequence (a stray continuation byte, a
// truncated sequence, 0xC0, 0xC1, 0xF5 to 0xFF, an overlong form or an
// encoded surrogate) is a character of its own.
#include "win/user.h"

namespace {

bool inRange(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

// The length of the character at p: 1 to 4, 0 at the terminating zero.
int characterLength(const unsigned char* p) {
    const unsigned char b = p[0];
    if (b == 0) return 0;
    if (b < 0x80) return 1;
    int length;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (inRange(b, 0xC2, 0xDF)) {
        length = 2;
    } else if (inRange(b, 0xE0, 0xEF)) {
        length = 3;
        if (b == 0xE0) lo = 0xA0;  // no overlong forms
        if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (inRange(b, 0xF0, 0xF4)) {
        length = 4;
        if (b == 0xF0) lo = 0x90;  // no overlong forms
        if (b == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 1;
    }
    if (!inRange(p[1], lo, hi)) return 1;
    // Each byte is looked at only after the one before it matched, so the
    // terminating zero is never passed.
    for (int i = 2; i < length; ++i) {
        if (!inRange(p[i], 0x80, 0xBF)) return 1;
    }
    return length;
}

}  // namespace

LPSTR AnsiNext(LPCSTR lpCurrentChar) {
    if (!lpCurrentChar) return nullptr;
    auto p = reinterpret_cast<const unsigned char*>(lpCurrentChar);
    return const_cast<LPSTR>(lpCurrentChar + characterLength(p));
}

LPSTR AnsiPrev(LPCSTR lpStart, LPCSTR lpCurrentChar) {
    if (!lpStart || !lpCurrentChar) return const_cast<LPSTR>(lpStart);
    if (lpCurrentChar <= lpStart) return const_cast<LPSTR>(lpStart);
    // A lead byte is never part of the character before it, so a valid
    // sequence that ends exactly here is the previous character; otherwise
    // the previous byte stands alone.
    for (int back = 2; back <= 4 && lpCurrentChar - back >= lpStart; ++back) {
        auto p = reinterpret_cast<const unsigned char*>(lpCurrentChar - back);
        if (characterLength(p) == back) return const_cast<LPSTR>(lpCurrentChar - back);
    }
    return const_cast<LPSTR>(lpCurrentChar - 1);
}
