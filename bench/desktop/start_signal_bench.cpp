// SIGTERM in the first moments of a start, as a user's `kill` would send
// it: Ravireda is started (posix_spawn, which returns once the child's exec
// has begun) on a private Xvfb with openbox, and SIGTERM follows at a moment
// drawn at random from 0 to --max-ms after that return. Each start must end
// with status 0 and leave the settings file whole: its [WINK] keys, another
// program's section as it was, and no other file beside it. With --before
// the starts alternate between the two binaries, so that both meet the same
// load. Prints, for each binary, how the starts ended and the moments at
// which any did not end with 0.
//
// With --after-kill each copy is killed (SIGKILL) at that moment instead,
// and another copy is started at once: it must show its eyes (a viewable
// window, both eyeballs painted) within 8 s and end with 0 at SIGTERM.
//
//   bench_start_signal [--starts N] [--max-ms MS] [--seed N] [--binary PATH] [--before PATH] [--after-kill]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "xharness/eye_reading.h"
#include "xharness/ravireda_run.h"
#include "xharness/x_probe.h"
#include "xharness/x_session.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

extern char** environ;

namespace {

struct Options {
    int starts = 200;
    double maxMs = 100;
    unsigned seed = 30;
    std::string binary = RAVIREDA_BINARY;
    std::string before;
    bool afterKill = false;
};

struct Outcome {
    double atMs;
    int status;  // exit code, 128 + signal, or -1: still running after 20 s
    bool whole;
};

const char kOtherSection[] = "[OTHER]\nkey=value\nlist=1,2,3\n";

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeSettings(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "[WINK]\nXPOS=150\nYPOS=120\nWIDTH=240\nHEIGHT=180\n" << kOtherSection;
}

// The keys are there, the other section as it was, and nothing beside the file.
bool settingsWhole(const xh::UserDirs& dirs) {
    xh::Settings s = xh::readSettings(dirs.settingsFile());
    if (s["WIDTH"] != "240" || s["HEIGHT"] != "180" || s["XPOS"].empty() || s["YPOS"].empty()) return false;
    if (readAll(dirs.settingsFile()).find(kOtherSection) == std::string::npos) return false;
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dirs.config)) {
        (void)e;
        ++files;
    }
    return files == 1;
}

class Starter {
public:
    Starter(const xh::XSession& session, const xh::UserDirs& dirs) {
        xh::Environment env = {{"DISPLAY", session.display()},
                               {"XDG_CONFIG_HOME", dirs.config},
                               {"XDG_RUNTIME_DIR", dirs.runtime},
                               {"HOME", session.dir()},
                               {"QT_ACCESSIBILITY", "0"},
                               {"NO_AT_BRIDGE", "1"},
                               {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + session.dir() + "/no-session-bus"}};
        for (char** e = environ; *e; ++e) {
            std::string kv = *e;
            std::string key = kv.substr(0, kv.find('='));
            if (!env.count(key) && key != "WAYLAND_DISPLAY" && key.rfind("QT_", 0) != 0) env[key] = kv.substr(key.size() + 1);
        }
        for (const auto& [k, v] : env) env_.push_back(k + "=" + v);
        log_ = session.dir() + "/starts.log";
    }

    // Starts `binary`, sends `sig` `atMs` after the spawn returned, and
    // waits for the end.
    int startAndEnd(const std::string& binary, double atMs, int sig = SIGTERM) {
        pid_t pid = start(binary);
        if (pid < 0) return -2;
        std::this_thread::sleep_until(spawned_ + std::chrono::duration<double, std::milli>(atMs));
        ::kill(pid, sig);
        return end(pid);
    }

    // Starts `binary`; its process id, or -1.
    pid_t start(const std::string& binary) {
        std::vector<char*> envp;
        for (auto& e : env_) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string arg0 = binary;
        char* argv[] = {arg0.data(), nullptr};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        pid_t pid = -1;
        int rc = posix_spawn(&pid, binary.c_str(), &fa, nullptr, argv, envp.data());
        spawned_ = Clock::now();
        posix_spawn_file_actions_destroy(&fa);
        return rc == 0 ? pid : -1;
    }

    // Where the copies' stdout and stderr go.
    const std::string& log() const { return log_; }

    // Waits for `pid` to end (20 s at most, then SIGKILL): its status.
    static int end(pid_t pid) {
        int status = 0;
        const auto until = Clock::now() + 20s;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > until) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(1ms);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    std::vector<std::string> env_;
    std::string log_;
    Clock::time_point spawned_;
};

