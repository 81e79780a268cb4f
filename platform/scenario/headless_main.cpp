// ravireda-headless SCENARIO [--out DIR]: runs the program's WinMain on the
// virtual desktop, driven by the scenario file. Exit codes: 0 the scenario
// ran to its end, 2 bad usage or a syntax error, 3 the scenario failed while
// running.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "entry/entry.h"
#include "entry/program_names.h"
#include "headless/headless_desktop.h"
#include "kernel/atomic_file.h"
#include "scenario/driver.h"
#include "scenario/lock_holder.h"
#include "scenario/report.h"
#include "scenario/run_dir.h"
#include "scenario/scenario.h"
#include "scenario/scenario_errors.h"
#include "windows.h"

using namespace plat::headless;
using namespace plat::scenario;

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitScenario = 3;

int usage() {
    std::fputs("usage: ravireda-headless SCENARIO [--out DIR]\n", stderr);
    return kExitUsage;
}

void complain(const std::string& where, int line, const std::string& message) {
    std::string text = where + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + message + "\n";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

// SCENARIO [--out DIR] (or --out=DIR); false for anything else.
bool readArguments(int argc, char** argv, std::string& scenarioPath, std::string& outDir) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out") {
            if (++i >= argc) return false;
            outDir = argv[i];
        } else if (a.rfind("--out=", 0) == 0) {
            outDir = a.substr(6);
        } else if (scenarioPath.empty() && !a.empty() && a[0] != '-') {
            scenarioPath = a;
        } else {
            return false;
        }
    }
    return !scenarioPath.empty();
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    std::string scenarioPath;
    std::string outDir;
    if (!readArguments(argc, argv, scenarioPath, outDir)) return usage();

    // Never blocks on a FIFO; a directory or a device is no scenario.
    std::string text;
    if (plat::kernel::readWholeFile(scenarioPath, text) != plat::kernel::ReadResult::Ok) {
        complain(scenarioPath, 0, "cannot read the scenario: not a regular file that can be read");
        return kExitUsage;
    }

    Scenario scenario;
    try {
        scenario = parseScenario(text);
    } catch (const ScenarioSyntaxError& e) {
        complain(scenarioPath, e.line(), e.what());
        return kExitUsage;
    }

    std::string dir;
    std::optional<LockHolder> otherCopy;
    try {
        dir = prepareRunDir(outDir, scenario);
        if (scenario.lock) otherCopy.emplace(plat::kInstanceLockName);
    } catch (const std::exception& e) {
        complain(scenarioPath, 0, e.what());
        return kExitScenario;
    }
    emitLine("out " + dir);

    // The desktop outlives main: the platform's state, torn down at exit,
    // may still refer to it.
    static HeadlessDesktop desktop(scenario.screen, FrameLook{scenario.border, scenario.caption}, scenario.monitors);
    ScenarioDriver driver(scenario, desktop, dir);
    desktop.setDriver(&driver);

    char* programArgs[] = {argv[0], nullptr};
    try {
        int code = plat::RunProgram(desktop, 1, programArgs, scenario.showCommand);
        emitLine("exit " + std::to_string(code));
        driver.runAfterExit();
    } catch (const ScenarioEnd&) {
        emitLine("running");
    } catch (const ScenarioError& e) {
        complain(scenarioPath, e.line(), e.what());
        return kExitScenario;
    } catch (const std::exception& e) {
        complain(scenarioPath, 0, std::string("internal error: ") + e.what());
        return kExitScenario;
    }
    return 0;
}
