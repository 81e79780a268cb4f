/*
 * Prepares the directory tree and environment a run works in. The order matters: the root is
 * created and resolved, the two private subdirectories are made, the environment is pointed at
 * them, and then the setup files are written. It has to finish before the program or a lock holder
 * starts, because a forked child inherits the environment as it is then.
 */
#include "scenario/run_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace plat::scenario {

namespace {

[[noreturn]] void failed(const std::string& what, const std::string& path) {
    throw std::runtime_error("cannot " + what + " " + path + ": " + std::strerror(errno));
}

// Makes `path` and any missing parents.
void makeDirs(const std::string& path, mode_t mode) {
    // Starting at 1 skips a leading slash: "/a/b" makes "/a", then "/a/b".
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) failed("make", part);
        if (slash == std::string::npos) break;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) failed("use directory", path);
}

// A private directory: made if missing, and owner-only either way.
void privateDir(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) failed("make", path);
    // mkdir() leaves the mode of an existing directory alone, so it is set here.
    if (::chmod(path.c_str(), 0700) != 0) failed("chmod", path);
}

}  // namespace

std::string prepareRunDir(const std::string& dir, const Scenario& scenario) {
    std::string made;
    if (dir.empty()) {
        std::string templ = "/tmp/ravireda-headless-XXXXXX";
        // mkdtemp() overwrites the X's in place and needs a writable, terminated buffer.
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (!::mkdtemp(buf.data())) failed("make", templ);
        made = buf.data();
    } else {
        makeDirs(dir, 0777);
        made = dir;
    }
    char* real = ::realpath(made.c_str(), nullptr);
    if (!real) failed("resolve", made);
    std::string root = real;
    std::free(real);

    std::string config = root + "/config";
    std::string run = root + "/run";
    privateDir(config);
    privateDir(run);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);

    for (const SetupFile& f : scenario.files) {
        std::string path = config + "/" + f.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const std::string& line : f.lines) out << line << '\n';
        // Closing first flushes the data, so the test below also catches a late write error.
        out.close();
        if (!out) failed("write", path);
    }
    return root;
}

}  // namespace plat::scenario
