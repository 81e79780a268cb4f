#include "qt/wayland/feed_socket.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "qt/pointer/pointer_feed.h"

namespace plat::qt {

std::unique_ptr<FeedSocket> FeedSocket::open(PointerFeed& feed, std::function<void()> hungUp, std::string& error) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) {
        error = std::string("cannot make a socket pair: ") + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<FeedSocket>(new FeedSocket(feed, std::move(hungUp), fds[0], fds[1]));
}

FeedSocket::FeedSocket(PointerFeed& feed, std::function<void()> hungUp, int near, int far)
    : feed_(feed), hungUp_(std::move(hungUp)), near_(near), far_(far) {
    notifier_ = std::make_unique<QSocketNotifier>(near_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readAll(); });
}

FeedSocket::~FeedSocket() {
    notifier_.reset();
    if (far_ >= 0) ::close(far_);
    if (near_ >= 0) ::close(near_);
}

void FeedSocket::farEndHanded() {
    if (far_ >= 0) ::close(far_);
    far_ = -1;
}

void FeedSocket::readAll() {
    // Only the last report counts; the others are read to empty the socket.
    std::int32_t record[5];
    bool got = false;
    double values[5];
    for (;;) {
        ssize_t n = ::recv(near_, record, sizeof record, 0);
        if (n == static_cast<ssize_t>(sizeof record)) {
            for (int i = 0; i < 5; ++i) values[i] = record[i];
            got = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n > 0) continue;  // not a record of ours: dropped
        // The other end closed (0 with no other end), or the socket failed.
        if (far_ >= 0) break;  // not handed yet: nobody has the other end to close
        notifier_->setEnabled(false);
        if (got) feed_.take(values);
        if (auto hungUp = hungUp_) hungUp();
        return;
    }
    if (got) feed_.take(values);
}

}  // namespace plat::qt
