// What a process has used so far, from /proc: CPU time, how often its
// threads were woken up (their voluntary context switches: each wait ends
// in a wake-up) and how often they were switched out while running (the
// involuntary ones, which a loaded machine makes), and its peak memory.
#pragma once

#include <cstdint>

namespace xh {

struct ProcStats {
    double cpuSeconds = 0;             // time on a CPU, all threads
    std::uint64_t switches = 0;        // voluntary + involuntary, all threads
    std::uint64_t sleeps = 0;          // the voluntary ones: a thread waited, to be woken up later
    std::uint64_t preemptions = 0;     // the involuntary ones: a running thread was switched out
    std::uint64_t mainSwitches = 0;    // the same for the main thread only
    std::uint64_t peakRssKb = 0;       // the most memory it held at once (VmHWM)
    bool ok = false;
};

ProcStats procStats(int pid);

}  // namespace xh
