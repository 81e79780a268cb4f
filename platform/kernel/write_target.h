// Where a write to a settings file lands, and whether it may land there.
#pragma once

#include <optional>
#include <string>

namespace plat::kernel {

// The file a write to `path` replaces: a symbolic link at `path` (or a
// chain of them), dangling or not, is followed to the path it names, a
// relative target taken from the link's directory; anything else is `path`
// itself. Nothing when the chain is longer than 40 links or cannot be read.
std::optional<std::string> resolveWriteTarget(const std::string& path);

// Whether this user may replace the file at `target` (already resolved):
// the file, when there, is a regular file that the user may read and
// write, and its directory is one the user may make files in. The
// permission bits that apply to the user (owner, group or others) are
// checked as written, for root too, whom the kernel would let through: a
// file or folder made read-only was made so to be kept as it is. A read-only
// mount or an access list that says no counts as well.
bool mayReplace(const std::string& target);

std::string directoryOf(const std::string& path);
std::string baseNameOf(const std::string& path);

}  // namespace plat::kernel
