// The table of settings, and reading and writing them key by key.
#include "settings.h"

#include "../eyes/eyes.h"

// Maps a setting's index to its row, so callers read and write the settings file without knowing
// keys or defaults. Row order must match the SET_ indices, which subscript the table directly.
// Number reads take their fallback from SettingDefault, while colour reads pass theirs as
// hexadecimal text. No value is kept between calls: each read or write goes to the profile
// functions.
const SETTINGDEF SettingDefs[NUM_SETTINGS] = {
    // key         read as    default            or the metric
    {"TOPMOST",   SK_WORD,  0,                 NO_METRIC},
    {"XPOS",      SK_SHORT, 0x8000,            NO_METRIC},  // CW_USEDEFAULT: the desktop places it
    {"YPOS",      SK_SHORT, 0x8000,            NO_METRIC},
    {"WIDTH",     SK_SHORT, 0,                 SM_CXMIN},
    {"HEIGHT",    SK_SHORT, 0,                 SM_CXMIN},   // SM_CXMIN too: the window starts square
    {"TYPE",      SK_WORD,  0,                 NO_METRIC},
    {"colSirome", SK_COLOR, COL_SIROME_START,  NO_METRIC},
    {"colKurome", SK_COLOR, COL_KUROME_START,  NO_METRIC},
    {"colWaku",   SK_COLOR, COL_WAKU_START,    NO_METRIC},
    {"colWink",   SK_COLOR, COL_WINK_START,    NO_METRIC},
};

static int SettingDefault(const SETTINGDEF* lpDef)
{
    if (lpDef->nDefaultMetric != NO_METRIC)
        return GetSystemMetrics(lpDef->nDefaultMetric);
    return (int)lpDef->dwDefault;
}

int ReadSetting(int nSetting)
{
    const SETTINGDEF* lpDef = &SettingDefs[nSetting];
    // The default is an argument, so it is worked out on each read, even when the file has the
    // key.
    UINT wValue = GetPrivateProfileInt(SETTINGS_SECTION, lpDef->lpszKey, SettingDefault(lpDef), SETTINGS_FILE);

    // Narrowing to 16 bits and then to short restores the sign: 65531 becomes -5, and the default
    // 0x8000 becomes -32768.
    if (lpDef->wKind == SK_SHORT)
        return (short)(WORD)wValue;
    return (int)wValue;
}

void WriteSetting(int nSetting, int nValue)
{
    char szValue[16];

    // The WORD cast stores -5 as 65531 and limits the text to five digits.
    wsprintf(szValue, "%u", (UINT)(WORD)nValue);
    WritePrivateProfileString(SETTINGS_SECTION, SettingDefs[nSetting].lpszKey, szValue, SETTINGS_FILE);
}

void WriteColorSetting(int nSetting, COLORREF col)
{
    char szValue[16];

    wsprintf(szValue, "%08lx", (DWORD)col);
    WritePrivateProfileString(SETTINGS_SECTION, SettingDefs[nSetting].lpszKey, szValue, SETTINGS_FILE);
}

COLORREF ReadColorSetting(int nSetting)
{
    const SETTINGDEF* lpDef = &SettingDefs[nSetting];
    char szDefault[16];
    char szValue[16];
    DWORD dwValue = 0;
    LPCSTR lpch;

    // As text, the default goes through the same digit loop as a stored value.
    wsprintf(szDefault, "%08lx", lpDef->dwDefault);
    GetPrivateProfileString(SETTINGS_SECTION, lpDef->lpszKey, szDefault, szValue, sizeof(szValue), SETTINGS_FILE);

    // The terminating NUL is not a digit either, so it ends the loop.
    for (lpch = szValue;; lpch = AnsiNext(lpch)) {
        signed char ch = (signed char)*lpch;  // bytes from 0x80 up are negative
        int nDigit;

        if (ch >= '0' && ch <= '9')
            nDigit = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            nDigit = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            nDigit = ch - 'A' + 10;
        else
            break;
        // Unsigned overflow drops the oldest digits; "1ff" runs through 1, 31 and 511.
        dwValue = dwValue * 16 + (DWORD)nDigit;
    }
    return dwValue;
}
