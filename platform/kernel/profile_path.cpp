/*
 * Builds names from the environment and the password database, without checking that a directory
 * exists or making it.
 */
#include "kernel/profile_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace plat::kernel {

std::string configDirectory() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* pw = ::getpwuid(::getuid());
        home = (pw && pw->pw_dir && pw->pw_dir[0] == '/') ? pw->pw_dir : "/tmp";
    }
    std::string dir = home;
    // A HOME of "/home/u/" thus gives "/home/u/.config" without a doubled slash.
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir + "/.config";
}

std::string profileFilePath(const std::string& fileName) {
    if (fileName.find('/') != std::string::npos) return fileName;
    return configDirectory() + "/" + fileName;
}

}  // namespace plat::kernel
