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
// A flush takes the file's lock (see updateFileAtomically for the protocol
// other writers follow), reads the file as it is then, and applies this
// program's writes since the last flush to it, so keys that another program
// changed meanwhile stay as it left them; only the keys this program wrote
// win. Reads see the file as it is on the disk with those writes applied.
//
// The flushes run on a thread of their own (kernel/profile_writer.h): the
// message loop only hands the writes over when they are due and goes on,
// so reading, writing, syncing and renaming a big file never hold up the
// eyes, and neither does another writer's lock (the writer tries again,
// less and less often). Only the end of the run waits for the disk, and
// for another writer's lock at most kProfileExitWaitMs
// (finishProfileWrites).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kernel/atomic_file.h"
#include "kernel/profile_edits.h"

namespace plat::kernel {

// The shortest time between two replacements of the files.
constexpr std::uint32_t kProfileFlushDelayMs = 250;
// How long the end of the run waits for another writer's lock.
constexpr std::uint32_t kProfileExitWaitMs = 2000;

// From now on writes wait for their flush; `clock` gives milliseconds on the
// desktop's clock (the virtual one on the headless desktop). A null clock
// finishes what waits (finishProfileWrites) and lets writes land at once
// again; so does exit(), the end of the process.
void deferProfileWrites(std::uint32_t (*clock)());

// A write to the file at `path`. False when it can never land: the user may
// not replace the file (mayReplace), or the path names no file (a
// directory, a FIFO); while writes are deferred that is said on stderr,
// once. Writes that land at once wait for the file's lock as long as
// another writer holds it, and also fail on a write error.
bool writeProfile(const std::string& path, const ProfileEdit& edit);

// The file at `path` as this program sees it: on the disk, with this
// program's writes not yet flushed applied.
ReadResult readProfile(const std::string& path, std::string& text);

// When the next flush is due, on the clock given to deferProfileWrites;
// nothing when no write waits.
std::optional<std::uint32_t> nextProfileFlush();
// Hands the writes of the files whose flush is due to the writer.
void flushDueProfiles();
// Hands every write waiting to the writer, and has it try every file at
// once, one that waits for another writer's lock too (a drag's end, before
// modal UI). Does not wait for them to land.
void flushProfiles();
// Waits until the writer has tried once everything handed over to it (the
// headless desktop's look at the files, the platform's tests).
void waitForProfileWrites();
// The end of the run: flushes every file with writes waiting, waiting for
// a lock that another writer holds at most kProfileExitWaitMs and trying
// once more then. A file still locked is given up with a line on stderr
// (the other writer's save stays as it is). Nothing waits afterwards.
// False when a file did not land.
bool finishProfileWrites();

}  // namespace plat::kernel
