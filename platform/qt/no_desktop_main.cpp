// The entry point of a build without the X11 desktop (RAVI_QT=OFF).
#include <cstdio>
#include <optional>

#include "entry/command_line.h"

int main(int argc, char** argv) {
    if (std::optional<int> answered = plat::AnswerCommandLine(argc, argv, stdout, stderr)) return *answered;
    std::fputs("ravireda: this build has no X11 desktop (configured with RAVI_QT=OFF); "
               "rebuild with Qt 6, or run a scenario with build/ravireda-headless.\n",
               stderr);
    return 1;
}
