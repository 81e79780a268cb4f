// The Windows build under Wine, on a private X server with openbox: a Wine
// prefix of the test's own (a cheap copy of the one prepared once per run,
// so that copies of the program in different tests never meet), the
// program started in it, and the desktop painted one plain colour so that
// what shows through the window can be told from what the window paints.
// Skips when there is no Wine, no Windows program or no prepared prefix.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "xharness/child_process.h"
#include "xharness/ravireda_run.h"
#include "xharness/x_probe.h"
#include "xharness/x_session.h"

namespace wine {

// The Wine loader and server of this machine, if there are both.
struct Wine {
    std::string loader;
    std::string server;
};
std::optional<Wine> findWine();

// The environment every Wine process of the tests gets.
xh::Environment wineEnvironment(const std::string& prefix, const std::string& display, const std::string& home);

// The colour of the desktop behind the program's window: none of the
// program's colours.
constexpr std::uint32_t kDesktop = 0x00FF00;

}  // namespace wine

class WineDesktopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the X server (this size) and makes the prefix; skips or fails
    // as the reason says.
    void startDesktop(int width = 1024, int height = 768);
    // Writes the settings file where the program looks for it.
    void writeSettings(const xh::Settings& keys);
    xh::Settings settings() const { return xh::readSettings(settingsFile()); }
    std::string settingsFile() const;
    // The same file name in the Windows directory, where the 16-bit
    // platform would have put it.
    std::string windowsDirectoryFile() const;

    // Starts a copy of the program; its process is stopped at the end.
    xh::ChildProcess& startProgram();
    // Starts the program on a Wine desktop of its own: one X window of
    // width x height that holds Wine's desktop and the program's windows,
    // where Wine sees a button pressed on the desktop as well.
    xh::ChildProcess& startProgramOnWineDesktop(int width, int height);
    // Ends every process of the prefix with its server.
    void endWine();
    // Any Wine program (a builtin's name or a path) with its arguments; on
    // the Wine desktop `eyes` of this size when one is given.
    xh::ChildProcess& startWineProgram(const std::vector<std::string>& arguments, int desktopWidth = 0,
                                       int desktopHeight = 0);
    // That desktop's area on the screen, once it shows.
    std::optional<xh::XRect> waitForWineDesktop();
    // The first viewable window titled "Ravireda", once there is one.
    std::optional<xcb_window_t> waitForWindow();
    // The main window with its eyes painted, pupils included.
    xcb_window_t waitForEyes();
    // The part of the window that shows the desktop or the eyes: the
    // client area, found as the box of the desktop's pixels inside the
    // window (its corners are always see-through).
    std::optional<xh::XRect> clientArea(xcb_window_t w);
    xh::Pixels grabClient(xcb_window_t w);
    // Grabs until the client area has looked the same for 300 ms (the
    // pupils have stopped).
    xh::Pixels settledClient(xcb_window_t w);
    // Drags `w` by the point `from` towards `by`: the button held and the
    // pointer moved on in quarters of `by` until the window follows (the
    // program takes the press when it gets to it, and its move loop follows
    // only the motions after that), then released; pressed again from
    // `from` when the window did not follow. The window's place once it
    // stands still, or nothing when it never moved.
    std::optional<xh::XRect> drag(xcb_window_t w, xh::XPoint from, xh::XPoint by);
    // The program's process, from its window.
    std::optional<int> programPid(xcb_window_t w) { return x().pidOf(w); }

    xh::XSession& session() { return *session_; }
    xh::XProbe& x() { return *x_; }
    const std::string& prefix() const { return prefix_; }

private:
    xh::ChildProcess& start(const std::vector<std::string>& wineArguments);
    void paintDesktop();
    std::unique_ptr<xh::XSession> session_;
    std::unique_ptr<xh::XProbe> x_;
    std::optional<wine::Wine> wine_;
    std::string prefix_;
    std::vector<std::unique_ptr<xh::ChildProcess>> programs_;
};
