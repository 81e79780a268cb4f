/*
 * Seals and opens pointer reports with a ChaCha20 keystream, and produces the JavaScript that does
 * the same sealing inside KWin. Both directions derive the same block from the key and the report
 * number, then XOR six words with it; the sixth carries a fixed mark that shows whether key and
 * number were right. The C++ and the script text are two copies of one algorithm, so a change to
 * the constants, rounds or word order must be made in both. A report number must not be used twice
 * under one key, since it would repeat the keystream.
 */
#include "qt/wayland/sealed_reports.h"

#include <random>

namespace plat::qt {

namespace {
// The script text below spells this value out again, and the two must be equal or no report opens.
constexpr std::uint32_t kMark = 0x52617669u;

// `n` must lie between 1 and 31, since shifting a 32-bit word by 32 is undefined; the callers use
// 16, 12, 8 and 7.
std::uint32_t rotl(std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

void quarter(std::array<std::uint32_t, 16>& x, int a, int b, int c, int d) {
    x[a] += x[b];
    x[d] = rotl(x[d] ^ x[a], 16);
    x[c] += x[d];
    x[b] = rotl(x[b] ^ x[c], 12);
    x[a] += x[b];
    x[d] = rotl(x[d] ^ x[a], 8);
    x[c] += x[d];
    x[b] = rotl(x[b] ^ x[c], 7);
}

std::array<std::uint32_t, 16> block(const SealKey& key, std::uint32_t n) {
    std::array<std::uint32_t, 16> s{0x61707865u, 0x3320646eu, 0x79622d32u, 0x6b206574u};
    for (int i = 0; i < 8; ++i) s[4 + i] = key[i];
    // Words 13 to 15 stay zero from the initialiser, matching the `[n, 0, 0, 0]` in the script.
    s[12] = n;
    std::array<std::uint32_t, 16> x = s;
    // Ten passes of four column and four diagonal quarter rounds make the cipher's twenty rounds.
    for (int i = 0; i < 10; ++i) {
        quarter(x, 0, 4, 8, 12);
        quarter(x, 1, 5, 9, 13);
        quarter(x, 2, 6, 10, 14);
        quarter(x, 3, 7, 11, 15);
        quarter(x, 0, 5, 10, 15);
        quarter(x, 1, 6, 11, 12);
        quarter(x, 2, 7, 8, 13);
        quarter(x, 3, 4, 9, 14);
    }
    // Adding the starting state back keeps the rounds from being run in reverse to recover the
    // key.
    for (int i = 0; i < 16; ++i) x[i] += s[i];
    return x;
}
}  // namespace

SealKey newSealKey() {
    // The kernel's random source (getrandom) behind the standard library's device.
    std::random_device random;
    SealKey key{};
    for (std::uint32_t& w : key) w = random();
    return key;
}

SealedReport sealReport(const SealKey& key, std::uint32_t n, const std::array<std::int32_t, 5>& values) {
    auto ks = block(key, n);
    SealedReport out{};
    // The cast keeps the bit pattern, so buttons of -1 travel as 0xFFFFFFFF and open as -1 again.
    for (int i = 0; i < 5; ++i) out[i] = static_cast<std::uint32_t>(values[i]) ^ ks[i];
    out[5] = kMark ^ ks[5];
    return out;
}

std::optional<std::array<std::int32_t, 5>> openReport(const SealKey& key, std::uint32_t n, const SealedReport& words) {
    auto ks = block(key, n);
    // The same XOR that sealed the mark uncovers it; a different key or number gives another
    // keystream word, so the mark does not come out.
    if ((words[5] ^ ks[5]) != kMark) return std::nullopt;
    std::array<std::int32_t, 5> out{};
    for (int i = 0; i < 5; ++i) out[i] = static_cast<std::int32_t>(words[i] ^ ks[i]);
    return out;
}

// JavaScript's bit operators work on signed 32-bit values, so `| 0` wraps the sums as unsigned
// arithmetic does here, and `>>>` shifts without copying the sign. The closing `>>> 0` makes each
// word non-negative, for example 4294967295 instead of -1, as `KWinReports::take` refuses negative
// numbers.
std::string sealerScript(const SealKey& key) {
    std::string words;
    for (std::uint32_t w : key) words += (words.empty() ? "" : ", ") + std::to_string(w);
    return "    var sealKey = [" + words +
           "];\n"
           "    function seal(n, values) {\n"
           "        var s = [0x61707865, 0x3320646e, 0x79622d32, 0x6b206574].concat(sealKey, [n, 0, 0, 0]);\n"
           "        var x = s.slice(), i;\n"
           "        function q(a, b, c, d) {\n"
           "            x[a] = (x[a] + x[b]) | 0; x[d] ^= x[a]; x[d] = (x[d] << 16) | (x[d] >>> 16);\n"
           "            x[c] = (x[c] + x[d]) | 0; x[b] ^= x[c]; x[b] = (x[b] << 12) | (x[b] >>> 20);\n"
           "            x[a] = (x[a] + x[b]) | 0; x[d] ^= x[a]; x[d] = (x[d] << 8) | (x[d] >>> 24);\n"
           "            x[c] = (x[c] + x[d]) | 0; x[b] ^= x[c]; x[b] = (x[b] << 7) | (x[b] >>> 25);\n"
           "        }\n"
           "        for (i = 0; i < 10; i++) {\n"
           "            q(0, 4, 8, 12); q(1, 5, 9, 13); q(2, 6, 10, 14); q(3, 7, 11, 15);\n"
           "            q(0, 5, 10, 15); q(1, 6, 11, 12); q(2, 7, 8, 13); q(3, 4, 9, 14);\n"
           "        }\n"
           "        var plain = values.concat([0x52617669]), out = [];\n"
           "        for (i = 0; i < 6; i++) out.push(((plain[i] ^ ((x[i] + s[i]) | 0)) >>> 0));\n"
           "        return out;\n"
           "    }\n";
}

}  // namespace plat::qt
