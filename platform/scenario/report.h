// The driver's output: one fact a line on stdout, flushed at once (a test
// reads it from a child process), and the formats of those facts.
#pragma once

#include <cstdint>
#include <string>

namespace plat::scenario {

// Writes `line` and a newline to stdout and flushes.
void emitLine(const std::string& line);

// "text" in double quotes; a backslash, a double quote and control
// characters are escaped C-style (\\, \", \n, \t, \xHH).
std::string quotedText(const std::string& text);

// Upper-case hexadecimal, zero-padded to `digits`.
std::string hex(std::uint32_t value, int digits);

}  // namespace plat::scenario
