// The steps that look at the desktop: pixel, dump, stats, screenshot, print.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "backend/window_view.h"
#include "user/counters.h"
#include "gdi/dc.h"
#include "kernel/profile_cache.h"
#include "image_files/image_files.h"
#include "scenario/driver.h"
#include "scenario/report.h"
#include "scenario/scenario_errors.h"

namespace plat::scenario {

namespace {

using headless::ScreenPixel;

std::string rectText(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// An enumerator without a case of its own falls out of the switch and prints as "?", so a dump
// line keeps its shape.
const char* stateText(ShowState s) {
    switch (s) {
        case ShowState::Normal: return "normal";
        case ShowState::Minimized: return "minimized";
        case ShowState::Maximized: return "maximized";
    }
    return "?";
}

// The kind comes in as a plain number and is cast back to the enum here. A number that matches no
// enumerator gives "?" in the control line instead of stopping the dump.
const char* controlKind(int kind) {
    switch (static_cast<DialogControl::Kind>(kind)) {
        case DialogControl::Kind::PushButton: return "pushbutton";
        case DialogControl::Kind::DefPushButton: return "defpushbutton";
        case DialogControl::Kind::LeftText: return "ltext";
        case DialogControl::Kind::CenterText: return "ctext";
        case DialogControl::Kind::RightText: return "rtext";
        case DialogControl::Kind::Icon: return "icon";
    }
    return "?";
}

}  // namespace

// Kinds not listed here are ignored without an error, so a new observation step needs its own case
// or it prints nothing.
void ScenarioDriver::observe(const Step& step) {
    switch (step.kind) {
        case StepKind::Pixel: printPixel(step.point); break;
        case StepKind::Dump: printDump(); break;
        case StepKind::Stats: printStats(); break;
        case StepKind::Screenshot: writeScreenshot(step); break;
        case StepKind::Print: emitLine("print " + step.text); break;
        default: break;
    }
}

void ScenarioDriver::printPixel(Point p) {
    ScreenPixel px = desktop_.composite().at(p);
    // A frame or a window is told apart by its number, an overlay prints its own text, and the
    // final branch takes every source not named before it as a window. An rgb of 0xFF from window
    // 2 at 5,7 prints "pixel 5 7 0000FF window 2".
    std::string where = px.source == ScreenPixel::Source::Desktop   ? std::string("desktop")
                        : px.source == ScreenPixel::Source::Frame   ? "frame " + std::to_string(px.number)
                        : px.source == ScreenPixel::Source::Overlay ? px.overlay
                        : px.source == ScreenPixel::Source::Nowhere ? std::string("nowhere")
                                                                    : "window " + std::to_string(px.number);
    emitLine("pixel " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + hex(px.rgb, 6) + " " + where);
}

// Prints in a fixed order: windows, then each open dialog followed at once by its controls, then
// the settings files. A control line does not name its dialog, so it belongs to the nearest dialog
// line above it.
void ScenarioDriver::printDump() {
    HWND active = user::activeWindow();
    for (HWND h : desktop_.windows()) {
        WindowView v = user::view(h);
        std::string line = "window " + std::to_string(desktop_.numberOf(h)) + " " + quotedText(v.title) +
                           " class=" + v.className + " style=" + hex(v.style, 8) + " exstyle=" + hex(v.exStyle, 8) +
                           (v.visible ? " visible " : " hidden ") + stateText(v.state) +
                           (h == active ? " active" : "") + " outer=" + rectText(v.outer) +
                           " client=" + rectText(v.client);
        emitLine(line);
    }
    // The owner is printed with the same numbering as the window lines, so a reader can match a
    // dialog to its window.
    for (const HeadlessDesktop::OpenDialog& d : desktop_.dialogs()) {
        const DialogView& v = d.view;
        emitLine("dialog " + std::to_string(d.number) + " " + quotedText(v.caption) +
                 " owner=" + std::to_string(desktop_.numberOf(v.owner)) + " style=" + hex(v.style, 8) +
                 " font=" + quotedText(v.fontName) + "," + std::to_string(v.pointSize) + " outer=" + rectText(v.outer) +
                 " client=" + rectText(v.client));
        for (const DialogControlView& c : v.controls)
            emitLine("control " + std::string(controlKind(c.kind)) + " id=" + std::to_string(c.id) +
                     " text=" + quotedText(c.text) + " rect=" + rectText(c.rect) + (c.isDefault ? " default" : ""));
    }
    // The settings as written: the writes handed to the writer have landed.
    kernel::waitForProfileWrites();
    namespace fs = std::filesystem;
    // With the error code passed in, a config directory that cannot be opened gives an empty loop,
    // and the dump simply lists no files.
    std::error_code ec;
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(outDir_ + "/config", ec))
        if (e.is_regular_file()) files.push_back(e.path());
    // Directory iteration has no defined order; sorting keeps the output the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        emitLine("file " + f.filename().string());
        std::ifstream in(f, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            // Windows line ends lose their carriage return: "a=1\r\n" prints as "| a=1". The bar
            // in front keeps file content apart from the driver's own facts.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            emitLine("| " + line);
        }
    }
}

// Paints, invalidations and pixels are counted since the previous stats step, while gdi and dcs
// are the totals at this moment. If the paint counter stands at 12 and later at 15, the two steps
// print paints=12 and then paints=3.
void ScenarioDriver::printStats() {
    const user::Counters& c = user::counters();
    long long pixels = gdi::PixelsWritten();
    emitLine("stats paints=" + std::to_string(c.paintMessages - paintsSeen_) +
             " invalidations=" + std::to_string(c.invalidations - invalidationsSeen_) +
             " pixels=" + std::to_string(pixels - pixelsSeen_) + " gdi=" + std::to_string(gdi::LiveObjectCount()) +
             " dcs=" + std::to_string(gdi::OpenDCCount()));
    // These become the baseline for the next stats step, so they must be stored after the line
    // above has used the old ones.
    paintsSeen_ = c.paintMessages;
    invalidationsSeen_ = c.invalidations;
    pixelsSeen_ = pixels;
}

// The file name was checked when the scenario was parsed: no slash, and a .png or .ppm ending, so
// the path stays directly inside the output directory. A failed write ends the run with an error
// at the step's line.
void ScenarioDriver::writeScreenshot(const Step& step) {
    std::string path = outDir_ + "/" + step.text;
    if (!image_files::writeImageFile(path, desktop_.composite().render()))
        throw ScenarioError(step.line, "screenshot: cannot write " + path);
    emitLine("screenshot " + path);
}

}  // namespace plat::scenario
