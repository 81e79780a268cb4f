// Ravireda beside X.Org's xeyes on one private X server, measured from
// outside with the same pointer script: wake-ups and CPU time with the
// pointer still, CPU time and wake-ups of the program and CPU time of the
// X server (less what the server spends with no client at all) while the
// pointer circles at 125 and at 1000 motion events a second, the CPU time
// per wake-up (a frame; a wake-up is a thread's voluntary context switch,
// and the involuntary ones, preemptions by other work, are counted apart), the time from a pointer motion to the moved
// pupils on the screen, and the peak memory. Beside them runs the floor
// (bench_floor, floor_client.cpp): a bare xcb client that puts two pupils'
// worth of pixels once per refresh interval, the least a paced frame can
// cost; the CPU time per wake-up is also given as a ratio to the floor's.
// The clients take turns, round after round; the figures are the medians
// over the rounds, and the spread of the rounds follows the table.
//
//   bench_desktop [--rounds N] [--seconds N] [--still-seconds N] [--no-wm] [--no-record] [--shm]
//                 [--binary PATH] [--before PATH]
//
// --binary runs another build of Ravireda; --before runs one more in the
// same rounds (the build before a change, to compare side by side).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "xharness/eye_reading.h"
#include "xharness/proc_stats.h"
#include "xharness/ravireda_run.h"
#include "xharness/x_probe.h"
#include "xharness/x_session.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
    int rounds = 3;
    double seconds = 5;        // per circle figure
    double stillSeconds = 10;  // pointer still
    bool windowManager = true;
    bool record = true;        // Ravireda may record the pointer
    bool shm = false;          // Ravireda shares memory with the server
    std::string binary = RAVIREDA_BINARY;
    std::string before;        // another build in the same rounds
};

// Where the clients' windows go: the client area, 240 x 180, in the
// middle of the 1024 x 768 screen.
constexpr xh::XRect kClient{392, 294, 240, 180};
constexpr int kRadius = 300;
constexpr int kLatencySamples = 40;

enum Figure {
    kStillWakeups,
    kStillCpu,
    kCpu125,
    kWakeups125,
    kPreemptions125,
    kPerWakeup125,
    kServer125,
    kCpu1000,
    kWakeups1000,
    kPreemptions1000,
    kPerWakeup1000,
    kServer1000,
    kLatencyMedian,
    kLatencyP95,
    kPeakRss,
    kFigures
};

struct FigureInfo {
    const char* label;
    const char* unit;
    bool lessServerBaseline;
};
const FigureInfo kInfo[kFigures] = {
    {"pointer still: wake-ups, all threads", "/s", false},
    {"pointer still: CPU time", "ms/s", false},
    {"125 motions/s: CPU time", "ms/s", false},
    {"125 motions/s: wake-ups, all threads", "/s", false},
    {"125 motions/s: preemptions, all threads", "/s", false},
    {"125 motions/s: CPU time per wake-up", "us", false},
    {"125 motions/s: X server, less baseline", "ms/s", true},
    {"1000 motions/s: CPU time", "ms/s", false},
    {"1000 motions/s: wake-ups, all threads", "/s", false},
    {"1000 motions/s: preemptions, all threads", "/s", false},
    {"1000 motions/s: CPU time per wake-up", "us", false},
    {"1000 motions/s: X server, less baseline", "ms/s", true},
    {"motion to moved pupils: median", "ms", false},
    {"motion to moved pupils: 95th percentile", "ms", false},
    {"peak memory (RSS)", "MiB", false},
};

struct Usage {
    double cpu = 0;      // the client, ms/s
    double server = 0;   // the X server, ms/s
    double wakeups = 0;      // all threads of the client, per second
    double preemptions = 0;  // the same, switched out while running
};

Usage measure(int pid, int serverPid, const std::function<void()>& during) {
    xh::ProcStats a = pid > 0 ? xh::procStats(pid) : xh::ProcStats{}, sa = xh::procStats(serverPid);
    auto t0 = Clock::now();
    during();
    double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    xh::ProcStats b = pid > 0 ? xh::procStats(pid) : xh::ProcStats{}, sb = xh::procStats(serverPid);
    Usage u;
    u.cpu = (b.cpuSeconds - a.cpuSeconds) * 1000.0 / elapsed;
    u.server = (sb.cpuSeconds - sa.cpuSeconds) * 1000.0 / elapsed;
    // A wake-up ends each wait of a thread (a voluntary switch); a thread
    // switched out while it ran (an involuntary one, which other work on a
    // loaded machine makes) did not wake, and is counted apart.
    u.wakeups = static_cast<double>(b.sleeps - a.sleeps) / elapsed;
    u.preemptions = static_cast<double>(b.preemptions - a.preemptions) / elapsed;
    return u;
}

