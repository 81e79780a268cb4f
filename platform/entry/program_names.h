// The names the program goes by outside WinMain, each written here once:
// the command (its usage, version and messages), the instance lock that
// tells whether another copy runs, and the settings file that the usage
// points to (the file the program's profile calls name).
#pragma once

namespace plat {

inline constexpr const char* kCommandName = "ravireda";
inline constexpr const char* kInstanceLockName = "ravireda";
inline constexpr const char* kSettingsFileName = "ravireda.ini";

}  // namespace plat
