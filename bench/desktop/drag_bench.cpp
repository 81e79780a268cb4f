// How long the eyes stand still while dragged beside a big settings file:
// Ravireda on a private Xvfb without a window manager, its settings file
// grown by another program's section, is dragged round a diamond (a motion
// every 8 ms) while a second connection looks at the window as fast as
// the server answers and notes each time it moved. The figures: the
// longest time the window stood still while the pointer moved (the eyes
// move with the window), its 99th percentile, and how often the settings
// file was replaced meanwhile (each a flush).
//
//   bench_drag [--seconds N] [--megabytes N] [--binary PATH] [--before PATH]
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "xharness/ravireda_run.h"
#include "xharness/request_watch.h"
#include "xharness/x_probe.h"
#include "xharness/x_session.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
    double seconds = 10;
    int megabytes = 20;
    std::string binary = RAVIREDA_BINARY;
    std::string before;
};

struct Figures {
    double longestMs = 0, p99Ms = 0;
    int moves = 0, replacements = 0;
};

void writeBigSettings(const std::string& path, std::size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    out << "[WINK]\nXPOS=300\nYPOS=200\nWIDTH=240\nHEIGHT=180\nTYPE=2\n[OTHER]\n";
    const std::string line = "key=" + std::string(95, 'x') + "\n";
    for (std::size_t n = 0; n < bytes; n += line.size()) out << line;
}

ino_t inodeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool run(const std::string& binary, const Options& o, Figures& out) {
    xh::SessionOptions so;
    so.windowManager = false;
    xh::XSession session(so);
    if (!session.error().empty()) {
        std::fprintf(stderr, "bench_drag: %s\n", session.error().c_str());
        return false;
    }
    xh::XProbe x(session.display());
    xh::UserDirs dirs = xh::makeUserDirs(session);
    writeBigSettings(dirs.settingsFile(), static_cast<std::size_t>(o.megabytes) << 20);
    xh::RaviredaRun ravireda(binary, session, dirs);
    std::optional<xcb_window_t> w = ravireda.waitForWindow(x);
    if (!w) {
        std::fprintf(stderr, "bench_drag: no window\n%s", ravireda.output().c_str());
        return false;
    }
    xh::XRect start = x.geometry(*w).value_or(xh::XRect{});
    x.moveTo({start.x + 40, start.y + 40});
    xh::RequestWatch grabs(session.display(), *w, XCB_GRAB_POINTER);
    x.press(1);
    if (!xh::XProbe::waitFor([&] { return grabs.count() > 0; })) {
        std::fprintf(stderr, "bench_drag: the press started no drag\n");
        return false;
    }

    // The hand, on a connection of its own: a diamond of four legs of 100
    // steps, (2, 1), (-2, 1), (-2, -1) and (2, -1), a step every 8 ms. It
    // turns but never goes back, so that each refresh interval's steps move
    // the eyes (back and forth, the two steps a frame took at the turn
    // could cancel, and the eyes rightly stood still for a frame).
    std::atomic<bool> done{false};
    std::thread hand([&] {
        xh::XProbe h(session.display());
        auto next = Clock::now();
        constexpr int kLegs[4][2] = {{2, 1}, {-2, 1}, {-2, -1}, {2, -1}};
        for (int i = 0; !done; ++i) {
            const int* leg = kLegs[(i / 100) % 4];
            h.queueMotion(leg[0], leg[1]);
            h.flush();
            next += 8ms;
            std::this_thread::sleep_until(next);
        }
    });

    std::vector<double> gaps;
    const std::string file = dirs.settingsFile();
    ino_t inode = inodeOf(file);
    const auto end = Clock::now() + std::chrono::milliseconds(static_cast<int>(o.seconds * 1000));
    // The first move, then every move after it.
    xh::XRect last = start;
    std::optional<Clock::time_point> lastMove;
    while (Clock::now() < end) {
        std::optional<xh::XRect> g = x.geometry(*w);
        const auto now = Clock::now();
        if (g && *g != last) {
            if (lastMove) gaps.push_back(std::chrono::duration<double, std::milli>(now - *lastMove).count());
            lastMove = now;
            last = *g;
        }
        ino_t i = inodeOf(file);
        if (i != inode) {
            ++out.replacements;
            inode = i;
        }
    }
    done = true;
    hand.join();
    x.release(1);
    x.sync();
    ravireda.process().stop();
    if (gaps.empty()) return false;
    std::sort(gaps.begin(), gaps.end());
    out.longestMs = gaps.back();
    out.p99Ms = gaps[gaps.size() * 99 / 100];
    out.moves = static_cast<int>(gaps.size()) + 1;
    return true;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (!std::strcmp(argv[i], "--seconds") && (v = value())) o.seconds = std::atof(v);
        else if (!std::strcmp(argv[i], "--megabytes") && (v = value())) o.megabytes = std::atoi(v);
        else if (!std::strcmp(argv[i], "--binary") && (v = value())) o.binary = v;
        else if (!std::strcmp(argv[i], "--before") && (v = value())) o.before = v;
        else return false;
    }
    return o.seconds > 0 && o.megabytes >= 0;
}

void print(const char* name, const Figures& f, double seconds) {
    std::printf("%-10s longest stand-still %7.1f ms, 99th percentile %5.1f ms, %5d moves, %3d file replacements "
                "(%.1f/s)\n",
                name, f.longestMs, f.p99Ms, f.moves, f.replacements, f.replacements / seconds);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: %s [--seconds N] [--megabytes N] [--binary PATH] [--before PATH]\n", argv[0]);
        return 2;
    }
    std::printf("a %.0f s drag, a motion every 8 ms, settings file of %d MB, Xvfb without a window manager\n",
                o.seconds, o.megabytes);
    Figures now, before;
    if (!run(o.binary, o, now)) return 1;
    print("Ravireda", now, o.seconds);
    if (!o.before.empty()) {
        if (!run(o.before, o, before)) return 1;
        print("before", before, o.seconds);
    }
    return 0;
}
