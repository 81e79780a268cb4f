// The thread beside the program's that writes the profile files, so that
// the program's thread never waits on the disk: it hands the writes over
// and goes on, and this thread reads the file under its lock, applies
// them, writes, syncs and renames (flushEdits).
//
// One thread writes every file, one flush at a time. A flush that finds
// another writer holding the file's lock is tried again after 20 ms, then
// 40, 80 ... up to a second between tries (kWriterFirstBackoffMs,
// kWriterLastBackoffMs); one that fails (a full disk) a second later.
// tryNow() has every waiting file tried at once, as before a menu or a
// dialog.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kernel/profile_edits.h"

namespace plat::kernel {

constexpr std::uint32_t kWriterFirstBackoffMs = 20;
constexpr std::uint32_t kWriterLastBackoffMs = 1000;
constexpr std::uint32_t kWriterFailedRetryMs = 1000;

// The writer's work, by file, until it lands.
using WritesByFile = std::map<std::string, std::vector<ProfileEdit>>;

// Hands `edits` to the writer for `path` (starting its thread if it is not
// running); they are flushed as soon as the writer gets to them, after
// those handed over before.
void handOverProfileEdits(const std::string& path, const std::vector<ProfileEdit>& edits);
// The writes handed over for `path` that have not landed yet, in order
// (a flush in progress included).
std::vector<ProfileEdit> unlandedProfileEdits(const std::string& path);
// Every file waiting for its next try is tried at once.
void tryProfileWritesNow();
// Waits until the writer has tried every file handed over to it at least
// once since (each has landed, or waits for its next try).
void waitForProfileWriter();
// Stops the thread once the flush in progress is over, and gives back
// what has not landed.
WritesByFile stopProfileWriter();

}  // namespace plat::kernel
