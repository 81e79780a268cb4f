// Running scenarios from tests. A test writes a scenario (see
// docs/scenarios.md), runs an executable built on the headless desktop
// (ravireda-headless, or the platform test app) as a child process, and
// looks at what it printed, the screenshots it wrote and the settings files
// it left:
//
//     scenario::ScenarioResult r = scenario::RunScenario(scenario::HeadlessExe(),
//         "file ravireda.ini\n[WINK]\nXPOS=100\nend\n"
//         "pixel 150 150\n"
//         "dump\n");
//     ASSERT_EQ(r.exitCode, 0) << r.err;
//     auto px = scenario::PixelLines(r);          // the `pixel` lines, parsed
//     auto w = r.firstLineStartingWith("window 1 ");
//     auto ini = r.configFile("ravireda.ini");    // DIR/config/ravireda.ini
//
// Each run gets a fresh directory (removed when the last copy of its result
// goes, unless RAVI_KEEP_SCENARIOS is set in the environment). Link with
// ravi_scenario_harness; it makes sure both executables are built first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scenario {

// The executables of this build.
std::string HeadlessExe();  // the program on the headless desktop
std::string TestAppExe();   // tests/platform/app, a small window that logs its messages

struct TempDir;

struct ScenarioResult {
    int exitCode = -1;      // the child's exit code; -1 when a signal or the timeout ended it
    bool timedOut = false;  // the run took longer than allowed and was killed
    std::string out;        // stdout
    std::string err;        // stderr
    std::string dir;        // the --out DIR of the run
    std::vector<std::string> lines;  // stdout, one entry a line

    std::vector<std::string> linesStartingWith(const std::string& prefix) const;
    std::optional<std::string> firstLineStartingWith(const std::string& prefix) const;
    bool hasLine(const std::string& line) const;
    // Index of the first line at or after `from` that starts with `prefix`; -1 if none.
    int indexOf(const std::string& prefix, int from = 0) const;
    // DIR/NAME, e.g. a screenshot the scenario wrote.
    std::string path(const std::string& name) const;
    // The text of DIR/config/NAME (a settings file), or nothing if it does not exist.
    std::optional<std::string> configFile(const std::string& name) const;

    std::shared_ptr<TempDir> keep;  // owns the directory
};

// Runs `exe SCENARIO --out DIR` with the scenario text written to a file,
// and waits for it (at most `timeoutSeconds`).
ScenarioResult RunScenario(const std::string& exe, const std::string& scenarioText, int timeoutSeconds = 120);
// For runs that a scenario text alone cannot make (errors of the command
// line, an --out DIR the test prepared): NewRun() makes the fresh directory
// (`dir` is DIR/out inside it, not made yet), and RunCommand runs `args`
// (the executable first) as they are, filling in the result.
ScenarioResult NewRun();
void RunCommand(ScenarioResult& run, const std::vector<std::string>& args, int timeoutSeconds = 120);

// One `pixel X Y RRGGBB desktop|frame N|window N` line.
struct PixelLine {
    int x = 0;
    int y = 0;
    std::uint32_t rgb = 0;  // 0xRRGGBB
    std::string source;     // "desktop", "frame", "window" or "nowhere" (no monitor shows it)
    int window = 0;         // window number for frame and window
};
std::optional<PixelLine> ParsePixelLine(const std::string& line);
// Every pixel line of the run, in order.
std::vector<PixelLine> PixelLines(const ScenarioResult& result);

// The value of `key=value` in a line of words (e.g. "outer" of a dump
// line: "100,100,300,250"); a quoted value is returned without its quotes.
std::optional<std::string> Field(const std::string& line, const std::string& key);

// A screenshot read back from a binary PPM file.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};
std::optional<Picture> ReadPpm(const std::string& path);

// The desktop picture's colour at a screen point (what a see-through pixel shows
// when no window lies beneath).
std::uint32_t DesktopColor(int x, int y);

}  // namespace scenario
