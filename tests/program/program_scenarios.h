// Helpers for the program's scenario tests: settings blocks, the window and
// stats lines of a run, colour boxes in screenshots, and the eyes' expected
// rim boxes for a client size.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "scenario_harness.h"

namespace prog {

// A rectangle in the program's convention: right and bottom excluded.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Box&) const = default;
};
std::string ToString(const Box& b);

// Screen colours (0xRRGGBB) of the eyes in their start colours.
constexpr std::uint32_t kRim = 0x000000;
constexpr std::uint32_t kEyeball = 0xFFFFFF;
constexpr std::uint32_t kPupil = 0x0000A0;

// `file ravireda.ini` ... `end` with section [WINK] and the given lines.
std::string Settings(const std::vector<std::string>& keyValues);
// Settings for a frameless window (TYPE=2), whose outer rectangle is its
// client area: client size W x H at (x, y) on the screen.
std::string Frameless(int x, int y, int w, int h, const std::vector<std::string>& more = {});

// Runs the program on the headless desktop; fails the test if the run itself
// failed (scenario error, crash, sanitizer report, timeout).
scenario::ScenarioResult RunProgram(const std::string& scenarioText);

// One `window N ...` line of a dump.
struct WindowLine {
    std::string title;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    bool visible = false;
    std::string state;  // normal, minimized or maximized
    bool active = false;
    Box outer;
    Box client;
};
// Every `window 1 ...` line of the run, one per dump, in order.
std::vector<WindowLine> MainWindowLines(const scenario::ScenarioResult& r);

// The settings file as each dump printed it: key -> value of every
// `key=value` line, one map per dump, in order.
std::vector<std::map<std::string, std::string>> DumpedSettings(const scenario::ScenarioResult& r);
// key -> value of a settings file's text.
std::map<std::string, std::string> ParseSettings(const std::string& text);

struct Stats {
    long long paints = 0;
    long long invalidations = 0;
    long long pixels = 0;
    long long gdi = 0;
    long long dcs = 0;
};
std::vector<Stats> StatsLines(const scenario::ScenarioResult& r);

// A screenshot the scenario wrote (PPM); fails the test if it cannot be read.
scenario::Picture Shot(const scenario::ScenarioResult& r, const std::string& name);
// The smallest box (right and bottom excluded) holding every pixel of
// colour `rgb` inside `area` (screen coordinates), relative to `origin`;
// nothing if there is none.
std::optional<Box> ColorBox(const scenario::Picture& pic, const Box& area, std::uint32_t rgb, int originX,
                            int originY);

// The eyes' rim boxes (client coordinates) for a client of W x H, computed
// from the layout rules on their own.
struct RimBoxes {
    Box waku[2];
};
RimBoxes ExpectedRims(int w, int h);

// For every pixel of `client` (screen coordinates) that lies more than a
// pixel outside both rim ellipses, whether it shows the desktop; returns
// the first pixel that does not, as "x,y RRGGBB", or an empty string.
std::string FirstPaintedOutsideRims(const scenario::Picture& pic, const Box& client);

}  // namespace prog
