// The command line of the desktop program. The program itself takes no
// options (WinMain never sees its command line); the entry point answers
// --help and --version, and refuses anything else, before any desktop
// starts: no display, no window, no settings file, no instance lock.
#pragma once

#include <cstdio>
#include <optional>

namespace plat {

// With no arguments: nothing, and the entry point runs the program.
// --help (-h): the usage on `out`, status 0. --version (-V): "ravireda 1.3"
// (the project's version) on `out`, status 0. Any other argument, alone or
// beside those: what is wrong and the usage on `err`, status 2. The usage
// names the settings file where the profile calls would put it now.
std::optional<int> AnswerCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err);

}  // namespace plat
