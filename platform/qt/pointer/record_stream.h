// What the X server sends on a connection that has enabled a recording
// context: the context's replies, one after another, each a 32-byte head
// (its category at byte 1, its length in 4-byte units after the head at
// bytes 4..7) and the recorded data. The connection takes no other request
// once recording, so its socket is read here directly: one read takes
// everything waiting (the library's reading makes a second read that finds
// nothing), and what a read leaves of a reply waits for the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::qt {

class RecordStream {
public:
    // Reads from `fd`, a non-blocking socket, from now on.
    explicit RecordStream(int fd);

    enum class Status {
        Read,     // something came (perhaps only part of a reply)
        Nothing,  // nothing was waiting
        Ended,    // the server closed the connection
    };
    // Reads what is waiting, in one read unless that filled the buffer.
    Status read();

    // Calls visit(category, data, length) for each whole reply read so
    // far, in order, and forgets them. False when an error came among
    // them: the server ended the recording.
    template <class Visit>
    bool takeReplies(Visit&& visit) {
        bool recording = true;
        std::size_t at = 0;
        while (buffered_ - at >= kHead) {
            const std::uint8_t* head = buffer_.data() + at;
            // Errors and events are 32 bytes; a reply or a generic event says its length.
            const bool sized = head[0] == kReply || (head[0] & 0x7f) == kGenericEvent;
            const std::size_t whole = kHead + (sized ? 4 * static_cast<std::size_t>(lengthOf(head)) : 0);
            if (buffered_ - at < whole) break;
            if (head[0] == 0) recording = false;
            if (head[0] == kReply) visit(head[1], head + kHead, whole - kHead);
            at += whole;
        }
        keepFrom(at);
        return recording;
    }

    // Bytes waiting in the buffer: the part of a reply not yet whole.
    std::size_t buffered() const { return buffered_; }

private:
    static constexpr std::size_t kHead = 32;
    static constexpr std::uint8_t kReply = 1;
    static constexpr std::uint8_t kGenericEvent = 35;
    static std::uint32_t lengthOf(const std::uint8_t* head);
    void keepFrom(std::size_t at);

    int fd_;
    std::vector<std::uint8_t> buffer_;
    std::size_t buffered_ = 0;
};

// Reads and drops everything waiting on the non-blocking socket `fd`; one
// read unless it filled `scratch`. False when the other side closed it.
bool dropWaiting(int fd, std::vector<std::uint8_t>& scratch);

}  // namespace plat::qt
