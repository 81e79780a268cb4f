// USER's formatted text: wsprintf and wvsprintf.
//
// Directives: %[-][0][#][width][.precision][l]type with type one of
// d i u x X c s and %%. Integer arguments arrive as int. Without 'l' the
// value is formatted as the 16-bit value a 16-bit program passes ("%u" of
// -8 is "65528", "%d" of 65535 is "-1"); with 'l' all 32 bits count.
// '#' puts 0x (0X for %X) before a hexadecimal value, '0' pads numbers with
// zeros after the sign or prefix, '-' pads on the right, precision is the
// most characters of a %s and the fewest digits of a number. A null %s
// prints "(null)". An unknown type letter is printed as it is.
//
// The output holds at most kMaxOutput characters and the terminating zero,
// however long the arguments, so no call writes beyond lpOut[kMaxOutput].
#include <cstdint>
#include <cstring>
#include <string_view>

#include "win/user.h"

namespace {

constexpr int kMaxOutput = 1024;
// Widths and precisions saturate here; padding stops when the output is full.
constexpr int kMaxField = 1 << 30;

class Output {
public:
    explicit Output(char* out) : out_(out) {}
    bool full() const { return n_ >= kMaxOutput; }
    void put(char c) {
        if (!full()) out_[n_++] = c;
    }
    void put(std::string_view s) {
        for (char c : s) {
            if (full()) return;
            out_[n_++] = c;
        }
    }
    void pad(char c, int count) {
        for (; count > 0 && !full(); --count) out_[n_++] = c;
    }
    int finish() {
        out_[n_] = '\0';
        return n_;
    }

private:
    char* out_;
    int n_ = 0;
};

struct Spec {
    bool left = false;
    bool zero = false;
    bool prefix = false;
    int width = 0;
    int precision = -1;
    bool isLong = false;
};

int readNumber(const char*& p) {
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p - '0');
        if (v > kMaxField) v = kMaxField;
        ++p;
    }
    return static_cast<int>(v);
}

// Writes `body` (the characters of the value) padded to the field width;
// `sign` and `prefix` stand before any zero padding.
void emitField(Output& out, const Spec& spec, std::string_view sign, std::string_view prefix, std::string_view body,
               int leadingZeros, bool numeric) {
    int length = static_cast<int>(sign.size() + prefix.size() + body.size()) + leadingZeros;
    int fill = spec.width > length ? spec.width - length : 0;
    bool zeroFill = spec.zero && !spec.left && numeric;
    if (!spec.left && !zeroFill) out.pad(' ', fill);
    out.put(sign);
    out.put(prefix);
    if (zeroFill) out.pad('0', fill);
    out.pad('0', leadingZeros);
    out.put(body);
    if (spec.left) out.pad(' ', fill);
}

void emitNumber(Output& out, const Spec& spec, char type, int arg) {
    bool negative = false;
    std::uint32_t magnitude;
    if (type == 'd' || type == 'i') {
        std::int32_t v = spec.isLong ? static_cast<std::int32_t>(arg) : static_cast<std::int16_t>(arg);
        negative = v < 0;
        magnitude = negative ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    } else {
        magnitude = spec.isLong ? static_cast<std::uint32_t>(arg) : static_cast<std::uint16_t>(arg);
    }

    const bool hex = type == 'x' || type == 'X';
    const char* digits = type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    const std::uint32_t base = hex ? 16 : 10;
    char buf[16];
    int n = 0;
    do {
        buf[sizeof buf - 1 - n++] = digits[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    std::string_view body(buf + sizeof buf - n, static_cast<std::size_t>(n));

    int leadingZeros = spec.precision > n ? spec.precision - n : 0;
    std::string_view prefix;
    if (hex && spec.prefix) prefix = type == 'X' ? "0X" : "0x";
    emitField(out, spec, negative ? "-" : "", prefix, body, leadingZeros, true);
}

// The flags, width, precision and size of a field after its '%'; `p` is
// left at the type letter.
Spec readSpec(const char*& p) {
    Spec spec;
    for (;; ++p) {
        if (*p == '-') spec.left = true;
        else if (*p == '0') spec.zero = true;
        else if (*p == '#') spec.prefix = true;
        else break;
    }
    spec.width = readNumber(p);
    if (*p == '.') {
        ++p;
        spec.precision = readNumber(p);
    }
    if (*p == 'l') {
        spec.isLong = true;
        ++p;
    } else if (*p == 'h') {
        ++p;
    }
    return spec;
}

}  // namespace

int wvsprintf(LPSTR lpOut, LPCSTR lpFmt, std::va_list arglist) {
    if (!lpOut) return 0;
    Output out(lpOut);
    if (!lpFmt) return out.finish();

    for (const char* p = lpFmt; *p && !out.full();) {
        if (*p != '%') {
            out.put(*p++);
            continue;
        }
        ++p;
        if (*p == '%') {
            out.put('%');
            ++p;
            continue;
        }
        const Spec spec = readSpec(p);
        const char type = *p;
        if (type == '\0') break;
        ++p;
        switch (type) {
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X':
                emitNumber(out, spec, type, va_arg(arglist, int));
                break;
            case 'c': {
                char c = static_cast<char>(va_arg(arglist, int));
                emitField(out, spec, "", "", std::string_view(&c, 1), 0, false);
                break;
            }
            case 's': {
                const char* s = va_arg(arglist, const char*);
                if (!s) s = "(null)";
                // Never read further than a precision allows: the string
                // need not be terminated within it.
                std::size_t limit = spec.precision >= 0 ? static_cast<std::size_t>(spec.precision)
                                                        : static_cast<std::size_t>(-1);
                std::size_t len = 0;
                while (len < limit && s[len]) ++len;
                emitField(out, spec, "", "", std::string_view(s, len), 0, false);
                break;
            }
            default:
                out.put(type);
                break;
        }
    }
    return out.finish();
}

int wsprintf(LPSTR lpOut, LPCSTR lpFmt, ...) {
    std::va_list args;
    va_start(args, lpFmt);
    int n = wvsprintf(lpOut, lpFmt, args);
    va_end(args);
    return n;
}
