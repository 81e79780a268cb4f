// The fixture of the end-to-end tests: a private X server (with openbox or
// with no window manager), a test client on it, and Ravireda started with
// settings of the test's choosing. Everything is stopped at the end, and a
// failing test leaves a screenshot behind.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "xharness/eye_reading.h"
#include "xharness/ravireda_run.h"
#include "xharness/x_probe.h"
#include "xharness/x_session.h"

class DesktopTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the X server; a test that cannot have one fails.
    void startSession(const xh::SessionOptions& options = {});
    // Starts Ravireda with these [WINK] keys (none: no settings file).
    xh::RaviredaRun& startRavireda(const xh::Settings& settings = {}, const xh::Environment& env = {});
    // Starts another copy with the same settings and runtime directories.
    xh::RaviredaRun& startAnotherCopy();
    // Waits for the window of `run` and for its eyes to be painted, pupils
    // included (the idle loop draws them after the first paint).
    xcb_window_t waitForEyes(xh::RaviredaRun& run);

    // Presses the left button where the pointer is, on `w`, and waits until
    // the program has taken the press: its move loop grabs the pointer. The
    // program reads the press's place when it takes it, so a motion before
    // that would not be part of the drag.
    bool pressToDrag(xcb_window_t w);

    xh::XRect clientArea(xcb_window_t w);
    xh::Pixels grabClient(xcb_window_t w);
    xh::Settings settings() const { return xh::readSettings(dirs_.settingsFile()); }
    // Waits until `key` in the settings file reads `value`.
    bool waitForSetting(const std::string& key, const std::string& value);
    // The settings file once the start's own writes are in it (the show
    // state, TYPE, which every start writes) and it has stayed so for half
    // a second: what a later step is compared with. They land on the
    // program's writer thread, which a loaded machine may keep waiting.
    xh::Settings settingsAfterTheStart();
    // The outer rectangle: the client area and the window manager's frame.
    xh::XRect outerArea(xcb_window_t w);

    xh::XSession& session() { return *session_; }
    xh::XProbe& x() { return *x_; }
    const xh::UserDirs& dirs() const { return dirs_; }

private:
    std::unique_ptr<xh::XSession> session_;
    std::unique_ptr<xh::XProbe> x_;
    xh::UserDirs dirs_;
    std::vector<std::unique_ptr<xh::RaviredaRun>> runs_;
};

// Both ways of running: under openbox, and with no window manager.
class EitherDesktopTest : public DesktopTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override;
};

std::string desktopName(const ::testing::TestParamInfo<bool>& info);

// Settings that place the window at (x, y) with an outer size w × h.
xh::Settings placed(int x, int y, int w, int h);
