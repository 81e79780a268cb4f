// Choosing an eye colour with the standard colour dialog. The dialog always
// opens with black selected and offers the same sixteen custom colours; the
// user cannot define new ones.
#include "../eyes/eyes.h"
#include "../state/appstate.h"
#include "../state/settings.h"
#include "commands.h"

COLORREF rgbCustom[NUM_CUSTOM_COLORS] = {
    0x00000000UL,  // black
    0x000000FFUL,  // red
    0x0000FF00UL,  // green
    0x0000FFFFUL,  // yellow
    0x00FF0000UL,  // blue
    0x00FF00FFUL,  // magenta
    0x00FFFF00UL,  // cyan
    0x00FFFFFFUL,  // white
    0x00808000UL,  // dark cyan
    0x00000080UL,  // dark red
    0x00008000UL,  // dark green
    0x00800080UL,  // dark magenta
    0x00800000UL,  // dark blue
    0x00008080UL,  // dark yellow
    0x00808080UL,  // dark grey
    0x00C0C0C0UL,  // light grey
};

CHOOSECOLOR ccRequest;

// The size of the request record as the 16-bit COMMDLG knows it.
#define CHOOSECOLOR_SIZE 32

static void InitChooseColor(void)
{
    ccRequest.lStructSize = CHOOSECOLOR_SIZE;
    ccRequest.hwndOwner = AppState.hwndMain;
    ccRequest.hInstance = NULL;
    ccRequest.rgbResult = 0x00000000UL;  // black
    ccRequest.lpCustColors = rgbCustom;
    ccRequest.Flags = CC_RGBINIT | CC_PREVENTFULLOPEN;
    ccRequest.lCustData = 0;
    ccRequest.lpfnHook = NULL;
    ccRequest.lpTemplateName = NULL;
}

// A confirmed colour is in force at once and written to the settings file;
// a cancelled dialog changes nothing.
void ChooseEyeColor(WPARAM wCommand)
{
    COLORREF* lpcol;
    int nSetting;

    switch (wCommand) {
    case IDM_SIROME:
        lpcol = &colSirome;
        nSetting = SET_SIROME;
        break;
    case IDM_KUROME:
        lpcol = &colKurome;
        nSetting = SET_KUROME;
        break;
    case IDM_WAKU:
        lpcol = &colWaku;
        nSetting = SET_WAKU;
        break;
    case IDM_WINK:
        lpcol = &colWink;
        nSetting = SET_WINK;
        break;
    default:
        return;
    }

    InitChooseColor();
    if (!ChooseColor(&ccRequest))
        return;

    *lpcol = ccRequest.rgbResult;
    InvalidateRect(AppState.hwndMain, NULL, TRUE);
    WriteColorSetting(nSetting, *lpcol);
}
