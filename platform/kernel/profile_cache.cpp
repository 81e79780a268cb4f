#include "kernel/profile_cache.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

#include "clock/deadline.h"
#include "kernel/profile_text.h"
#include "kernel/write_target.h"

namespace plat::kernel {
namespace {

struct PendingFile {
    std::vector<ProfileEdit> edits;  // in the order they were made
    std::uint32_t due = 0;
};

struct Cache {
    std::uint32_t (*clock)() = nullptr;
    std::map<std::string, PendingFile> files;
    std::optional<std::uint32_t> lastFlush;  // when a file was last replaced
};

Cache& cache() {
    static Cache c;
    return c;
}

bool sameName(std::string_view a, std::string_view b) {
    return profile::sameName(profile::trimBlanks(a), profile::trimBlanks(b));
}

std::string applied(std::string_view text, const ProfileEdit& e) {
    return e.key ? profile::withValue(text, e.section, *e.key, e.value) : profile::withoutSection(text, e.section);
}

// Adds `edit`, dropping an earlier write of the same key that nothing
// since depends on (no removal of its section came after it).
void addEdit(std::vector<ProfileEdit>& edits, const ProfileEdit& edit) {
    if (edit.key) {
        for (std::size_t i = edits.size(); i-- > 0;) {
            const ProfileEdit& e = edits[i];
            if (!sameName(e.section, edit.section)) continue;
            if (!e.key) break;
            if (sameName(*e.key, *edit.key)) {
                edits.erase(edits.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    edits.push_back(edit);
}

std::string withEdits(const std::string& disk, const std::vector<ProfileEdit>& edits) {
    if (edits.empty()) return disk;
    std::string text = applied(disk, edits.front());
    for (std::size_t i = 1; i < edits.size(); ++i) text = applied(text, edits[i]);
    return text;
}

// Reads the file and applies `edits`; `changed` tells whether that changes
// the file (or, for a missing file, whether there is anything to write).
ReadResult merged(const std::string& path, const std::vector<ProfileEdit>& edits, std::string& text, bool& changed) {
    std::string disk;
    ReadResult r = readWholeFile(path, disk);
    if (r == ReadResult::Failed) return r;
    text = withEdits(disk, edits);
    changed = r == ReadResult::Ok ? text != disk : !text.empty();
    return r;
}

enum class Flushed { Landed, Busy, Failed };

// Writes `edits` into the file as it is once this writer holds its lock.
// Landed also when they can never land (the user made the file read-only
// meanwhile): they are done with.
Flushed flushEdits(const std::string& path, const std::vector<ProfileEdit>& edits, LockWait wait) {
    std::optional<std::string> target = resolveWriteTarget(path);
    if (!target || !mayReplace(*target)) return Flushed::Landed;
    auto update = [&](ReadResult r, const std::string& disk) -> std::optional<std::string> {
        std::string text = withEdits(disk, edits);
        bool changed = r == ReadResult::Ok ? text != disk : !text.empty();
        if (!changed) return std::nullopt;
        return text;
    };
    switch (updateFileAtomically(path, update, wait)) {
        case UpdateResult::Replaced:
        case UpdateResult::Unchanged: return Flushed::Landed;
        case UpdateResult::Busy: return Flushed::Busy;
        case UpdateResult::Failed: break;
    }
    return Flushed::Failed;
}

// Flushes what waits, for the end of the run: a lock that another writer
// holds is waited for up to kProfileExitWaitMs, and then tried once more;
// a file still locked then is given up, with a line on stderr, so that
// what the other writer saves stays.
bool finishAll() {
    Cache& c = cache();
    bool all = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProfileExitWaitMs);
    for (auto& [path, pending] : c.files) {
        Flushed f = flushEdits(path, pending.edits, LockWait::upTo(deadline));
        if (f == Flushed::Busy) f = flushEdits(path, pending.edits, LockWait::none());
        if (f == Flushed::Busy) {
            std::fprintf(stderr, "%s: settings not saved: %s stayed locked by another program\n",
                         program_invocation_short_name, path.c_str());
        }
        all = all && f == Flushed::Landed;
    }
    c.files.clear();
    return all;
}

void flushAtExit() { finishAll(); }

}  // namespace

void deferProfileWrites(std::uint32_t (*clock)()) {
    Cache& c = cache();
    static bool atExit = false;
    if (!clock) {
        finishAll();
        c.lastFlush.reset();
    } else if (!atExit) {
        atExit = true;
        std::atexit(flushAtExit);
    }
    c.clock = clock;
}

bool profileWritesDeferred() { return cache().clock != nullptr; }

bool writeProfile(const std::string& path, const ProfileEdit& edit) {
    std::optional<std::string> target = resolveWriteTarget(path);
    if (!target || !mayReplace(*target)) return false;
    Cache& c = cache();
    if (!c.clock) return flushEdits(path, {edit}, LockWait::untilFree()) == Flushed::Landed;
    auto [it, fresh] = c.files.try_emplace(path);
    if (fresh) {
        // At the loop's next turn, unless the last flush was too recent.
        const std::uint32_t now = c.clock();
        it->second.due = now;
        if (c.lastFlush && !clock::due(now, *c.lastFlush + kProfileFlushDelayMs))
            it->second.due = *c.lastFlush + kProfileFlushDelayMs;
    }
    addEdit(it->second.edits, edit);
    return true;
}

ReadResult readProfile(const std::string& path, std::string& text) {
    const Cache& c = cache();
    auto it = c.files.find(path);
    if (it == c.files.end()) return readWholeFile(path, text);
    bool changed = false;
    ReadResult r = merged(path, it->second.edits, text, changed);
    return r == ReadResult::Missing && changed ? ReadResult::Ok : r;
}

std::optional<std::uint32_t> nextProfileFlush() {
    const Cache& c = cache();
    std::optional<std::uint32_t> next;
    for (const auto& [path, pending] : c.files)
        clock::keepEarliest(next, pending.due);
    return next;
}

namespace {

// One flush on the program's thread: never waits for another writer's
// lock. A file that another writer holds is tried again shortly.
bool flushNow(Cache& c, std::map<std::string, PendingFile>::iterator& it) {
    Flushed f = flushEdits(it->first, it->second.edits, LockWait::none());
    if (f == Flushed::Landed) {
        if (c.clock) c.lastFlush = c.clock();
        it = c.files.erase(it);
        return true;
    }
    if (c.clock) it->second.due = c.clock() + (f == Flushed::Busy ? kProfileBusyRetryMs : kProfileRetryDelayMs);
    ++it;
    return false;
}

}  // namespace

void flushDueProfiles() {
    Cache& c = cache();
    if (c.files.empty() || !c.clock) return;
    const std::uint32_t now = c.clock();
    for (auto it = c.files.begin(); it != c.files.end();) {
        if (clock::due(now, it->second.due)) flushNow(c, it);
        else ++it;
    }
}

bool flushProfiles() {
    Cache& c = cache();
    bool all = true;
    for (auto it = c.files.begin(); it != c.files.end();) all = flushNow(c, it) && all;
    return all;
}

bool finishProfileWrites() { return finishAll(); }

}  // namespace plat::kernel
