// A headless desktop driven by a scenario text, with no program: the tests
// take the events the steps make, as USER would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless/headless_desktop.h"
#include "scenario/driver.h"

namespace scenario_test {

struct ScriptedRun {
    explicit ScriptedRun(const std::string& text)
        : scenario(plat::scenario::parseScenario(text)),
          desktop(scenario.screen, plat::headless::FrameLook{scenario.border, scenario.caption}),
          driver(scenario, desktop, ::testing::TempDir()) {
        desktop.setDriver(&driver);
    }
    // Waits for the next event as USER does.
    plat::Event take() {
        plat::Event e;
        EXPECT_TRUE(desktop.nextEvent(e, true));
        return e;
    }
    plat::scenario::Scenario scenario;
    plat::headless::HeadlessDesktop desktop;
    plat::scenario::ScenarioDriver driver;
};

// The text's lines, without their line breaks.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        out.push_back(text.substr(at, nl - at));
        at = nl == std::string::npos ? text.size() : nl + 1;
    }
    return out;
}

}  // namespace scenario_test
