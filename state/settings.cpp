// Reading and writing the settings file, key by key.
#include "settings.h"

int ReadSettingShort(LPCSTR lpszKey, int nDefault)
{
    return (short)(WORD)GetPrivateProfileInt(SETTINGS_SECTION, lpszKey, nDefault, SETTINGS_FILE);
}

void WriteSettingNumber(LPCSTR lpszKey, int nValue)
{
    char szValue[16];

    wsprintf(szValue, "%u", (UINT)(WORD)nValue);
    WritePrivateProfileString(SETTINGS_SECTION, lpszKey, szValue, SETTINGS_FILE);
}

void WriteSettingColor(LPCSTR lpszKey, COLORREF col)
{
    char szValue[16];

    wsprintf(szValue, "%08lx", (DWORD)col);
    WritePrivateProfileString(SETTINGS_SECTION, lpszKey, szValue, SETTINGS_FILE);
}

// Hexadecimal digits up to the first other character; only the last eight
// count. An empty or malformed value gives 0.
COLORREF ParseHexColor(LPCSTR lpszKey, COLORREF colCurrent)
{
    char szDefault[16];
    char szValue[16];
    DWORD dwValue = 0;
    LPCSTR lpch;

    wsprintf(szDefault, "%08lx", (DWORD)colCurrent);
    GetPrivateProfileString(SETTINGS_SECTION, lpszKey, szDefault, szValue, sizeof(szValue), SETTINGS_FILE);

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
        dwValue = dwValue * 16 + (DWORD)nDigit;
    }
    return dwValue;
}
