/*
 * Collects a socket's bytes in one growing buffer until whole replies can be taken from it. read()
 * appends at buffered_; takeReplies() in the header walks the whole replies and ends in
 * keepFrom(), which moves the unfinished rest to the front. dropWaiting() shares only the read
 * helper and discards what it gets.
 */
#include "qt/pointer/record_stream.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace plat::qt {

namespace {
constexpr std::size_t kReadSize = 64 * 1024;

// One read into [data, data + room); -1 for closed or failed, 0 for nothing waiting.
long readOnce(int fd, std::uint8_t* data, std::size_t room) {
    for (;;) {
        const ssize_t n = recv(fd, data, room, 0);
        if (n > 0) return n;
        // Both callers pass a room above zero, so 0 from recv means the other side has closed, not
        // an empty request.
        if (n == 0) return -1;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}
}  // namespace

RecordStream::RecordStream(int fd) : fd_(fd), buffer_(kReadSize) {}

std::uint32_t RecordStream::lengthOf(const std::uint8_t* head) {
    std::uint32_t length;
    std::memcpy(&length, head + 4, 4);  // in the client's byte order, as the server sends it
    return length;
}

RecordStream::Status RecordStream::read() {
    Status status = Status::Nothing;
    for (;;) {
        // Keeps at least 32768 bytes free: with 40000 of 65536 held, 25536 are left, so the buffer
        // grows to 105536.
        if (buffer_.size() - buffered_ < kReadSize / 2) buffer_.resize(buffered_ + kReadSize);
        const std::size_t room = buffer_.size() - buffered_;
        const long n = readOnce(fd_, buffer_.data() + buffered_, room);
        if (n < 0) return Status::Ended;
        if (n == 0) break;
        buffered_ += static_cast<std::size_t>(n);
        status = Status::Read;
        if (static_cast<std::size_t>(n) < room) break;  // everything waiting was read
    }
    return status;
}

void RecordStream::keepFrom(std::size_t at) {
    if (at == 0) return;
    // The ranges may overlap, which memcpy does not allow: with 100 bytes held and at = 32, 68
    // bytes move down by 32.
    std::memmove(buffer_.data(), buffer_.data() + at, buffered_ - at);
    buffered_ -= at;
}

bool dropWaiting(int fd, std::vector<std::uint8_t>& scratch) {
    if (scratch.size() < kReadSize) scratch.resize(kReadSize);
    for (;;) {
        const long n = readOnce(fd, scratch.data(), scratch.size());
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) < scratch.size()) return true;
    }
}

}  // namespace plat::qt
