// KERNEL's private profile calls. A file name without a directory names a
// file in the user's configuration directory ($XDG_CONFIG_HOME, by default
// ~/.config); a name with a '/' is used as given. Every call reads the file
// afresh, so the program never holds it open; writes go through the
// write-behind of kernel/profile_cache.h, and reads see them at once.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "kernel/profile_cache.h"
#include "kernel/profile_path.h"
#include "kernel/profile_text.h"
#include "win/kernel.h"

namespace {

// The path of a profile file, or nothing for a null or empty name.
std::optional<std::string> profilePath(LPCSTR lpFileName) {
    if (!lpFileName || !*lpFileName) return std::nullopt;
    return plat::kernel::profileFilePath(lpFileName);
}

std::optional<std::string> lookUp(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpFileName) {
    if (!lpAppName || !lpKeyName) return std::nullopt;
    std::optional<std::string> path = profilePath(lpFileName);
    if (!path) return std::nullopt;
    std::string text;
    if (plat::kernel::readProfile(*path, text) != plat::kernel::ReadResult::Ok) return std::nullopt;
    return plat::kernel::profile::findValue(text, lpAppName, lpKeyName);
}

// An optional sign and the leading decimal digits, as a 16-bit value.
UINT leadingNumber(const std::string& s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    unsigned value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = (value * 10u + static_cast<unsigned>(s[i] - '0')) & 0xFFFFu;
    }
    if (negative) value = 0u - value;
    return value & 0xFFFFu;
}

}  // namespace

UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, int nDefault, LPCSTR lpFileName) {
    std::optional<std::string> value = lookUp(lpAppName, lpKeyName, lpFileName);
    if (!value) return static_cast<WORD>(nDefault);
    return leadingNumber(*value);
}

int GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                            int nSize, LPCSTR lpFileName) {
    if (!lpReturnedString || nSize <= 0) return 0;
    std::string text;
    if (!lpAppName || !lpKeyName) {
        // Listing the sections or keys is not offered: an empty list.
        lpReturnedString[0] = '\0';
        return 0;
    }
    std::optional<std::string> value = lookUp(lpAppName, lpKeyName, lpFileName);
    text = value ? *value : std::string(lpDefault ? lpDefault : "");
    // A stray NUL byte in the file ends the value, as it would a C string.
    std::size_t n = std::min(text.find('\0'), text.size());
    n = std::min(n, static_cast<std::size_t>(nSize - 1));
    std::memcpy(lpReturnedString, text.data(), n);
    lpReturnedString[n] = '\0';
    return static_cast<int>(n);
}

BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
    namespace profile = plat::kernel::profile;
    if (!lpAppName) return FALSE;
    std::optional<std::string> path = profilePath(lpFileName);
    if (!path) return FALSE;

    std::optional<std::string_view> value;
    if (lpString) value = lpString;
    if (lpKeyName ? !profile::isWritable(lpAppName, lpKeyName, value)
                  : !profile::isWritable(lpAppName, "key", std::nullopt)) {
        return FALSE;
    }

    if (!std::strchr(lpFileName, '/') && !plat::kernel::makeDirectories(plat::kernel::configDirectory())) return FALSE;

    plat::kernel::ProfileEdit edit;
    edit.section = lpAppName;
    if (lpKeyName) edit.key = lpKeyName;
    if (lpString) edit.value = lpString;
    return plat::kernel::writeProfile(*path, edit) ? TRUE : FALSE;
}