// The pointer goes round a circle once a second, `rate` relative motions a second.
void circle(xh::XProbe& x, xh::XPoint center, int rate, double seconds) {
    xh::XPoint at{center.x + kRadius, center.y};
    x.moveTo(at);
    auto start = Clock::now();
    int events = static_cast<int>(rate * seconds);
    for (int i = 1; i <= events; ++i) {
        double angle = 2.0 * M_PI * i / rate;
        xh::XPoint next{center.x + static_cast<int>(std::lround(kRadius * std::cos(angle))),
                        center.y + static_cast<int>(std::lround(kRadius * std::sin(angle)))};
        if (next != at) x.queueMotion(next.x - at.x, next.y - at.y);
        at = next;
        x.flush();
        std::this_thread::sleep_until(start + std::chrono::duration<double>(static_cast<double>(i) / rate));
    }
    x.sync();
}

// Both pupils (drawn in Ravireda's pupil colour by either client) look to `side`.
bool looksTo(const xh::Pixels& px, int side) {
    if (px.width == 0) return false;
    xh::EyeReading l = xh::readEye(px, 0), r = xh::readEye(px, 1);
    return l.pupil > 0 && r.pupil > 0 && l.dx * side > 2 && r.dx * side > 2;
}

// From a pointer motion to the moved pupils on the screen: the pointer
// jumps from one side of the window to the other. Milliseconds, sorted.
std::vector<double> latencies(xh::XProbe& x, const xh::XRect& c) {
    auto grab = [&] { return x.grab(c); };
    xh::XPoint left{c.x - 200, c.center().y}, right{c.right() + 200, c.center().y};
    x.moveTo(left);
    xh::XProbe::waitFor([&] { return looksTo(grab(), -1); }, 5s);
    std::vector<double> samples;
    for (int k = 0; k < kLatencySamples; ++k) {
        bool toRight = k % 2 == 0;
        xh::XPoint from = toRight ? left : right, to = toRight ? right : left;
        auto t0 = Clock::now();
        x.queueMotion(to.x - from.x, to.y - from.y);
        x.flush();
        while (Clock::now() - t0 < 2s) {
            if (looksTo(grab(), toRight ? 1 : -1)) {
                samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                break;
            }
        }
        std::this_thread::sleep_for(50ms);
    }
    std::sort(samples.begin(), samples.end());
    return samples;
}

double median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// One client on the screen: Ravireda, xeyes, or nobody (the baseline).
class Client {
public:
    virtual ~Client() = default;
    virtual const char* name() const = 0;
    virtual int pid() const = 0;
    // Starts it and waits for its eyes; the client area, or nothing.
    virtual std::optional<xh::XRect> start(xh::XSession& session, xh::XProbe& x) = 0;
    virtual void stop() = 0;
    // Whether it draws pupils that follow the pointer (its latency is measured).
    virtual bool followsPointer() const { return true; }
};

std::optional<xh::XRect> waitForPupils(xh::XProbe& x, xcb_window_t w) {
    std::optional<xh::XRect> area;
    bool painted = xh::XProbe::waitFor([&] {
        area = x.geometry(w);
        if (!area || area->width <= 0) return false;
        xh::Pixels px = x.grab(*area);
        return xh::readEye(px, 0).pupil > 0 && xh::readEye(px, 1).pupil > 0;
    });
    return painted ? area : std::nullopt;
}

class RaviredaClient final : public Client {
public:
    RaviredaClient(const Options& o, std::string binary, const char* name)
        : options_(o), binary_(std::move(binary)), name_(name) {}
    const char* name() const override { return name_; }
    int pid() const override { return run_ ? run_->pid() : -1; }
    std::optional<xh::XRect> start(xh::XSession& session, xh::XProbe& x) override {
        xh::UserDirs dirs = xh::makeUserDirs(session, "ravireda");
        // The outer rectangle that gives the client area its place: the
        // frame is openbox's, the same as xeyes gets.
        xh::writeSettings(dirs.settingsFile(), {{"XPOS", std::to_string(kClient.x - frame_.left)},
                                                {"YPOS", std::to_string(kClient.y - frame_.top)},
                                                {"WIDTH", std::to_string(kClient.width + frame_.left + frame_.right)},
                                                {"HEIGHT", std::to_string(kClient.height + frame_.top + frame_.bottom)}});
        xh::Environment env;
        if (!options_.record) env.emplace("RAVIREDA_NO_RECORD", std::string(1, '1'));
        if (options_.shm) env.emplace("RAVIREDA_SHM", std::string(1, '1'));
        run_ = std::make_unique<xh::RaviredaRun>(binary_, session, dirs, env);
        auto w = run_->waitForWindow(x);
        if (!w) return std::nullopt;
        return waitForPupils(x, *w);
    }
    void stop() override { run_.reset(); }
    void setFrame(const xh::Extents& e) { frame_ = e; }

private:
    Options options_;
    std::string binary_;
    const char* name_;
    xh::Extents frame_;
    std::unique_ptr<xh::RaviredaRun> run_;
};

