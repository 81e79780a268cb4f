// The KWin script's reports, sealed. KWin's scripts reach the program only
// through the session bus (callDBus), where any process of the user may
// watch (dbus-monitor): so the script sends each report enciphered with a
// key that only this copy and its script know (written into the script,
// whose file is removed once KWin has read it). Report number n (counting
// from 1) is the words x, y, width, height, buttons and a mark,
// each XORed with the n-th block of ChaCha20 under the key (block counter
// n, nonce zero): a watcher sees numbers that change at random with every
// report; one who sends its own is refused (the bus names the sender, and
// the mark would be wrong).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace plat::qt {

using SealKey = std::array<std::uint32_t, 8>;
using SealedReport = std::array<std::uint32_t, 6>;

// A fresh key from the kernel's random source.
SealKey newSealKey();

// Report `n` sealed under `key` (x, y, width, height, buttons; buttons -1
// where not told), as the script does it.
SealedReport sealReport(const SealKey& key, std::uint32_t n, const std::array<std::int32_t, 5>& values);
// Report `n` opened: the five values, or nothing when the mark is wrong.
std::optional<std::array<std::int32_t, 5>> openReport(const SealKey& key, std::uint32_t n, const SealedReport& words);

// The script's side: JavaScript that defines `seal(n, values)`, returning
// the six words as numbers, for this key.
std::string sealerScript(const SealKey& key);

}  // namespace plat::qt
