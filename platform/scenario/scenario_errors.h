// How a scenario run stops early. Each is thrown from wherever the driver
// happens to be (often deep inside the program, waiting for input) and
// caught by the headless main.
#pragma once

#include <stdexcept>
#include <string>

namespace plat::scenario {

// The scenario reached `end` or its last line while the program still ran.
struct ScenarioEnd {};

// A fault in the scenario, at a line of it.
class ScenarioFault : public std::runtime_error {
public:
    ScenarioFault(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
    // The scenario line at fault; 0 when it is the end of the file.
    int line() const { return line_; }

private:
    int line_;
};

// The scenario cannot go on: a step that makes no sense at this point, or
// modal UI that the next step does not answer.
class ScenarioError : public ScenarioFault {
public:
    using ScenarioFault::ScenarioFault;
};

// The scenario file does not parse.
class ScenarioSyntaxError : public ScenarioFault {
public:
    using ScenarioFault::ScenarioFault;
};

}  // namespace plat::scenario
