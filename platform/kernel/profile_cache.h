// The profile files' write-behind: a write changes this program's copy of
// the file at once, and the file itself is replaced a moment later, once
// for all the writes of that moment.
//
// Until writes are deferred (deferProfileWrites, which the program's entry
// calls), every write lands at once. Once they are, a write is flushed at
// the message loop's next turn, and a file is replaced at most once every
// kProfileFlushDelayMs: writes that come sooner wait for that moment and are
// flushed together, so a drag that writes the place on every move replaces
// the file a few times a second. The message loop runs the flush when it
// is due (and wakes an idle program for it), a finished drag flushes at
// once, and so does the end of the program: its entry after WinMain
// returns, and exit() (the X display lost). A crash thus loses at most the
// writes of the last flush delay, and the file on the disk is always a
// whole one, old or new (replaceFileAtomically).
//
// A flush reads the file afresh and applies this program's writes since
// the last flush to what it finds, so keys that another program changed
// meanwhile stay as it left them; only the keys this program wrote win.
// Reads see the file as it is on the disk with those writes applied.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kernel/atomic_file.h"

namespace plat::kernel {

// The shortest time between two replacements of the files.
constexpr std::uint32_t kProfileFlushDelayMs = 250;
// After a flush that failed (a full disk), the next try.
constexpr std::uint32_t kProfileRetryDelayMs = 1000;

// One write: `key` set to `value` in `section` (no value: the key removed),
// or without a key, the whole section removed.
struct ProfileEdit {
    std::string section;
    std::optional<std::string> key;
    std::optional<std::string> value;
};

// From now on writes wait for their flush; `clock` gives milliseconds on the
// desktop's clock (the virtual one on the headless desktop). A null clock
// flushes what waits and lets writes land at once again.
void deferProfileWrites(std::uint32_t (*clock)());
bool profileWritesDeferred();

// A write to the file at `path`. False when it can never land: the user may
// not replace the file (mayReplace), or the path names no file (a
// directory, a FIFO). Writes that land at once also fail on a write error.
bool writeProfile(const std::string& path, const ProfileEdit& edit);

// The file at `path` as this program sees it: on the disk, with this
// program's writes not yet flushed applied.
ReadResult readProfile(const std::string& path, std::string& text);

// When the next flush is due, on the clock given to deferProfileWrites;
// nothing when no write waits.
std::optional<std::uint32_t> nextProfileFlush();
// Flushes the files whose flush is due.
void flushDueProfiles();
// Flushes every file with writes waiting, now. False when one failed.
bool flushProfiles();

}  // namespace plat::kernel