// Starts `argv` on the session's display and waits for its viewable window
// called `title` (the only one: neither client says its process id).
std::optional<xcb_window_t> startShowing(std::unique_ptr<xh::ChildProcess>& process, std::vector<std::string> argv,
                                         const char* title, xh::XSession& session, xh::XProbe& x) {
    process = std::make_unique<xh::ChildProcess>(std::move(argv), xh::Environment{{"DISPLAY", session.display()}},
                                                 session.dir() + "/" + title + ".log");
    std::optional<xcb_window_t> w;
    xh::XProbe::waitFor([&] {
        for (xcb_window_t c : x.windowsNamed(title))
            if (x.viewable(c)) w = c;
        return w.has_value() || !process->running();
    });
    return w;
}

class XeyesClient final : public Client {
public:
    const char* name() const override { return "xeyes"; }
    int pid() const override { return process_ ? process_->pid() : -1; }
    std::optional<xh::XRect> start(xh::XSession& session, xh::XProbe& x) override {
        char geometry[64];
        std::snprintf(geometry, sizeof geometry, "%dx%d+%d+%d", kClient.width, kClient.height, kClient.x, kClient.y);
        // Its pupils in Ravireda's pupil colour, so that one reading serves both.
        std::optional<xcb_window_t> w =
            startShowing(process_, {"xeyes", "-geometry", geometry, "-fg", "#0000a0"}, "xeyes", session, x);
        if (!w) return std::nullopt;
        if (session.hasWindowManager()) frame_ = x.frameExtents(*w).value_or(xh::Extents{});
        return waitForPupils(x, *w);
    }
    void stop() override { process_.reset(); }
    const xh::Extents& frame() const { return frame_; }

private:
    std::unique_ptr<xh::ChildProcess> process_;
    xh::Extents frame_;
};

// The bare xcb client, in the client area's place; it draws no eyes.
class FloorClient final : public Client {
public:
    const char* name() const override { return "floor"; }
    int pid() const override { return process_ ? process_->pid() : -1; }
    std::optional<xh::XRect> start(xh::XSession& session, xh::XProbe& x) override {
        std::optional<xcb_window_t> w = startShowing(
            process_, {FLOOR_BINARY, std::to_string(kClient.x), std::to_string(kClient.y)}, "bench_floor", session, x);
        if (!w) return std::nullopt;
        return x.geometry(*w);
    }
    void stop() override { process_.reset(); }
    bool followsPointer() const override { return false; }

private:
    std::unique_ptr<xh::ChildProcess> process_;
};

class NoClient final : public Client {
public:
    const char* name() const override { return "no client"; }
    int pid() const override { return -1; }
    std::optional<xh::XRect> start(xh::XSession&, xh::XProbe&) override { return kClient; }
    void stop() override {}
};

using Figures = std::map<int, std::vector<double>>;  // per figure, one value per round

