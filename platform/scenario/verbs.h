// The verbs of the scenario language, one table each for the steps and for
// the forms of `answer`: a verb's name, its usage, how many arguments it
// takes, and the handler that reads them. The parser gives the usage error
// for a wrong number of arguments before the handler runs.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

#include "scenario/parser.h"

namespace plat::scenario {

constexpr std::size_t kAnyCount = std::numeric_limits<std::size_t>::max();

struct Verb {
    const char* name;       // lower case; a scenario may write it in any case
    const char* usage;      // after "usage: "
    std::size_t minArgs;
    std::size_t maxArgs;    // kAnyCount: no limit
    bool setup;             // only before the first run step
    void (*read)(Parser& parser, const Verb& verb);
};

// The step verb `name` (lower case), or nullptr.
const Verb* findVerb(const std::string& name);

// `answer KIND ...`: the arguments counted from KIND, as for the step.
struct AnswerVerb {
    const char* name;
    AnswerKind kind;
    const char* usage;
    std::size_t minArgs;
    std::size_t maxArgs;
    void (*read)(Parser& parser, Step& step, const char* usage);
};

// The answer verb `name` (lower case), or nullptr.
const AnswerVerb* findAnswerVerb(const std::string& name);
// The answer verbs' names: "a, b or c".
std::string answerVerbNames();

}  // namespace plat::scenario
