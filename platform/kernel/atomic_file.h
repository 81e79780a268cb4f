// Whole-file reads and crash-safe whole-file replacement, for small text
// files such as the profile files.
#pragma once

#include <string>
#include <string_view>

namespace plat::kernel {

enum class ReadResult {
    Ok,       // `out` holds the file's bytes
    Missing,  // no file there (a missing directory counts as missing too)
    Failed,   // something is there but cannot be read as a regular file
};

// Reads the regular file at `path`. Never blocks on a FIFO or a device.
ReadResult readWholeFile(const std::string& path, std::string& out);

// Replaces the file at `path` with `contents` so that at any instant the
// path names either the old file or the complete new one: the bytes go to
// the temporary file ".NAME.tmp" beside it, are flushed to the disk, and
// the temporary file is renamed over the old one. A symbolic link at `path`
// is followed, dangling or not, so the file it names is replaced. Keeps the
// old file's permissions (0644 for a new file). Refused (false, nothing
// touched) when mayReplace() says the user may not replace the file. On
// failure the old file is untouched, no temporary file is left behind, and
// the result is false.
//
// The temporary file has one fixed name per file rather than a fresh one
// per write, so that writers killed mid-write, however many, leave at most
// that one file behind (the next write reuses it). Two writers of the same
// file take turns: each holds an flock on the temporary file while it
// writes it and renames it, and checks after locking that the file it
// locked still has the name (a writer that waited may find it renamed
// already, and starts again).
bool replaceFileAtomically(const std::string& path, std::string_view contents);

// For the handler of a signal that ends the process at once: removes the
// temporary file of a replacement in progress, if any. Async-signal-safe.
void removeTemporaryInProgress();

// Makes the directory and its missing parents (mode 0700). True when it
// exists as a directory afterwards.
bool makeDirectories(const std::string& path);

}  // namespace plat::kernel
