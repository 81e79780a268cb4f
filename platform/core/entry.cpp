#include "core/entry.h"

#include "kernel/instance_lock.h"
#include "windows.h"

namespace plat {

int RunProgram(Backend& desktop, int argc, char** argv) { return RunProgram(desktop, argc, argv, SW_SHOWNORMAL); }

int RunProgram(Backend& desktop, int, char**, int nCmdShow) {
    setBackend(&desktop);
    // Held for the whole run; the kernel lets go when the process ends.
    kernel::InstanceLock lock("ravireda");
    HINSTANCE self = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x0100});
    HINSTANCE previous = lock.acquired() ? nullptr : reinterpret_cast<HINSTANCE>(std::uintptr_t{0x0200});
    char commandLine[] = "";
    int code = WinMain(self, previous, commandLine, nCmdShow);
    setBackend(nullptr);
    return code;
}

}  // namespace plat
