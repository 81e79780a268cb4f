// The writes waiting for a profile file, and one flush of them: the file
// read under its lock, the writes applied to what it holds then, and the
// file replaced (updateFileAtomically).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kernel/atomic_file.h"

namespace plat::kernel {

// One write: `key` set to `value` in `section` (no value: the key removed),
// or without a key, the whole section removed.
struct ProfileEdit {
    std::string section;
    std::optional<std::string> key;
    std::optional<std::string> value;
};

// Adds `edit` after `edits`, dropping an earlier write of the same key that
// nothing since depends on (no removal of its section came after it).
void addEdit(std::vector<ProfileEdit>& edits, const ProfileEdit& edit);
// Adds every one of `more`, in order.
void addEdits(std::vector<ProfileEdit>& edits, const std::vector<ProfileEdit>& more);

// `text` with `edits` applied in order.
std::string withEdits(const std::string& text, const std::vector<ProfileEdit>& edits);

enum class Flushed {
    Landed,     // in the file, or never to land (the file made read-only): done with
    Busy,       // another writer holds the file's lock
    Failed,     // a write error (a full disk, a read-only mount): the file is as it was
};

// Writes `edits` into the file as it is once this writer holds its lock,
// waiting for another writer's lock as `wait` says. When they did not land
// (Failed), or never will (the file made read-only meanwhile: Landed),
// `whyNot` receives the reason.
Flushed flushEdits(const std::string& path, const std::vector<ProfileEdit>& edits, LockWait wait,
                   std::string* whyNot = nullptr);

// The reason given for a file or folder that the user may not write.
extern const char* const kReadOnly;

// Says on stderr that the program's settings could not be saved in the
// file at `path`, and why: once, until landedAgain(path).
void sayNotSaved(const std::string& path, const std::string& why);
// A flush of the file landed: the next failure is said again.
void landedAgain(const std::string& path);

}  // namespace plat::kernel
