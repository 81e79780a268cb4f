// The settings file in the user's application-data folder. The 16-bit
// platform puts a private profile named without a folder in the Windows
// directory, which on Win32 is not the user's to write. The file is
// reached through the wide profile calls, so that a folder whose name the
// ANSI code page cannot spell works as well.
#include <shlobj.h>

#include <string>

#include "glue.h"

namespace winglue {
namespace {

std::wstring wide(LPCSTR text) {
    if (!text) return {};
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring out(n > 0 ? static_cast<std::size_t>(n - 1) : 0, L'\0');
    if (n > 1) MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
    return out;
}

// Null stays null: the profile calls give it a meaning of its own.
const wchar_t* orNull(LPCSTR text, const std::wstring& converted) { return text ? converted.c_str() : nullptr; }

std::wstring applicationData() {
    static const std::wstring folder = [] {
        std::wstring path;
        PWSTR known = nullptr;
        if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known))) path = known;
        CoTaskMemFree(known);
        return path;
    }();
    return folder;
}

// A name with a folder (or a drive) is used as given.
std::wstring settingsPath(LPCSTR file) {
    std::wstring name = wide(file);
    if (name.find_first_of(L"\\/:") != std::wstring::npos) return name;
    std::wstring folder = applicationData();
    return folder.empty() ? name : folder + L"\\" + name;
}

}  // namespace

UINT getPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file) {
    std::wstring s = wide(section), k = wide(key);
    return GetPrivateProfileIntW(orNull(section, s), orNull(key, k), defaultValue, settingsPath(file).c_str());
}

DWORD getPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size, LPCSTR file) {
    if (!buffer || size == 0) return 0;
    std::wstring s = wide(section), k = wide(key), d = wide(defaultValue);
    std::wstring value(size, L'\0');
    DWORD n = GetPrivateProfileStringW(orNull(section, s), orNull(key, k), orNull(defaultValue, d), value.data(), size,
                                       settingsPath(file).c_str());
    // Lists of names (a null section or key) end in two zeros: keep all of it.
    int bytes = WideCharToMultiByte(CP_ACP, 0, value.c_str(), static_cast<int>(n), buffer, static_cast<int>(size - 1),
                                    nullptr, nullptr);
    buffer[bytes] = '\0';
    return static_cast<DWORD>(bytes);
}

BOOL writePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    std::wstring s = wide(section), k = wide(key), v = wide(value);
    return WritePrivateProfileStringW(orNull(section, s), orNull(key, k), orNull(value, v), settingsPath(file).c_str());
}

}  // namespace winglue
