// Where the private profile calls keep a file: the answer the profile calls
// themselves use, for anyone who must tell the user where the file is.
#pragma once

#include <string>

namespace plat::kernel {

// The user's configuration directory: $XDG_CONFIG_HOME when it is an
// absolute path, else ~/.config ($HOME, else the password entry's home
// directory, else /tmp).
std::string configDirectory();

// The file a profile call given `fileName` reads and writes: a name with a
// '/' as given, any other name in configDirectory().
std::string profileFilePath(const std::string& fileName);

}  // namespace plat::kernel
