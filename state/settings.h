// The settings file: section "WINK" of "ravireda.ini". Each setting is one
// row of the table in settings.cpp, which names its key, its default and how
// it is read and written; the program names a setting by its index.
#pragma once

#include "windows.h"

#define SETTINGS_FILE "ravireda.ini"
#define SETTINGS_SECTION "WINK"

// The settings, in the order of the table.
#define SET_TOPMOST 0  // nonzero: the window is kept on top (read only)
#define SET_XPOS 1     // the window's outer rectangle while it is normal
#define SET_YPOS 2
#define SET_WIDTH 3
#define SET_HEIGHT 4
#define SET_TYPE 5     // how the window was left: the TYPE_ bits
#define SET_SIROME 6   // the eye colours (eyes/eyes.h)
#define SET_KUROME 7
#define SET_WAKU 8
#define SET_WINK 9
#define NUM_SETTINGS 10

// Bits of TYPE.
#define TYPE_MINIMIZED 1
#define TYPE_FRAMELESS 2
#define TYPE_MAXIMIZED 4

// How a setting is read; numbers are written with "%u" of their 16-bit
// value, colours with "%08lx".
#define SK_WORD 0   // the 16-bit value the file holds, 0 to 65535
#define SK_SHORT 1  // the same value as signed, -32768 to 32767
#define SK_COLOR 2  // hexadecimal digits up to the first other character

#define NO_METRIC (-1)

typedef struct tagSETTINGDEF {
    LPCSTR lpszKey;
    UINT wKind;           // SK_
    DWORD dwDefault;      // the value when the file has none...
    int nDefaultMetric;   // ...or, when not NO_METRIC, this system metric
} SETTINGDEF;

extern const SETTINGDEF SettingDefs[NUM_SETTINGS];

// Reads a number setting (SK_WORD or SK_SHORT).
int ReadSetting(int nSetting);
// Writes the low 16 bits of nValue as an unsigned decimal.
void WriteSetting(int nSetting, int nValue);
// Reads a colour setting; the last eight hexadecimal digits count, and an
// empty or malformed value gives 0.
COLORREF ReadColorSetting(int nSetting);
// Writes a colour as eight lower-case hexadecimal digits.
void WriteColorSetting(int nSetting, COLORREF col);
