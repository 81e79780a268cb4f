// Ravireda on a private X server, measured from outside: wake-ups and CPU
// time with the pointer still, CPU time of the program and of the X server
// while the pointer circles at 125 and at 1000 motion events a second, and
// the time from a pointer motion to the moved pupil on the screen.
//
//   bench_desktop [--seconds N] [--no-wm]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "eye_reading.h"
#include "proc_stats.h"
#include "ravireda_run.h"
#include "x_probe.h"
#include "x_session.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

struct Usage {
    double cpuMsPerSecond = 0;   // the program
    double serverMsPerSecond = 0;
    double wakeupsPerSecond = 0;      // all threads of the program
    double mainWakeupsPerSecond = 0;  // its main thread
};

Usage measure(int pid, int serverPid, const std::function<void()>& during, double seconds) {
    xh::ProcStats a = xh::procStats(pid), sa = xh::procStats(serverPid);
    auto t0 = Clock::now();
    during();
    double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    if (elapsed < seconds * 0.5) elapsed = seconds;
    xh::ProcStats b = xh::procStats(pid), sb = xh::procStats(serverPid);
    Usage u;
    u.cpuMsPerSecond = (b.cpuSeconds - a.cpuSeconds) * 1000.0 / elapsed;
    u.serverMsPerSecond = (sb.cpuSeconds - sa.cpuSeconds) * 1000.0 / elapsed;
    u.wakeupsPerSecond = static_cast<double>(b.switches - a.switches) / elapsed;
    u.mainWakeupsPerSecond = static_cast<double>(b.mainSwitches - a.mainSwitches) / elapsed;
    return u;
}

// The pointer goes round a circle once a second, `rate` relative motions a second.
void circle(xh::XProbe& x, xh::XPoint center, int radius, int rate, double seconds) {
    x.moveTo({center.x + radius, center.y});
    xh::XPoint at{center.x + radius, center.y};
    auto start = Clock::now();
    int events = static_cast<int>(rate * seconds);
    for (int i = 1; i <= events; ++i) {
        double angle = 2.0 * M_PI * i / rate;
        xh::XPoint next{center.x + static_cast<int>(std::lround(radius * std::cos(angle))),
                        center.y + static_cast<int>(std::lround(radius * std::sin(angle)))};
        if (next != at) x.queueMotion(next.x - at.x, next.y - at.y);
        at = next;
        x.flush();
        std::this_thread::sleep_until(start + std::chrono::duration<double>(static_cast<double>(i) / rate));
    }
    x.sync();
}

bool looksTo(const xh::Pixels& px, int side) {
    if (px.width == 0) return false;
    xh::EyeReading l = xh::readEye(px, 0), r = xh::readEye(px, 1);
    return l.pupil > 0 && r.pupil > 0 && l.dx * side > 2 && r.dx * side > 2;
}

void print(const char* what, const Usage& u) {
    std::printf("  %-22s CPU %7.2f ms/s (ravireda), %7.2f ms/s (X server); wake-ups %7.1f/s (main thread %.1f/s)\n",
                what, u.cpuMsPerSecond, u.serverMsPerSecond, u.wakeupsPerSecond, u.mainWakeupsPerSecond);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5;
    bool wm = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--no-wm")) wm = false;
        else {
            std::fprintf(stderr, "usage: %s [--seconds N] [--no-wm]\n", argv[0]);
            return 2;
        }
    }
    xh::SessionOptions options;
    options.windowManager = wm;
    xh::XSession session(options);
    if (!session.error().empty()) {
        std::fprintf(stderr, "bench_desktop: %s\n", session.error().c_str());
        return 1;
    }
    xh::XProbe x(session.display());
    xh::UserDirs dirs = xh::makeUserDirs(session);
    xh::writeSettings(dirs.settingsFile(), {{"XPOS", "392"}, {"YPOS", "294"}, {"WIDTH", "240"}, {"HEIGHT", "180"}});
    xh::RaviredaRun run(RAVIREDA_BINARY, session, dirs);
    auto w = run.waitForWindow(x);
    if (!w) {
        std::fprintf(stderr, "bench_desktop: Ravireda showed no window\n%s", run.output().c_str());
        return 1;
    }
    auto grab = [&] {
        auto c = x.geometry(*w).value_or(xh::XRect{});
        return c.width > 0 ? x.grab(c) : xh::Pixels{};
    };
    if (!xh::XProbe::waitFor([&] { return looksTo(grab(), 1) || looksTo(grab(), -1) || xh::readEye(grab(), 0).pupil > 0; })) {
        std::fprintf(stderr, "bench_desktop: the eyes were not painted\n");
        return 1;
    }
    xh::XRect c = x.geometry(*w).value_or(xh::XRect{});
    xh::XPoint center = c.center();
    int pid = run.pid(), server = session.serverPid();

    std::printf("Ravireda on Xvfb %dx%d %s, window client area %dx%d, %.0f s per figure\n", x.screenWidth(),
                x.screenHeight(), wm ? "with openbox" : "without a window manager", c.width, c.height, seconds);

    x.moveTo({center.x + 300, center.y});
    std::this_thread::sleep_for(1s);
    print("pointer still", measure(pid, server, [&] { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }, seconds));
    for (int rate : {125, 1000}) {
        std::string label = "circle, " + std::to_string(rate) + " events/s";
        print(label.c_str(), measure(pid, server, [&] { circle(x, center, 250, rate, seconds); }, seconds));
    }

    // From a pointer motion to the moved pupil on the screen: the pointer
    // jumps from one side of the window to the other.
    xh::XPoint left{c.x - 200, center.y}, right{c.right() + 200, center.y};
    x.moveTo(left);
    xh::XProbe::waitFor([&] { return looksTo(grab(), -1); });
    std::vector<double> samples;
    int misses = 0;
    for (int k = 0; k < 40; ++k) {
        bool toRight = k % 2 == 0;
        xh::XPoint from = toRight ? left : right, to = toRight ? right : left;
        auto t0 = Clock::now();
        x.queueMotion(to.x - from.x, to.y - from.y);
        x.flush();
        bool seen = false;
        while (Clock::now() - t0 < 2s) {
            if (looksTo(grab(), toRight ? 1 : -1)) {
                seen = true;
                break;
            }
        }
        if (seen)
            samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        else
            ++misses;
        std::this_thread::sleep_for(50ms);
    }
    std::sort(samples.begin(), samples.end());
    if (samples.empty()) {
        std::printf("  motion to moved pupil: never seen\n");
        return 1;
    }
    std::printf("  motion to moved pupil: median %.2f ms (min %.2f, max %.2f; %zu samples%s)\n",
                samples[samples.size() / 2], samples.front(), samples.back(), samples.size(),
                misses ? ", some never seen" : "");
    return 0;
}
