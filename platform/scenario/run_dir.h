// The run's directory: screenshots, and the private XDG_CONFIG_HOME
// (DIR/config, where settings files live) and XDG_RUNTIME_DIR (DIR/run,
// where the instance lock lives), so a run never touches the user's own.
#pragma once

#include <string>

#include "scenario/scenario.h"

namespace plat::scenario {

// Makes `dir` (a new directory under /tmp when empty) and its config and run
// subdirectories, points XDG_CONFIG_HOME and XDG_RUNTIME_DIR at them, and
// writes the scenario's setup files into the config directory. Returns the
// absolute path of the directory; throws std::runtime_error on failure.
std::string prepareRunDir(const std::string& dir, const Scenario& scenario);

}  // namespace plat::scenario
