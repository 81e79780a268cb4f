// The settings file: section "WINK" of "ravireda.ini". Numbers are written
// with "%u" of their 16-bit value, colours with "%08lx".
#pragma once

#include "windows.h"

#define SETTINGS_FILE "ravireda.ini"
#define SETTINGS_SECTION "WINK"

// Bits of TYPE.
#define TYPE_MINIMIZED 1
#define TYPE_FRAMELESS 2
#define TYPE_MAXIMIZED 4

// Reads a number; the result is the 16-bit value the file holds, as signed.
int ReadSettingShort(LPCSTR lpszKey, int nDefault);
// Writes the low 16 bits of nValue as an unsigned decimal.
void WriteSettingNumber(LPCSTR lpszKey, int nValue);
// Writes a colour as eight lower-case hexadecimal digits.
void WriteSettingColor(LPCSTR lpszKey, COLORREF col);
// Reads a colour written by WriteSettingColor; colCurrent when absent.
COLORREF ParseHexColor(LPCSTR lpszKey, COLORREF colCurrent);
