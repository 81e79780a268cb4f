// The program's global state.
#include "appstate.h"

APPSTATE AppState = {NULL, NULL, NULL, TRUE, 0, (DWORD)WS_POPUP};
