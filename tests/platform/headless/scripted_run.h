// A headless desktop driven by a scenario text, with no program: the tests
// take the events the steps make, as the core would.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "headless/driver.h"
#include "headless/headless_desktop.h"

namespace headless_test {

struct ScriptedRun {
    explicit ScriptedRun(const std::string& text)
        : scenario(plat::headless::parseScenario(text)),
          desktop(scenario.screen, plat::headless::FrameLook{scenario.border, scenario.caption}),
          driver(scenario, desktop, ::testing::TempDir()) {
        desktop.setScript(&driver);
    }
    // Waits for the next event as the core does.
    plat::Event take() {
        plat::Event e;
        EXPECT_TRUE(desktop.nextEvent(e, true));
        return e;
    }
    plat::headless::Scenario scenario;
    plat::headless::HeadlessDesktop desktop;
    plat::headless::ScenarioDriver driver;
};

}  // namespace headless_test
