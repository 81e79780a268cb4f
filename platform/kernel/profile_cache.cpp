#include "kernel/profile_cache.h"

#include <cstdlib>
#include <map>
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

std::string applied(std::string text, const ProfileEdit& e) {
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

// Reads the file and applies `edits`; `changed` tells whether that changes
// the file (or, for a missing file, whether there is anything to write).
ReadResult merged(const std::string& path, const std::vector<ProfileEdit>& edits, std::string& text, bool& changed) {
    std::string disk;
    ReadResult r = readWholeFile(path, disk);
    if (r == ReadResult::Failed) return r;
    text = disk;
    for (const ProfileEdit& e : edits) text = applied(std::move(text), e);
    changed = r == ReadResult::Ok ? text != disk : !text.empty();
    return r;
}

// Writes the file's waiting edits. On success, or when they can never land
// (the user made the file read-only meanwhile), they are done with.
bool flushFile(const std::string& path, PendingFile& pending) {
    std::string text;
    bool changed = false;
    bool ok = merged(path, pending.edits, text, changed) != ReadResult::Failed;
    if (ok && changed) {
        std::optional<std::string> target = resolveWriteTarget(path);
        if (!target || !mayReplace(*target)) return true;
        ok = replaceFileAtomically(path, text);
    }
    return ok;
}

void flushAtExit() { flushProfiles(); }

}  // namespace

void deferProfileWrites(std::uint32_t (*clock)()) {
    Cache& c = cache();
    static bool atExit = false;
    if (!clock) {
        flushProfiles();
        c.files.clear();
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
    if (!c.clock) {
        std::string text;
        bool changed = false;
        if (merged(path, {edit}, text, changed) == ReadResult::Failed) return false;
        return !changed || replaceFileAtomically(path, text);
    }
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

void flushDueProfiles() {
    Cache& c = cache();
    if (c.files.empty() || !c.clock) return;
    const std::uint32_t now = c.clock();
    for (auto it = c.files.begin(); it != c.files.end();) {
        if (!clock::due(now, it->second.due)) {
            ++it;
        } else if (flushFile(it->first, it->second)) {
            c.lastFlush = now;
            it = c.files.erase(it);
        } else {
            it->second.due = now + kProfileRetryDelayMs;
            ++it;
        }
    }
}

bool flushProfiles() {
    Cache& c = cache();
    bool all = true;
    for (auto it = c.files.begin(); it != c.files.end();) {
        if (flushFile(it->first, it->second)) {
            if (c.clock) c.lastFlush = c.clock();
            it = c.files.erase(it);
        } else {
            all = false;
            if (c.clock) it->second.due = c.clock() + kProfileRetryDelayMs;
            ++it;
        }
    }
    return all;
}

}  // namespace plat::kernel