// A copy killed at `atMs`, then one started at once: whether that one
// showed its eyes within 8 s, and its status at SIGTERM.
Outcome killThenStart(Starter& starter, xh::XProbe& x, const std::string& binary, double atMs) {
    Outcome out{atMs, -2, false};
    if (starter.startAndEnd(binary, atMs, SIGKILL) == -2) return out;
    const std::size_t logFrom = readAll(starter.log()).size();
    pid_t next = starter.start(binary);
    if (next < 0) return out;
    out.whole = xh::XProbe::waitFor(
        [&] {
            for (xcb_window_t w : x.windowsNamed("Ravireda")) {
                if (x.pidOf(w) != next || !x.viewable(w)) continue;
                xh::Pixels px = x.grabWindow(w);
                if (px.width > 0 && xh::readEye(px, 0).eyeball > 0 && xh::readEye(px, 1).eyeball > 0) return true;
            }
            return false;
        },
        8s);
    if (!out.whole) {
        // What there was instead, and what the copy said.
        std::printf("no eyes within 8 s of the start after a copy killed at %.3f ms; its windows:", atMs);
        for (xcb_window_t w : x.windowsNamed("Ravireda")) {
            if (x.pidOf(w) != next) continue;
            xh::Pixels px = x.grabWindow(w);
            std::printf(" 0x%x (%s, %dx%d, eyeballs %d and %d)", w, x.viewable(w) ? "viewable" : "not viewable",
                        px.width, px.height, px.width ? xh::readEye(px, 0).eyeball : 0,
                        px.width ? xh::readEye(px, 1).eyeball : 0);
        }
        std::printf("\n%s", readAll(starter.log()).substr(logFrom).c_str());
        std::fflush(stdout);
    }
    ::kill(next, SIGTERM);
    out.status = Starter::end(next);
    return out;
}

void print(const char* name, const std::vector<Outcome>& outcomes, const char* whole) {
    int zero = 0, killed = 0, hung = 0, other = 0, broken = 0;
    for (const Outcome& o : outcomes) {
        if (o.status == 0) ++zero;
        else if (o.status > 128) ++killed;
        else if (o.status == -1) ++hung;
        else ++other;
        if (!o.whole) ++broken;
    }
    std::printf("%-10s %4zu starts: %4d exit 0, %3d ended by the signal, %2d still running after 20 s, %2d other "
                "status; %s: %d\n",
                name, outcomes.size(), zero, killed, hung, other, whole, broken);
    for (const Outcome& o : outcomes)
        if (o.status != 0 || !o.whole)
            std::printf("           at %7.3f ms: status %d%s%s\n", o.atMs, o.status, o.whole ? "" : ", ", o.whole ? "" : whole);
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (!std::strcmp(argv[i], "--starts") && (v = value())) o.starts = std::atoi(v);
        else if (!std::strcmp(argv[i], "--max-ms") && (v = value())) o.maxMs = std::atof(v);
        else if (!std::strcmp(argv[i], "--seed") && (v = value())) o.seed = static_cast<unsigned>(std::atoi(v));
        else if (!std::strcmp(argv[i], "--binary") && (v = value())) o.binary = v;
        else if (!std::strcmp(argv[i], "--before") && (v = value())) o.before = v;
        else if (!std::strcmp(argv[i], "--after-kill")) o.afterKill = true;
        else return false;
    }
    return o.starts > 0 && o.maxMs >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s [--starts N] [--max-ms MS] [--seed N] [--binary PATH] [--before PATH] [--after-kill]\n",
                     argv[0]);
        return 2;
    }
    xh::XSession session;
    if (!session.error().empty()) {
        std::fprintf(stderr, "bench_start_signal: %s\n", session.error().c_str());
        return 1;
    }
    xh::UserDirs dirs = xh::makeUserDirs(session);
    xh::XProbe x(session.display());
    Starter starter(session, dirs);
    std::mt19937 random(o.seed);
    std::uniform_real_distribution<double> moment(0, o.maxMs);
    if (o.afterKill)
        std::printf("%d starts of each binary right after a copy killed (SIGKILL) 0-%g ms after the spawn returned, "
                    "Xvfb with openbox\n",
                    o.starts, o.maxMs);
    else
        std::printf("%d starts of each binary ended by SIGTERM 0-%g ms after the spawn returned, Xvfb with openbox\n",
                    o.starts, o.maxMs);
    std::vector<Outcome> now, before;
    for (int i = 0; i < o.starts; ++i) {
        for (int which = 0; which < (o.before.empty() ? 1 : 2); ++which) {
            writeSettings(dirs.settingsFile());
            const std::string& binary = which ? o.before : o.binary;
            Outcome out{moment(random), 0, false};
            if (o.afterKill) {
                out = killThenStart(starter, x, binary, out.atMs);
            } else {
                out.status = starter.startAndEnd(binary, out.atMs);
                out.whole = settingsWhole(dirs);
            }
            if (out.status == -2) {
                std::fprintf(stderr, "bench_start_signal: cannot start %s\n", binary.c_str());
                return 1;
            }
            (which ? before : now).push_back(out);
        }
    }
    const char* whole = o.afterKill ? "no eyes within 8 s" : "settings not whole";
    print("Ravireda", now, whole);
    if (!o.before.empty()) print("before", before, whole);
    return 0;
}
