/*
 * Keeps the list of profile writes waiting for a file short, and applies that list to the file's
 * text in one locked update. Edits pass through addEdit into a list, withEdits replays the list in
 * order over whatever text the disk holds, and flushEdits does so inside updateFileAtomically.
 * Failures are reported once per path, through a set under a mutex that landedAgain clears.
 */
#include "kernel/profile_edits.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string_view>

#include "kernel/profile_text.h"
#include "kernel/write_target.h"

namespace plat::kernel {
namespace {

// Trims and folds case as withValue does when it searches the text, so " Main " and "main" count
// as one section here too.
bool sameName(std::string_view a, std::string_view b) {
    return profile::sameName(profile::trimBlanks(a), profile::trimBlanks(b));
}

std::string applied(std::string_view text, const ProfileEdit& e) {
    return e.key ? profile::withValue(text, e.section, *e.key, e.value) : profile::withoutSection(text, e.section);
}

// The files whose last flush did not land and was said so.
struct Said {
    std::mutex m;
    std::set<std::string> files;
};

Said& said() {
    static Said* s = new Said;  // used at exit, after static destructors may have run
    return *s;
}

}  // namespace

void landedAgain(const std::string& path) {
    Said& s = said();
    std::lock_guard<std::mutex> hold(s.m);
    s.files.erase(path);
}

void addEdit(std::vector<ProfileEdit>& edits, const ProfileEdit& edit) {
    if (edit.key) {
        // Searches from the newest edit back and stops at a removal of the section, since the key
        // must be set again after it. With x=1, y=2 waiting, adding x=3 leaves y=2, x=3.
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

void addEdits(std::vector<ProfileEdit>& edits, const std::vector<ProfileEdit>& more) {
    for (const ProfileEdit& e : more) addEdit(edits, e);
}

std::string withEdits(const std::string& text, const std::vector<ProfileEdit>& edits) {
    if (edits.empty()) return text;
    std::string out = applied(text, edits.front());
    // Each pass builds a new string before out is replaced, so the view it reads stays valid.
    for (std::size_t i = 1; i < edits.size(); ++i) out = applied(out, edits[i]);
    return out;
}

const char* const kReadOnly = "the file or its folder is read-only";

void sayNotSaved(const std::string& path, const std::string& why) {
    Said& s = said();
    std::lock_guard<std::mutex> hold(s.m);
    if (!s.files.insert(path).second) return;
    std::fprintf(stderr, "%s: settings not saved: %s: %s\n", program_invocation_short_name, path.c_str(),
                 why.c_str());
}

Flushed flushEdits(const std::string& path, const std::vector<ProfileEdit>& edits, LockWait wait,
                   std::string* whyNot) {
    std::optional<std::string> target = resolveWriteTarget(path);
    if (!target || !mayReplace(*target)) {
        if (whyNot) *whyNot = kReadOnly;
        // Counts as landed so that the caller does not retry; only whyNot tells the difference.
        return Flushed::Landed;
    }
    auto update = [&](ReadResult r, const std::string& disk) -> std::optional<std::string> {
        std::string text = withEdits(disk, edits);
        // Without an old file, an empty result is no change, so removing a key does not ask for a
        // file to be created.
        bool changed = r == ReadResult::Ok ? text != disk : !text.empty();
        if (!changed) return std::nullopt;
        return text;
    };
    int error = 0;
    switch (updateFileAtomically(path, update, wait, &error)) {
        case UpdateResult::Replaced:
        case UpdateResult::Unchanged: return Flushed::Landed;
        case UpdateResult::Busy: return Flushed::Busy;
        case UpdateResult::Failed: break;
    }
    // An error still 0 means no errno value was given, hence the general wording.
    if (whyNot) *whyNot = error ? std::strerror(error) : "cannot be written";
    return Flushed::Failed;
}

}  // namespace plat::kernel
