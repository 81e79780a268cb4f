/*
 * Takes one snapshot of a process from the text files under /proc. procStats first works out CPU
 * time from the tick counts in stat, then walks the task directory, adding up switches and
 * scheduler time, and prefers the scheduler's figure when it is above 0. A counter whose file
 * cannot be opened reads as 0, while an unreadable stat line returns early with ok still false.
 */
#include "proc_stats.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <system_error>

namespace xh {

namespace {
// Nanoseconds the task ran on a CPU (the first field of schedstat).
std::uint64_t runNsOf(const std::string& schedstatPath) {
    std::ifstream in(schedstatPath);
    std::uint64_t ns = 0;
    in >> ns;
    return ns;
}

// The sum of the status file's lines named `keys`.
std::uint64_t statusSum(const std::string& statusPath, std::initializer_list<const char*> keys) {
    std::ifstream in(statusPath);
    std::string key;
    std::uint64_t value = 0, total = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        // The key keeps its colon because >> stops at blanks; a unit after the number, as in
        // "VmHWM: 5120 kB", is left unread.
        ls >> key >> value;
        for (const char* k : keys)
            if (key == k) total += value;
    }
    return total;
}

std::uint64_t sleepsOf(const std::string& statusPath) { return statusSum(statusPath, {"voluntary_ctxt_switches:"}); }
std::uint64_t preemptionsOf(const std::string& statusPath) {
    return statusSum(statusPath, {"nonvoluntary_ctxt_switches:"});
}
std::uint64_t switchesOf(const std::string& statusPath) { return sleepsOf(statusPath) + preemptionsOf(statusPath); }
}  // namespace

ProcStats procStats(int pid) {
    ProcStats s;
    std::string base = "/proc/" + std::to_string(pid);
    std::ifstream stat(base + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return s;
    // Fields after the command name (which is in parentheses and may hold blanks).
    auto close = text.rfind(')');
    if (close == std::string::npos) return s;
    // Skips the parenthesis and the blank, so "7 (a b) S 1" leaves "S 1" and the first word read
    // is field 3.
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) stime = std::stoull(f);
    }
    // At 100 ticks a second, 150 user and 50 system ticks give 2.0 seconds.
    s.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::error_code ec;
    std::uint64_t runNs = 0;
    // With ec, a task directory that cannot be opened gives an empty walk instead of an exception.
    for (const auto& task : std::filesystem::directory_iterator(base + "/task", ec)) {
        const std::string status = task.path().string() + "/status";
        s.sleeps += sleepsOf(status);
        s.preemptions += preemptionsOf(status);
        runNs += runNsOf(task.path().string() + "/schedstat");
    }
    // The scheduler's count is exact; the clock-tick one is the fallback.
    if (runNs > 0) s.cpuSeconds = static_cast<double>(runNs) / 1e9;
    s.switches = s.sleeps + s.preemptions;
    // The main thread's id equals the process id.
    s.mainSwitches = switchesOf(base + "/task/" + std::to_string(pid) + "/status");
    s.peakRssKb = statusSum(base + "/status", {"VmHWM:"});
    s.ok = true;
    return s;
}

}  // namespace xh
