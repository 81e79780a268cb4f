#include "kernel/profile_writer.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

namespace plat::kernel {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct FileWork {
    std::vector<ProfileEdit> writing;  // the flush in progress, or the one to try again
    std::vector<ProfileEdit> queued;   // handed over since
    SteadyClock::time_point nextTry{};
    std::uint32_t backoffMs = kWriterFirstBackoffMs;
    bool flushing = false;
    bool tryAgainAtOnce = false;  // tryNow came while a flush was under way
};

struct Writer {
    std::mutex m;
    std::condition_variable wake;  // work handed over, tryNow, stop
    std::condition_variable tried;  // a flush is over
    std::map<std::string, FileWork> files;
    std::thread* thread = nullptr;
    pid_t owner = 0;  // the process whose thread it is (a forked child has none)
    bool stopping = false;
};

Writer& writer() {
    static Writer* w = new Writer;  // used at exit, after static destructors may have run
    return *w;
}

bool hasWork(const FileWork& f) { return !f.writing.empty() || !f.queued.empty(); }

// The file the writer should flush now, if any; else when the next is due.
std::map<std::string, FileWork>::iterator nextFile(Writer& w, SteadyClock::time_point now,
                                                     std::optional<SteadyClock::time_point>& due) {
    for (auto it = w.files.begin(); it != w.files.end(); ++it) {
        if (!hasWork(it->second)) continue;
        if (it->second.nextTry <= now) return it;
        if (!due || it->second.nextTry < *due) due = it->second.nextTry;
    }
    return w.files.end();
}

void run() {
    Writer& w = writer();
    std::unique_lock<std::mutex> lock(w.m);
    while (!w.stopping) {
        const SteadyClock::time_point now = SteadyClock::now();
        std::optional<SteadyClock::time_point> due;
        auto it = nextFile(w, now, due);
        if (it == w.files.end()) {
            if (due) w.wake.wait_until(lock, *due);
            else w.wake.wait(lock);
            continue;
        }
        FileWork& f = it->second;
        addEdits(f.writing, f.queued);
        f.queued.clear();
        f.flushing = true;
        const std::string path = it->first;
        const std::vector<ProfileEdit> edits = f.writing;
        lock.unlock();
        std::string whyNot;
        const Flushed result = flushEdits(path, edits, LockWait::none(), &whyNot);
        if (!whyNot.empty()) sayNotSaved(path, result == Flushed::Failed ? whyNot + "; trying again" : whyNot);
        else if (result == Flushed::Landed) landedAgain(path);
        lock.lock();
        FileWork& after = w.files[path];
        after.flushing = false;
        if (result == Flushed::Landed) {
            after.writing.clear();
            after.backoffMs = kWriterFirstBackoffMs;
        } else if (result == Flushed::Busy) {
            after.nextTry = SteadyClock::now() + std::chrono::milliseconds(after.backoffMs);
            after.backoffMs = std::min(after.backoffMs * 2, kWriterLastBackoffMs);
        } else {
            after.nextTry = SteadyClock::now() + std::chrono::milliseconds(kWriterFailedRetryMs);
        }
        // A try asked for while this one was under way is not put off by
        // this one's outcome.
        if (after.tryAgainAtOnce) after.nextTry = {};
        after.tryAgainAtOnce = false;
        if (!hasWork(after)) w.files.erase(path);
        w.tried.notify_all();
    }
}

// Started with the exit signals blocked: they are the program thread's
// to take, and this thread's writes never see EINTR.
void startLocked(Writer& w) {
    if (w.owner == ::getpid() && w.thread) return;
    // In a forked child the parent's thread is not there: its record is
    // forgotten, never joined.
    w.thread = nullptr;
    sigset_t block, old;
    sigemptyset(&block);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&block, s);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    w.stopping = false;
    w.thread = new std::thread(run);
    w.owner = ::getpid();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

void handOverProfileEdits(const std::string& path, const std::vector<ProfileEdit>& edits) {
    if (edits.empty()) return;
    Writer& w = writer();
    std::lock_guard<std::mutex> hold(w.m);
    addEdits(w.files[path].queued, edits);
    startLocked(w);
    w.wake.notify_all();
}

std::vector<ProfileEdit> unlandedProfileEdits(const std::string& path) {
    Writer& w = writer();
    std::lock_guard<std::mutex> hold(w.m);
    auto it = w.files.find(path);
    if (it == w.files.end()) return {};
    std::vector<ProfileEdit> edits = it->second.writing;
    addEdits(edits, it->second.queued);
    return edits;
}

void tryProfileWritesNow() {
    Writer& w = writer();
    std::lock_guard<std::mutex> hold(w.m);
    for (auto& [path, f] : w.files) {
        f.nextTry = {};
        f.tryAgainAtOnce = f.flushing;
    }
    w.wake.notify_all();
}

void waitForProfileWriter() {
    Writer& w = writer();
    std::unique_lock<std::mutex> lock(w.m);
    if (w.owner != ::getpid()) return;
    w.tried.wait(lock, [&] {
        const SteadyClock::time_point now = SteadyClock::now();
        for (const auto& [path, f] : w.files)
            if (f.flushing || !f.queued.empty() || (!f.writing.empty() && f.nextTry <= now)) return false;
        return true;
    });
}

WritesByFile stopProfileWriter() {
    Writer& w = writer();
    std::thread* thread = nullptr;
    {
        std::lock_guard<std::mutex> hold(w.m);
        w.stopping = true;
        w.wake.notify_all();
        if (w.owner == ::getpid()) thread = w.thread;
        w.thread = nullptr;
        w.owner = 0;
    }
    if (thread) {
        thread->join();
        delete thread;
    }
    std::lock_guard<std::mutex> hold(w.m);
    WritesByFile left;
    for (auto& [path, f] : w.files) {
        std::vector<ProfileEdit> edits = std::move(f.writing);
        addEdits(edits, f.queued);
        if (!edits.empty()) left.emplace(path, std::move(edits));
    }
    w.files.clear();
    return left;
}

}  // namespace plat::kernel
