// Whole-file reads and crash-safe whole-file replacement, for text files
// such as the profile files, with other writers of the same file.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace plat::kernel {

enum class ReadResult {
    Ok,       // `out` holds the file's bytes
    Missing,  // no file there (a missing directory counts as missing too)
    Failed,   // something is there but cannot be read as a regular file
};

// Reads the regular file at `path`. Never blocks on a FIFO or a device.
ReadResult readWholeFile(const std::string& path, std::string& out);

// How long an update waits for another writer's lock on the file.
struct LockWait {
    enum class Kind { None, Until, Forever };
    Kind kind = Kind::None;
    std::chrono::steady_clock::time_point until{};

    static LockWait none() { return {}; }
    static LockWait untilFree() { return {Kind::Forever, {}}; }
    static LockWait upTo(std::chrono::steady_clock::time_point t) { return {Kind::Until, t}; }
};

enum class UpdateResult {
    Replaced,   // the new text is at the name
    Unchanged,  // the update had nothing to write; the file is as it was
    Busy,       // another writer held the lock for longer than the wait
    Failed,     // refused, unreadable, or a write error; the file is as it was
};

// Given what the file holds now (ReadResult::Ok or Missing, and its
// bytes), the text it is to hold instead, or nothing to leave it alone.
using FileUpdate = std::function<std::optional<std::string>(ReadResult, const std::string&)>;

// Replaces the file at `path` with update(what it holds) so that at any
// instant the path names either the old file or the complete new one.
//
// The protocol, which every writer of the file that wants its writes kept
// must follow too: open (creating it) the temporary file ".NAME.tmp" beside
// the file, take an exclusive flock on it, check that the name still names
// the file locked (a writer that waited may find it renamed already: start
// again), then read the file, write the new text into the temporary file,
// fsync it and rename it over the file; the lock goes with the descriptor.
// Writers that follow it take turns and none loses another's write.
//
// A writer that takes no lock (an editor writing a temporary file of its
// own and renaming it) is noticed: when the file at the name is no longer
// the one that was read (another file, or the same one grown, shrunk or
// written to), the update starts again from the file now there. Only a
// replacement that lands between that last check and the rename is lost.
//
// A symbolic link at `path` is followed, dangling or not, so the file it
// names is replaced. Keeps the old file's permissions (0644 for a new
// file). Refused (Failed, nothing touched) when mayReplace() says the user
// may not replace the file. On failure the old file is untouched and the
// temporary file is removed (it is this writer's while it holds the lock).
//
// The temporary file has one fixed name per file rather than a fresh one
// per write, so that writers killed mid-write, however many, leave at most
// that one file behind (the next write takes it over).
//
// On Failed, `error` (when given) receives the errno of the step that failed.
UpdateResult updateFileAtomically(const std::string& path, const FileUpdate& update, LockWait wait,
                                  int* error = nullptr);

// For the handler of a signal that ends the process at once: removes the
// temporary file of a replacement in progress, if this process holds its
// lock and has not renamed it yet. Async-signal-safe.
void removeTemporaryInProgress();

// Makes the directory and its missing parents (mode 0700). True when it
// exists as a directory afterwards.
bool makeDirectories(const std::string& path);

}  // namespace plat::kernel
