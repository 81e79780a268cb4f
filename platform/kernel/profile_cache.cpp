#include "kernel/profile_cache.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "clock/deadline.h"
#include "kernel/profile_writer.h"
#include "kernel/write_target.h"

namespace plat::kernel {
namespace {

// The writes of the program's thread not yet handed to the writer.
struct PendingFile {
    std::vector<ProfileEdit> edits;  // in the order they were made
    std::uint32_t due = 0;
};

struct Cache {
    std::uint32_t (*clock)() = nullptr;
    std::map<std::string, PendingFile> files;
    std::optional<std::uint32_t> lastHandOver;  // when writes last went to the writer
};

Cache& cache() {
    static Cache* c = new Cache;  // used at exit, after static destructors may have run
    return *c;
}

// Flushes what waits, for the end of the run, on the calling thread once
// the writer has stopped: a lock that another writer holds is waited for
// up to kProfileExitWaitMs, and then tried once more; a file still locked
// then is given up, with a line on stderr, so that what the other writer
// saves stays.
bool finishAll() {
    Cache& c = cache();
    WritesByFile left = stopProfileWriter();
    for (auto& [path, pending] : c.files) addEdits(left[path], pending.edits);
    c.files.clear();
    bool all = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProfileExitWaitMs);
    for (auto& [path, edits] : left) {
        std::string whyNot;
        Flushed f = flushEdits(path, edits, LockWait::upTo(deadline), &whyNot);
        if (f == Flushed::Busy) f = flushEdits(path, edits, LockWait::none(), &whyNot);
        if (!whyNot.empty()) sayNotSaved(path, whyNot);
        if (f == Flushed::Busy) {
            std::fprintf(stderr, "%s: settings not saved: %s stayed locked by another program\n",
                         program_invocation_short_name, path.c_str());
        }
        all = all && f == Flushed::Landed;
    }
    return all;
}

void flushAtExit() { finishAll(); }

void handOver(Cache& c, std::map<std::string, PendingFile>::iterator& it) {
    handOverProfileEdits(it->first, it->second.edits);
    if (c.clock) c.lastHandOver = c.clock();
    it = c.files.erase(it);
}

}  // namespace

void deferProfileWrites(std::uint32_t (*clock)()) {
    Cache& c = cache();
    static bool atExit = false;
    if (!clock) {
        finishAll();
        c.lastHandOver.reset();
    } else if (!atExit) {
        atExit = true;
        std::atexit(flushAtExit);
    }
    c.clock = clock;
}

bool writeProfile(const std::string& path, const ProfileEdit& edit) {
    std::optional<std::string> target = resolveWriteTarget(path);
    Cache& c = cache();
    if (!target || !mayReplace(*target)) {
        if (c.clock) sayNotSaved(path, kReadOnly);
        return false;
    }
    if (!c.clock) return flushEdits(path, {edit}, LockWait::untilFree()) == Flushed::Landed;
    auto [it, fresh] = c.files.try_emplace(path);
    if (fresh) {
        // At the loop's next turn, unless the last flush was too recent.
        const std::uint32_t now = c.clock();
        it->second.due = now;
        if (c.lastHandOver && !clock::due(now, *c.lastHandOver + kProfileFlushDelayMs))
            it->second.due = *c.lastHandOver + kProfileFlushDelayMs;
    }
    addEdit(it->second.edits, edit);
    return true;
}

ReadResult readProfile(const std::string& path, std::string& text) {
    // What the writer has not landed yet, taken before the file is read:
    // one that lands meanwhile is in the file then, and applying it again
    // changes nothing.
    std::vector<ProfileEdit> edits = unlandedProfileEdits(path);
    const Cache& c = cache();
    if (auto it = c.files.find(path); it != c.files.end()) addEdits(edits, it->second.edits);
    std::string disk;
    ReadResult r = readWholeFile(path, disk);
    if (r == ReadResult::Failed || edits.empty()) {
        text = std::move(disk);
        return r;
    }
    text = withEdits(disk, edits);
    const bool changed = r == ReadResult::Ok ? text != disk : !text.empty();
    return r == ReadResult::Missing && changed ? ReadResult::Ok : r;
}

std::optional<std::uint32_t> nextProfileFlush() {
    const Cache& c = cache();
    std::optional<std::uint32_t> next;
    for (const auto& [path, pending] : c.files)
        clock::keepEarliest(next, pending.due);
    return next;
}

void flushDueProfiles() {
    Cache& c = cache();
    if (c.files.empty() || !c.clock) return;
    const std::uint32_t now = c.clock();
    for (auto it = c.files.begin(); it != c.files.end();) {
        if (clock::due(now, it->second.due)) handOver(c, it);
        else ++it;
    }
}

void flushProfiles() {
    Cache& c = cache();
    for (auto it = c.files.begin(); it != c.files.end();) handOver(c, it);
    tryProfileWritesNow();
}

void waitForProfileWrites() { waitForProfileWriter(); }

bool finishProfileWrites() { return finishAll(); }

}  // namespace plat::kernel
