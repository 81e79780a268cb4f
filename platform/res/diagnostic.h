// A problem found in a resource file, reported as "file:line: message".
#pragma once

#include <string>

namespace plat::res {

struct Diagnostic {
    std::string file;
    int line = 0;
    std::string message;

    std::string toString() const { return file + ":" + std::to_string(line) + ": " + message; }
};

}  // namespace plat::res
