// The standard colour dialog, answered by the desktop.
#include "backend/backend.h"
#include "user/modal.h"
#include "windows.h"

using namespace plat;

BOOL ChooseColor(LPCHOOSECOLOR lpcc) {
    // The 16-bit record is 32 bytes; ours is larger on this host.
    if (!lpcc || (lpcc->lStructSize != 32 && lpcc->lStructSize != sizeof(CHOOSECOLOR))) return FALSE;
    ColorRequest request;
    request.initialValid = (lpcc->Flags & CC_RGBINIT) != 0;
    request.initial = request.initialValid ? lpcc->rgbResult : 0;
    request.preventFullOpen = (lpcc->Flags & CC_PREVENTFULLOPEN) != 0;
    if (lpcc->lpCustColors)
        for (int i = 0; i < 16; ++i) request.custom[i] = lpcc->lpCustColors[i];
    bool ok = user::runModal([&] { return backend().chooseColor(lpcc->hwndOwner, request); });
    if (!ok) return FALSE;
    lpcc->rgbResult = request.result & 0x00FFFFFFu;
    return TRUE;
}
