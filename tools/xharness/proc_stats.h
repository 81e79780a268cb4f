// What a process has used so far, from /proc: CPU time and how often its
// threads were woken up (context switches), and its peak memory.
#pragma once

#include <cstdint>

namespace xh {

struct ProcStats {
    double cpuSeconds = 0;             // time on a CPU, all threads
    std::uint64_t switches = 0;        // voluntary + involuntary, all threads
    std::uint64_t mainSwitches = 0;    // the same for the main thread only
    std::uint64_t peakRssKb = 0;       // the most memory it held at once (VmHWM)
    bool ok = false;
};

ProcStats procStats(int pid);

}  // namespace xh
