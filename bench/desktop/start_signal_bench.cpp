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
//   bench_start_signal [--starts N] [--max-ms MS] [--seed N] [--binary PATH] [--before PATH]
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

#include "xharness/ravireda_run.h"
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

    // Starts `binary`, sends SIGTERM `atMs` after the spawn returned, and
    // waits for the end.
    int startAndEnd(const std::string& binary, double atMs) {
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
        const auto spawned = Clock::now();
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) return -2;
        std::this_thread::sleep_until(spawned + std::chrono::duration<double, std::milli>(atMs));
        ::kill(pid, SIGTERM);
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
};

void print(const char* name, const std::vector<Outcome>& outcomes) {
    int zero = 0, killed = 0, hung = 0, other = 0, broken = 0;
    for (const Outcome& o : outcomes) {
        if (o.status == 0) ++zero;
        else if (o.status > 128) ++killed;
        else if (o.status == -1) ++hung;
        else ++other;
        if (!o.whole) ++broken;
    }
    std::printf("%-10s %4zu starts: %4d exit 0, %3d ended by the signal, %2d still running after 20 s, %2d other "
                "status; settings not whole after %d\n",
                name, outcomes.size(), zero, killed, hung, other, broken);
    for (const Outcome& o : outcomes)
        if (o.status != 0 || !o.whole)
            std::printf("           at %7.3f ms: status %d%s\n", o.atMs, o.status, o.whole ? "" : ", settings not whole");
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
        else return false;
    }
    return o.starts > 0 && o.maxMs >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: %s [--starts N] [--max-ms MS] [--seed N] [--binary PATH] [--before PATH]\n",
                     argv[0]);
        return 2;
    }
    xh::XSession session;
    if (!session.error().empty()) {
        std::fprintf(stderr, "bench_start_signal: %s\n", session.error().c_str());
        return 1;
    }
    xh::UserDirs dirs = xh::makeUserDirs(session);
    Starter starter(session, dirs);
    std::mt19937 random(o.seed);
    std::uniform_real_distribution<double> moment(0, o.maxMs);
    std::printf("%d starts of each binary ended by SIGTERM 0-%g ms after the spawn returned, Xvfb with openbox\n",
                o.starts, o.maxMs);
    std::vector<Outcome> now, before;
    for (int i = 0; i < o.starts; ++i) {
        for (int which = 0; which < (o.before.empty() ? 1 : 2); ++which) {
            writeSettings(dirs.settingsFile());
            Outcome out{moment(random), 0, false};
            out.status = starter.startAndEnd(which ? o.before : o.binary, out.atMs);
            if (out.status == -2) {
                std::fprintf(stderr, "bench_start_signal: cannot start %s\n", (which ? o.before : o.binary).c_str());
                return 1;
            }
            out.whole = settingsWhole(dirs);
            (which ? before : now).push_back(out);
        }
    }
    print("Ravireda", now);
    if (!o.before.empty()) print("before", before);
    return 0;
}
