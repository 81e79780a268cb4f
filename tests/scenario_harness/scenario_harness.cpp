/*
 * Runs an executable as a child process in a fresh temporary directory and turns what it leaves
 * behind into values a test can check. RunScenario writes the scenario text to a file and hands
 * the command to runChild, which collects both output streams, the exit code and the split lines
 * in the ScenarioResult. The line queries and PixelLines then read only those lines, while path
 * and configFile look under the result's dir. Copies of a result share one TempDir, so the files
 * can be read while a copy is alive.
 */
#include "scenario_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "headless/desktop_pattern.h"

namespace scenario {

namespace fs = std::filesystem;

// Deletes the directory with its last owner. The error_code form of remove_all keeps a failed
// cleanup from throwing out of the destructor; such a failure goes unreported.
struct TempDir {
    std::string path;
    ~TempDir() {
        // The variable counts as set even when its value is empty, since getenv returns null only
        // for an unset one.
        if (path.empty() || std::getenv("RAVI_KEEP_SCENARIOS")) return;
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::string HeadlessExe() { return RAVI_HEADLESS_EXE; }
std::string TestAppExe() { return RAVI_TEST_APP_EXE; }

namespace {

std::shared_ptr<TempDir> makeTempDir() {
    std::string base = fs::temp_directory_path().string() + "/ravi-scenario-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the
    // template.
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    auto dir = std::make_shared<TempDir>();
    dir->path = buf.data();
    return dir;
}

// A final newline adds no empty entry: "a\n\nb\n" gives "a", "" and "b". Empty text gives no
// lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

std::vector<std::string> ScenarioResult::linesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& l : lines)
        if (startsWith(l, prefix)) found.push_back(l);
    return found;
}

std::optional<std::string> ScenarioResult::firstLineStartingWith(const std::string& prefix) const {
    int i = indexOf(prefix);
    if (i < 0) return std::nullopt;
    return lines[static_cast<std::size_t>(i)];
}

bool ScenarioResult::hasLine(const std::string& line) const {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

int ScenarioResult::indexOf(const std::string& prefix, int from) const {
    // A negative `from` searches from the start; one past the end finds nothing.
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < lines.size(); ++i)
        if (startsWith(lines[i], prefix)) return static_cast<int>(i);
    return -1;
}

std::string ScenarioResult::path(const std::string& name) const { return dir + "/" + name; }

std::optional<std::string> ScenarioResult::configFile(const std::string& name) const {
    std::ifstream in(dir + "/config/" + name, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    // An empty file comes back as an empty string, so it stays distinct from a file that could not
    // be opened.
    s << in.rdbuf();
    return s.str();
}

namespace {

// Runs `args` (the executable first) into `r` and waits for it.
void runChild(ScenarioResult& r, std::vector<std::string> args, int timeoutSeconds) {
    int outPipe[2], errPipe[2];
    // O_CLOEXEC closes the original pipe ends at exec; the copies dup2 makes on 1 and 2 do not
    // inherit the flag and stay open.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<char*> argv;
    // These pointers reach into the strings of `args`, which is taken by value to be writable and
    // must not change before the exec.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    // If exec fails, the child ends with 127, which the caller sees as an ordinary exit code.
    // _exit avoids flushing stdio buffers inherited from the parent a second time.
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open = 2;
    while (open > 0) {
        // Cut to whole milliseconds, so less than one left counts as time up. The test below also
        // keeps a negative value from poll, which would wait without limit.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            r.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        // Both pipes are watched together: reading one to its end first could block a child that
        // has filled the other.
        int n = ::poll(fds, 2, static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        for (int i = 0; i < 2; ++i) {
            // A hangup may come without POLLIN, and the read that returns 0 is what marks the end
            // of the stream.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
            if (got > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll ignores negative descriptors, so the finished pipe drops out while the
                // other is still read.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& p : fds)
        if (p.fd >= 0) ::close(p.fd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.exitCode = (!r.timedOut && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    // Output gathered before a timeout is split too. A second command into the same result appends
    // to `out`, so `lines` then covers both.
    r.lines = splitLines(r.out);
}

}  // namespace

ScenarioResult RunScenario(const std::string& exe, const std::string& scenarioText, int timeoutSeconds) {
    ScenarioResult r;
    r.keep = makeTempDir();
    std::string scenarioPath = r.keep->path + "/scenario.txt";
    r.dir = r.keep->path + "/out";
    {
        // The block closes the stream, and so flushes the text, before the child opens the file.
        std::ofstream f(scenarioPath, std::ios::binary);
        f << scenarioText;
        if (!f) throw std::runtime_error("cannot write " + scenarioPath);
    }
    runChild(r, {exe, scenarioPath, "--out", r.dir}, timeoutSeconds);
    return r;
}

ScenarioResult NewRun() {
    ScenarioResult r;
    r.keep = makeTempDir();
    r.dir = r.keep->path + "/out";
    return r;
}

void RunCommand(ScenarioResult& r, const std::vector<std::string>& args, int timeoutSeconds) {
    runChild(r, args, timeoutSeconds);
}

// "pixel 150 150 ff8000 window 1" gives x and y 150, rgb 0xFF8000, source "window" and window 1.
// For "desktop" and "nowhere" the window number stays 0.
std::optional<PixelLine> ParsePixelLine(const std::string& line) {
    std::istringstream in(line);
    std::string word, color;
    PixelLine p;
    if (!(in >> word) || word != "pixel") return std::nullopt;
    if (!(in >> p.x >> p.y >> color >> p.source)) return std::nullopt;
    // Without this check a short colour such as "fff" would pass as 0x000FFF.
    if (color.size() != 6) return std::nullopt;
    p.rgb = static_cast<std::uint32_t>(std::stoul(color, nullptr, 16));
    if (p.source == "frame" || p.source == "window") {
        if (!(in >> p.window)) return std::nullopt;
    } else if (p.source != "desktop" && p.source != "nowhere") {
        return std::nullopt;
    }
    return p;
}

// Other lines are skipped, so an index here is not an index into `lines`.
std::vector<PixelLine> PixelLines(const ScenarioResult& result) {
    std::vector<PixelLine> out;
    for (const std::string& l : result.lines)
        if (auto p = ParsePixelLine(l)) out.push_back(*p);
    return out;
}

std::optional<std::string> Field(const std::string& line, const std::string& key) {
    std::string needle = key + "=";
    for (std::size_t at = line.find(needle); at != std::string::npos; at = line.find(needle, at + 1)) {
        // The key must start a word: for "outer" in "router=1 outer=2", the hit at 1 follows an
        // 'r' and is passed over, and the one at 9 gives "2".
        if (at != 0 && line[at - 1] != ' ') continue;
        std::size_t start = at + needle.size();
        if (start < line.size() && line[start] == '"') {
            std::string value;
            for (std::size_t i = start + 1; i < line.size(); ++i) {
                // A backslash makes the next character literal, so an escaped quote does not end
                // the value.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    value += line[++i];
                } else if (line[i] == '"') {
                    return value;
                } else {
                    value += line[i];
                }
            }
            // The closing quote never came, so there is no value.
            return std::nullopt;
        }
        // With nothing between '=' and the next space the value is an empty string, not nullopt.
        std::size_t end = line.find(' ', start);
        return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    return std::nullopt;
}

std::optional<Picture> ReadPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    Picture pic;
    // Only a maximum of 255 is accepted, which makes each channel one byte.
    if (!(in >> magic >> pic.width >> pic.height >> maxval) || magic != "P6" || maxval != 255) return std::nullopt;
    if (pic.width <= 0 || pic.height <= 0) return std::nullopt;
    in.get();  // the single blank after the header
    // The cast comes first so that the product is computed in size_t rather than int.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(pic.width) * pic.height * 3);
    // A file with too few pixel bytes is refused; bytes after the last pixel are not looked at.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    // Three bytes make one entry: 0x12, 0x34, 0x56 become 0x123456.
    pic.rgb.resize(static_cast<std::size_t>(pic.width) * pic.height);
    for (std::size_t i = 0; i < pic.rgb.size(); ++i)
        pic.rgb[i] = (std::uint32_t{bytes[3 * i]} << 16) | (std::uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
    return pic;
}

std::uint32_t DesktopColor(int x, int y) { return plat::headless::desktopPixel(x, y); }

}  // namespace scenario
