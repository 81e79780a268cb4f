// What the Wayland pointer feed costs the compositor and how fast it is,
// on the headless KWin and GNOME Shell desktops of the Wayland tests: the
// compositor's CPU time and context switches (all its threads, and its main
// thread, where KWin's script and the Shell extension run) with the pointer
// still (the quietest of a few spans: the compositors have bursts of their
// own) and while it moves over the bare desktop at 125 motions a second,
// without Ravireda and with it; KWin's script's calls a second while the
// pointer moves; and the time from a pointer motion over the bare desktop
// (which only the compositor tells) to the moved pupils in the window's
// pixels, looked at every half millisecond.
//
//   bench_wayland [kwin|gnome|all] [--scale N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "xharness/proc_stats.h"
#include "xharness/ravireda_run.h"
#include "xharness/wayland_session.h"
#include "xharness/x_probe.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

struct Cost {
    double cpuMsPerS = 0;
    double switchesPerS = 0;
    double mainSwitchesPerS = 0;
};

Cost over(int pid, std::chrono::milliseconds span, const std::function<void()>& during = {}) {
    xh::ProcStats a = xh::procStats(pid);
    auto end = Clock::now() + span;
    if (during)
        while (Clock::now() < end) during();
    else
        std::this_thread::sleep_for(span);
    xh::ProcStats b = xh::procStats(pid);
    double s = std::chrono::duration<double>(span).count();
    return {(b.cpuSeconds - a.cpuSeconds) * 1000 / s, (b.switches - a.switches) / s,
            (b.mainSwitches - a.mainSwitches) / s};
}

Cost quietest(int pid) {
    Cost least{1e9, 1e9, 1e9};
    for (int i = 0; i < 5; ++i) {
        Cost c = over(pid, 2s);
        if (c.mainSwitchesPerS < least.mainSwitchesPerS) least = c;
    }
    return least;
}

// 125 motions a second over the bare desktop, 50 one way and 50 back, for `span`.
Cost moving(xh::WaylandSession& session, int pid, std::chrono::milliseconds span) {
    int i = 0;
    auto next = Clock::now();
    return over(pid, span, [&] {
        session.pointer().moveBy(i++ / 50 % 2 ? -3 : 3, 0);
        next += 8ms;
        std::this_thread::sleep_until(next);
    });
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void print(const char* what, const Cost& c) {
    std::printf("  %-44s %7.1f ms CPU/s %8.1f switches/s %7.1f main thread's\n", what, c.cpuMsPerS, c.switchesPerS,
                c.mainSwitchesPerS);
}

void bench(xh::Compositor compositor, int scale) {
    std::vector<std::string> extensions;
    if (compositor == xh::Compositor::GnomeShell) extensions.push_back(RAVI_SHELL_TEST_EXTENSION);
    xh::WaylandSession session(xh::WaylandOptions{compositor, extensions, {}, scale});
    std::printf("== %s, scale %d ==\n", session.name().c_str(), scale);
    if (!session.skipReason().empty()) {
        std::printf("  cannot run: %s\n", session.skipReason().c_str());
        return;
    }
    xh::XProbe x(session.display());
    int shell = session.compositorPid();
    session.pointer().moveTo({200, 650});
    std::this_thread::sleep_for(3s);
    print("still, without Ravireda", quietest(shell));
    print("125 motions/s, without Ravireda", moving(session, shell, 4s));

    xh::UserDirs dirs = xh::makeUserDirs(session.dir());
    xh::writeSettings(dirs.settingsFile(), {{"XPOS", "480"}, {"YPOS", "300"}, {"WIDTH", "300"}, {"HEIGHT", "220"}});
    xh::Environment env = session.environment();
    for (const char* own : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "HOME"}) env.erase(own);
    xh::RaviredaRun run(RAVIREDA_BINARY, session.display(), session.dir(), dirs, env);
    auto w = run.waitForWindow(x, "Ravireda", 30s);
    if (!w) {
        std::printf("  no window of Ravireda\n%s", run.output().c_str());
        return;
    }
    std::this_thread::sleep_for(2s);
    session.pointer().moveTo({200, 650});
    std::this_thread::sleep_for(1s);
    print("still, with Ravireda", quietest(shell));
    std::string log = session.dir() + "/monitor.log";
    xh::ChildProcess monitor({"dbus-monitor", "--address", session.busAddress()}, session.environment(), log);
    xh::XProbe::waitFor([&] { return readAll(log).find("NameAcquired") != std::string::npos; });
    Cost ravireda;
    Cost shellMoving = over(shell, 0ms);
    {
        xh::ProcStats a = xh::procStats(run.pid());
        shellMoving = moving(session, shell, 4s);
        xh::ProcStats b = xh::procStats(run.pid());
        ravireda = {(b.cpuSeconds - a.cpuSeconds) * 1000 / 4, (b.switches - a.switches) / 4.0,
                    (b.mainSwitches - a.mainSwitches) / 4.0};
    }
    print("125 motions/s, with Ravireda", shellMoving);
    print("Ravireda itself at 125 motions/s", ravireda);
    monitor.stop();
    std::string seen = readAll(log);
    std::size_t calls = 0;
    for (std::size_t at = seen.find("member=Moved"); at != std::string::npos; at = seen.find("member=Moved", at + 1))
        ++calls;
    std::printf("  calls to the program on the session bus at 125 motions/s: %.1f a second\n", calls / 4.0);

    // Latency: a step of 40 pixels up or down, 400 pixels left of the eyes.
    std::vector<double> ms;
    session.pointer().moveTo({100, 410});
    std::this_thread::sleep_for(300ms);
    for (int i = 0; i < 30; ++i) {
        xh::Pixels before = x.grabWindow(*w);
        auto t0 = Clock::now();
        session.pointer().moveBy(0, i % 2 ? 40 : -40);
        // Looked at every half millisecond (the tests' 20 ms would round the figure up).
        bool moved = false;
        while (!moved && Clock::now() - t0 < 2s) {
            moved = x.grabWindow(*w).data != before.data;
            if (!moved) std::this_thread::sleep_for(500us);
        }
        if (moved) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        std::this_thread::sleep_for(100ms);
    }
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        std::printf("  the pupils never moved\n");
    else
        std::printf("  pointer motion to moved pupils: median %.1f ms, 90th percentile %.1f ms (%zu samples)\n",
                    ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::string which = argc > 1 ? argv[1] : "all";
    int scale = 1;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--scale") == 0) scale = std::atoi(argv[i + 1]);
    if (which == "kwin" || which == "all") bench(xh::Compositor::KWin, scale);
    if (which == "gnome" || which == "all") bench(xh::Compositor::GnomeShell, scale);
    return 0;
}
