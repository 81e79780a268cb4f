// Reading a scenario file line by line: the parser finds each line's verb
// in the table of verbs (verbs.h), checks where it may stand and how many
// arguments it has, and gives the verb's handler the readers for its
// arguments. Used only by parseScenario and the verbs.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "scenario/scenario.h"

namespace plat::scenario {

// `s` in lower case (ASCII).
std::string lower(std::string s);

class Parser {
public:
    explicit Parser(const std::string& text);
    // Throws ScenarioSyntaxError with the line of the first problem.
    Scenario parse();

    // ---- For the verbs: the line being read, word 0 being the verb.
    const std::string& word(std::size_t i) const { return words_[i]; }
    std::size_t argCount() const { return words_.size() - 1; }
    [[noreturn]] void fail(const std::string& message) const;
    [[noreturn]] void usageError(const std::string& usage) const { fail("usage: " + usage); }
    // A usage error unless `min` <= argCount() <= `max`.
    void expectArgs(std::size_t min, std::size_t max, const std::string& usage) const;

    // Word `i` as a number from `min` to `max`; `what` names it in errors.
    int number(std::size_t i, int min, int max, const char* what) const;
    // Words `i` and `i + 1` as a point on the screen where the step runs.
    Point point(std::size_t i) const;
    MouseButton button(std::size_t i) const;
    // A key by name, or a letter or digit: its VK_ code.
    int key(std::size_t i) const;
    // An id as a number or one of IDOK ... IDNO (the "ID" may be left out).
    static bool namedId(const std::string& word, int& value);
    // The arguments as monitors: WxH+X+Y[*] [work WxH+X+Y] ...
    std::vector<Monitor> monitorList(const std::string& usage) const;
    // The lines up to an `end` line become the setup file `name`.
    void fileBlock(const std::string& name);

    Scenario& scenario() { return s_; }
    // The screen on which the steps read from now on run.
    void setScreen(Size screen) { screenNow_ = screen; }
    // A run step of this line.
    Step& add(StepKind kind);

private:
    // WxH+X+Y, all at least 0 (1 for the size).
    Rect geometry(const std::string& word, const char* what) const;
    void line();

    std::vector<std::string> lines_;
    std::size_t index_ = 0;
    int lineNo_ = 0;
    std::vector<std::string> words_;
    Scenario s_;
    Size screenNow_ = s_.screen;  // the screen where the step being read runs
};

}  // namespace plat::scenario
