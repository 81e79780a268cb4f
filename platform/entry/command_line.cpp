/*
 * Checks all arguments before it answers any, so one bad argument makes the whole call a usage
 * error. An empty result means there was nothing to answer; a number is the exit status. Help and
 * errors share one usage text and differ in the stream it goes to.
 */
#include "entry/command_line.h"

#include <string>
#include <string_view>

#include "entry/program_names.h"
#include "entry/version.h"
#include "kernel/profile_path.h"

namespace plat {

namespace {

constexpr int kExitUsage = 2;

void printUsage(std::FILE* to) {
    std::string settings = kernel::profileFilePath(kSettingsFileName);
    std::fprintf(to,
                 "Usage: %s [--help | --version]\n"
                 "\n"
                 "A pair of eyes on the X11 desktop whose pupils follow the mouse pointer.\n"
                 "Drag the eyes by any point, double-click them to show or hide the frame,\n"
                 "right-click them for colours, About and Exit. Only one copy runs at a time.\n"
                 "\n"
                 "Options:\n"
                 "  -h, --help     print this help and exit\n"
                 "  -V, --version  print the version and exit\n"
                 "\n"
                 "Settings file: %s\n"
                 "Manual: man 6 %s\n",
                 kCommandName, settings.c_str(), kCommandName);
}

enum class Ask { Help, Version, Unknown };

Ask askOf(std::string_view arg) {
    if (arg == "--help" || arg == "-h") return Ask::Help;
    if (arg == "--version" || arg == "-V") return Ask::Version;
    return Ask::Unknown;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err) {
    if (argc < 2) return std::nullopt;
    // Nothing goes to `out` until this loop has passed every argument: "--version foo" prints only
    // the error and returns 2.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (askOf(arg) != Ask::Unknown) continue;
        // The empty check guards arg[0]; an empty argument is reported as unexpected.
        if (!arg.empty() && arg[0] == '-')
            std::fprintf(err, "%s: unknown option '%s'\n", kCommandName, argv[i]);
        else
            std::fprintf(err, "%s: unexpected argument '%s'\n", kCommandName, argv[i]);
        printUsage(err);
        return kExitUsage;
    }
    // The first option decides: "-V -h" prints the version.
    if (askOf(argv[1]) == Ask::Version)
        std::fprintf(out, "%s " RAVI_VERSION "\n", kCommandName);
    else
        printUsage(out);
    // Output is buffered, so a full disk may show only at the flush, which then gives status 1.
    return std::fflush(out) == 0 ? 0 : 1;
}

}  // namespace plat