bool runRound(Client& client, xh::XSession& session, xh::XProbe& x, const Options& o, Figures& out) {
    std::optional<xh::XRect> area = client.start(session, x);
    if (!area) {
        std::fprintf(stderr, "bench_desktop: %s showed no eyes\n", client.name());
        return false;
    }
    xh::XPoint center{kClient.x + kClient.width / 2, kClient.y + kClient.height / 2};
    int pid = client.pid(), server = session.serverPid();
    x.moveTo({center.x + kRadius, center.y});
    std::this_thread::sleep_for(1s);
    Usage still = measure(pid, server, [&] { std::this_thread::sleep_for(std::chrono::duration<double>(o.stillSeconds)); });
    Usage u125 = measure(pid, server, [&] { circle(x, center, 125, o.seconds); });
    Usage u1000 = measure(pid, server, [&] { circle(x, center, 1000, o.seconds); });
    out[kStillWakeups].push_back(still.wakeups);
    out[kStillCpu].push_back(still.cpu);
    out[kCpu125].push_back(u125.cpu);
    out[kServer125].push_back(u125.server);
    out[kCpu1000].push_back(u1000.cpu);
    out[kServer1000].push_back(u1000.server);
    if (pid > 0) {
        out[kWakeups125].push_back(u125.wakeups);
        out[kWakeups1000].push_back(u1000.wakeups);
        out[kPreemptions125].push_back(u125.preemptions);
        out[kPreemptions1000].push_back(u1000.preemptions);
        if (u125.wakeups > 0) out[kPerWakeup125].push_back(u125.cpu * 1000.0 / u125.wakeups);
        if (u1000.wakeups > 0) out[kPerWakeup1000].push_back(u1000.cpu * 1000.0 / u1000.wakeups);
    }
    if (pid > 0 && client.followsPointer()) {
        std::vector<double> lat = latencies(x, *area);
        if (!lat.empty()) {
            out[kLatencyMedian].push_back(median(lat));
            out[kLatencyP95].push_back(lat[std::min(lat.size() - 1, static_cast<std::size_t>(std::ceil(lat.size() * 0.95)) - 1)]);
        }
        if (lat.size() < static_cast<std::size_t>(kLatencySamples))
            std::fprintf(stderr, "bench_desktop: %s: %zu of %d motions never showed\n", client.name(),
                         kLatencySamples - lat.size(), kLatencySamples);
    }
    if (pid > 0) {
        out[kPeakRss].push_back(static_cast<double>(xh::procStats(pid).peakRssKb) / 1024.0);
    }
    std::printf("  %-9s still: %4.1f wake-ups/s, %6.3f ms/s | 125/s: %6.2f ms/s, %5.0f wake-ups/s (%3.0f preempted), "
                "server %6.2f ms/s | 1000/s: %6.2f ms/s, %5.0f wake-ups/s (%3.0f preempted), server %6.2f ms/s\n",
                client.name(), still.wakeups, still.cpu, u125.cpu, u125.wakeups, u125.preemptions, u125.server, u1000.cpu,
                u1000.wakeups, u1000.preemptions, u1000.server);
    std::fflush(stdout);
    client.stop();
    return true;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        auto number = [&](double& v) {
            if (i + 1 >= argc) return false;
            v = std::atof(argv[++i]);
            return v > 0;
        };
        double rounds = 0;
        if (!std::strcmp(argv[i], "--rounds") && number(rounds)) o.rounds = static_cast<int>(rounds);
        else if (!std::strcmp(argv[i], "--seconds") && number(o.seconds)) continue;
        else if (!std::strcmp(argv[i], "--still-seconds") && number(o.stillSeconds)) continue;
        else if (!std::strcmp(argv[i], "--no-wm")) o.windowManager = false;
        else if (!std::strcmp(argv[i], "--no-record")) o.record = false;
        else if (!std::strcmp(argv[i], "--shm")) o.shm = true;
        else if (!std::strcmp(argv[i], "--binary") && i + 1 < argc) o.binary = argv[++i];
        else if (!std::strcmp(argv[i], "--before") && i + 1 < argc) o.before = argv[++i];
        else return false;
    }
    return o.rounds > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s [--rounds N] [--seconds N] [--still-seconds N] [--no-wm] [--no-record] [--shm] "
                     "[--binary PATH] [--before PATH]\n",
                     argv[0]);
        return 2;
    }
    xh::SessionOptions so;
    so.windowManager = o.windowManager;
    xh::XSession session(so);
    if (!session.error().empty()) {
        std::fprintf(stderr, "bench_desktop: %s\n", session.error().c_str());
        return 1;
    }
    xh::XProbe x(session.display());
    std::printf("Xvfb %dx%d %s; client areas %dx%d at %d,%d; circle of radius %d; %d rounds of %.0f s still and %.0f s per "
                "circle%s\n",
                x.screenWidth(), x.screenHeight(), o.windowManager ? "with openbox" : "without a window manager",
                kClient.width, kClient.height, kClient.x, kClient.y, kRadius, o.rounds, o.stillSeconds, o.seconds,
                o.record ? "" : "; Ravireda with RAVIREDA_NO_RECORD=1");

    RaviredaClient ravireda(o, o.binary, "Ravireda");
    RaviredaClient before(o, o.before, "before");
    XeyesClient xeyes;
    FloorClient floor;
    NoClient none;
    // xeyes first, so that Ravireda's window gets the frame xeyes got and
    // both client areas match; each round in another order after that.
    std::vector<Client*> clients = {&xeyes, &ravireda, &floor, &none};
    if (!o.before.empty()) clients.push_back(&before);
    const std::size_t n = clients.size();
    std::map<Client*, Figures> figures;
    for (int r = 0; r < o.rounds; ++r) {
        std::printf("round %d\n", r + 1);
        for (std::size_t k = 0; k < n; ++k) {
            Client* c = clients[(k + static_cast<std::size_t>(r)) % n];
            if (!runRound(*c, session, x, o, figures[c])) return 1;
            if (c == &xeyes) {
                ravireda.setFrame(xeyes.frame());
                before.setFrame(xeyes.frame());
            }
        }
    }

    // The table: medians over the rounds; the X server's figures less the
    // baseline's median. A ratio to xeyes for every figure, to the floor
    // for the figures of a paced frame.
    std::vector<RaviredaClient*> ours = {&ravireda};
    if (!o.before.empty()) ours.push_back(&before);
    Figures& base = figures[&none];
    auto cell = [](double v, const char* unit) {
        if (std::isnan(v)) std::printf(" %12s", "-");
        else std::printf(" %7.3f %-4s", v, unit);
    };
    auto ratio = [](double v, double to) {
        char r[32] = "-";
        if (to > 1e-9 && !std::isnan(v)) std::snprintf(r, sizeof r, "%.2f", v / to);
        std::printf(" %8s", r);
    };
    auto star = [&](RaviredaClient* c, const char* to) { return std::string(c == &before ? "before" : "R") + to; };
    std::printf("\n%-42s", "Figure (median of the rounds)");
    for (RaviredaClient* c : ours) std::printf(" %12s", c->name());
    std::printf(" %12s %12s", "xeyes", "floor");
    for (RaviredaClient* c : ours) std::printf(" %8s", star(c, "/xeyes").c_str());
    for (RaviredaClient* c : ours) std::printf(" %8s", star(c, "/floor").c_str());
    std::printf("\n");
    for (int f = 0; f < kFigures; ++f) {
        double less = kInfo[f].lessServerBaseline ? median(base[f]) : 0.0;
        auto of = [&](Client* c) { return median(figures[c][f]) - less; };
        std::printf("%-42s", kInfo[f].label);
        for (RaviredaClient* c : ours) cell(of(c), kInfo[f].unit);
        cell(of(&xeyes), kInfo[f].unit);
        cell(of(&floor), kInfo[f].unit);
        for (RaviredaClient* c : ours) ratio(of(c), of(&xeyes));
        for (RaviredaClient* c : ours) ratio(of(c), of(&floor));
        std::printf("\n");
    }
    for (Figure f : {kServer125, kServer1000})
        std::printf("%-42s %7.3f ms/s\n", f == kServer125 ? "X server baseline at 125/s" : "X server baseline at 1000/s",
                    median(base[f]));
    for (auto [cpu, server, label] : {std::tuple{kCpu125, kServer125, "125 motions/s: client + X server extra"},
                                      std::tuple{kCpu1000, kServer1000, "1000 motions/s: client + X server extra"}}) {
        double less = median(base[server]);
        auto of = [&](Client* c) { return median(figures[c][cpu]) + median(figures[c][server]) - less; };
        std::printf("%-42s", label);
        for (RaviredaClient* c : ours) cell(of(c), "ms/s");
        cell(of(&xeyes), "ms/s");
        cell(of(&floor), "ms/s");
        for (RaviredaClient* c : ours) ratio(of(c), of(&xeyes));
        for (RaviredaClient* c : ours) ratio(of(c), of(&floor));
        std::printf("\n");
    }
    // The spread: the least and the most of the rounds, for the figures of a moving pointer.
    std::printf("\nSpread over the rounds (least to most)\n");
    std::vector<Client*> shown(ours.begin(), ours.end());
    shown.push_back(&xeyes);
    shown.push_back(&floor);
    for (Figure f : {kCpu125, kPerWakeup125, kCpu1000, kPerWakeup1000}) {
        std::printf("%-42s", kInfo[f].label);
        for (Client* c : shown) {
            const std::vector<double>& v = figures[c][f];
            if (v.empty()) continue;
            auto [lo, hi] = std::minmax_element(v.begin(), v.end());
            std::printf("  %s %.2f-%.2f", c->name(), *lo, *hi);
        }
        std::printf(" %s\n", kInfo[f].unit);
    }
    std::printf("\nWake-ups are the threads' voluntary context switches (each wait ends in one); preemptions, the\n"
                "involuntary ones (a running thread switched out by other work on the machine), are counted apart\n"
                "and not as wake-ups. CPU time per wake-up is the CPU time over the wake-ups.\n");
    if (!o.before.empty()) std::printf("before: %s\n", o.before.c_str());
    return 0;
}
