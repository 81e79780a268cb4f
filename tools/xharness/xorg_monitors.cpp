/*
 * Runs Xorg on the dummy driver and arranges its outputs as monitors through the xrandr program.
 * startMonitorServer() writes the configuration, starts the server and hands over to
 * setMonitors(), which can be called again while the server runs. That one asks for the output
 * names, defines modes, switches spare outputs off and places the monitors in one last call. Each
 * xrandr run replaces xrandr.out, so its text has to be read before the next run.
 */
#include "xorg_monitors.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "x_session.h"

namespace xh {

namespace {
using namespace std::chrono_literals;

// The largest root window a later setMonitors() may ask for.
constexpr int kMaxRootWidth = 4096;
constexpr int kMaxRootHeight = 4096;

struct Box {
    int width = 0;
    int height = 0;
};

// The box starts at 0,0, so space left of or above the monitors counts too: one of 800x600 at
// 100,50 gives 900x650. No monitors give 0x0.
Box boundingBox(const std::vector<MonitorSpec>& monitors) {
    Box b;
    for (const MonitorSpec& m : monitors) {
        b.width = std::max(b.width, m.x + m.width);
        b.height = std::max(b.height, m.y + m.height);
    }
    return b;
}

// The video memory has to hold the largest root at 4 bytes a pixel: 4096 * 4096 * 4 / 1024 is
// 65536 KB, and 1024 more makes 66560. Virtual sets that size at the start, so later layouts can
// grow without a restart.
std::string configuration() {
    // No input devices, no virtual terminal: nothing of the machine is touched.
    int videoRamKb = kMaxRootWidth * kMaxRootHeight * 4 / 1024 + 1024;
    std::ostringstream c;
    c << "Section \"ServerFlags\"\n"
         "    Option \"AutoAddDevices\" \"false\"\n"
         "    Option \"AutoAddGPU\" \"false\"\n"
         "    Option \"DontVTSwitch\" \"true\"\n"
         "    Option \"AllowMouseOpenFail\" \"true\"\n"
         "EndSection\n"
         "Section \"Device\"\n"
         "    Identifier \"card\"\n"
         "    Driver \"dummy\"\n"
         "    VideoRam "
      << videoRamKb
      << "\n"
         "EndSection\n"
         "Section \"Monitor\"\n"
         "    Identifier \"monitor\"\n"
         "    HorizSync 5.0-1000.0\n"
         "    VertRefresh 5.0-200.0\n"
         "EndSection\n"
         "Section \"Screen\"\n"
         "    Identifier \"screen\"\n"
         "    Device \"card\"\n"
         "    Monitor \"monitor\"\n"
         "    DefaultDepth 24\n"
         "    SubSection \"Display\"\n"
         "        Depth 24\n"
         "        Virtual "
      << kMaxRootWidth << " " << kMaxRootHeight
      << "\n"
         "    EndSubSection\n"
         "EndSection\n";
    return c.str();
}

// Runs xrandr on `display`; its output goes to `dir`/xrandr.out.
std::optional<std::string> xrandr(const std::string& dir, const std::string& display,
                                  const std::vector<std::string>& args) {
    std::string out = dir + "/xrandr.out";
    // An earlier run's output must not be read as this one's. A missing file is no error here.
    std::filesystem::remove(out);
    std::vector<std::string> argv = {"xrandr", "-d", display};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess p(argv, {}, out);
    std::optional<int> code = p.wait(15s);
    // No exit code from the wait counts as a failure, like a non-zero one. The output file stays,
    // for setMonitors() to quote.
    if (!code || *code != 0) return std::nullopt;
    return readFile(out);
}

// A mode of this size with timings the dummy driver takes (pixel clock at
// most 250 MHz, its limit being 300).
std::vector<std::string> modeline(const std::string& name, int w, int h) {
    int htotal = w + 160, vtotal = h + 30;
    // Small modes run at 60 Hz, larger ones slower to keep the clock in bounds. 1920x1080 takes
    // 2080 * 1110 pixels a frame, 138.53 MHz at 60 Hz; 4096x4096 takes 4256 * 4126, so it drops to
    // about 14.2 Hz at 250.00 MHz.
    double refresh = std::min(60.0, 250e6 / (static_cast<double>(htotal) * vtotal));
    char clock[32];
    std::snprintf(clock, sizeof clock, "%.2f", static_cast<double>(htotal) * vtotal * refresh / 1e6);
    return {name, clock, std::to_string(w), std::to_string(w + 48), std::to_string(w + 80), std::to_string(htotal),
            std::to_string(h), std::to_string(h + 3), std::to_string(h + 8), std::to_string(vtotal)};
}
}  // namespace

std::string startMonitorServer(const std::string& dir, const std::vector<MonitorSpec>& monitors,
                               ChildProcess& server, std::string& display) {
    Box box = boundingBox(monitors);
    if (box.width > kMaxRootWidth || box.height > kMaxRootHeight) return "the monitors make too large a root window";
    std::filesystem::create_directories(dir + "/xorg.conf.d");
    std::ofstream(dir + "/xorg.conf") << configuration();
    // Without -noreset the server would reset when its last client leaves, as xrandr does after a
    // run, and lose the modes. -displayfd stands last because its value, a descriptor number, is
    // not in this list.
    display = startDisplayServer({"Xorg", "-config", dir + "/xorg.conf", "-configdir", dir + "/xorg.conf.d", "-noreset",
                                  "-nolisten", "tcp", "-novtswitch", "-sharevts", "-logfile", dir + "/xorg.log",
                                  "-displayfd"},
                                 dir + "/xorg.out", server);
    if (display.empty())
        return "Xorg did not start (scripts/deps installs xserver-xorg-core and xserver-xorg-video-dummy)\n" +
               monitorServerLog(dir);
    std::string error = setMonitors(dir, display, monitors);
    if (!error.empty()) server.stop();
    return error;
}

std::string setMonitors(const std::string& dir, const std::string& display, const std::vector<MonitorSpec>& monitors) {
    std::optional<std::string> query = xrandr(dir, display, {"--query"});
    if (!query) return "xrandr cannot ask " + display + " (scripts/deps installs x11-xserver-utils)";
    std::vector<std::string> outputs;
    std::istringstream lines(*query);
    // Output names start in the first column: "DUMMY0 connected" gives DUMMY0, and the indented
    // mode lines are passed over. Monitor i gets the i-th name found.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("DUMMY", 0) == 0) outputs.push_back(line.substr(0, line.find(' ')));
    if (monitors.empty() || monitors.size() > outputs.size())
        return "the server has " + std::to_string(outputs.size()) + " outputs for " + std::to_string(monitors.size()) +
               " monitors";

    // A mode of each size; one made before stays.
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const MonitorSpec& m = monitors[i];
        std::string name = "m" + std::to_string(m.width) + "x" + std::to_string(m.height);
        std::vector<std::string> newMode = {"--newmode"};
        for (const std::string& word : modeline(name, m.width, m.height)) newMode.push_back(word);
        // The result is ignored because --newmode fails for a name that exists, as when two
        // monitors share a size. The mode must still be added to this monitor's own output.
        xrandr(dir, display, newMode);
        xrandr(dir, display, {"--addmode", outputs[i], name});
    }
    // The outputs no monitor uses go off first; then the root takes the
    // bounding box and each monitor its place.
    std::vector<std::string> off;
    // With 4 outputs and 2 monitors, outputs 2 and 3 go off; with none to spare, no call is made.
    for (std::size_t i = monitors.size(); i < outputs.size(); ++i) off.insert(off.end(), {"--output", outputs[i], "--off"});
    if (!off.empty() && !xrandr(dir, display, off)) return "xrandr could not switch outputs off";
    Box box = boundingBox(monitors);
    std::vector<std::string> set = {"--fb", std::to_string(box.width) + "x" + std::to_string(box.height)};
    bool anyPrimary = std::any_of(monitors.begin(), monitors.end(), [](const MonitorSpec& m) { return m.primary; });
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const MonitorSpec& m = monitors[i];
        set.insert(set.end(), {"--output", outputs[i], "--mode", "m" + std::to_string(m.width) + "x" + std::to_string(m.height),
                               "--pos", std::to_string(m.x) + "x" + std::to_string(m.y)});
        if (m.primary || (!anyPrimary && i == 0)) set.push_back("--primary");
    }
    if (!xrandr(dir, display, set)) return "xrandr could not set the monitors:\n" + readFile(dir + "/xrandr.out");
    return {};
}

std::string monitorServerLog(const std::string& dir) { return readFile(dir + "/xorg.out") + readFile(dir + "/xorg.log"); }

}  // namespace xh
