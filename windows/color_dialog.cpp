// The colour dialog's request record: 32 bytes on the 16-bit platform,
// larger on Win32, which checks the size it is given.
#include "glue.h"

namespace winglue {

BOOL chooseColor(LPCHOOSECOLORA request) {
    request->lStructSize = sizeof(CHOOSECOLORA);
    return ChooseColorA(request);
}

}  // namespace winglue
