#include "entry/entry.h"

#include <cstdint>
#include <cstdio>

#include "entry/program_names.h"
#include "kernel/exit_signals.h"
#include "kernel/instance_lock.h"
#include "kernel/profile_cache.h"
#include "windows.h"

namespace plat {

namespace {

Backend* g_clockSource = nullptr;

std::uint32_t desktopClock() { return g_clockSource ? g_clockSource->now() : 0; }

// The run's end, however WinMain is left: the waiting settings writes go
// to the disk, then the desktop's clock is no longer asked.
class FlushAtEnd {
public:
    explicit FlushAtEnd(Backend& desktop) {
        g_clockSource = &desktop;
        kernel::deferProfileWrites(desktopClock);
    }
    ~FlushAtEnd() {
        kernel::finishProfileWrites();
        g_clockSource = nullptr;
    }
    FlushAtEnd(const FlushAtEnd&) = delete;
    FlushAtEnd& operator=(const FlushAtEnd&) = delete;
};

}  // namespace

int RunProgram(Backend& desktop, int argc, char** argv) { return RunProgram(desktop, argc, argv, SW_SHOWNORMAL); }

int RunProgram(Backend& desktop, int, char**, int nCmdShow) {
    kernel::catchExitSignals();
    setBackend(&desktop);
    // Held for the whole run; the kernel lets go when the process ends.
    kernel::InstanceLock lock(kInstanceLockName);
    if (lock.outcome() == kernel::InstanceLock::Outcome::Failed) {
        std::fprintf(stderr, "%s: cannot take the instance lock %s: %s; running without the check for another copy\n",
                     kCommandName, lock.path().c_str(), lock.error().c_str());
    }
    HINSTANCE self = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x0100});
    HINSTANCE previous = lock.outcome() == kernel::InstanceLock::Outcome::HeldByAnother
                             ? reinterpret_cast<HINSTANCE>(std::uintptr_t{0x0200})
                             : nullptr;
    char commandLine[] = "";
    int code;
    {
        FlushAtEnd flush(desktop);
        code = WinMain(self, previous, commandLine, nCmdShow);
    }
    setBackend(nullptr);
    return code;
}

}  // namespace plat
