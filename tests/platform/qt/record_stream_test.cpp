// The recorded replies read straight from the recording connection's
// socket: whole replies in order, a reply split across reads kept until
// it is whole, errors and a closed socket seen.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "qt/pointer/record_stream.h"

namespace {

using plat::qt::RecordStream;

// A reply of the recording: `category`, then `words` 4-byte words of data, each byte `fill`.
std::vector<std::uint8_t> reply(std::uint8_t category, std::uint32_t words, std::uint8_t fill) {
    // An X reply is a 32-byte head, then data counted in 4-byte words: 8 words make 64 bytes in
    // all. The count sits at offset 4 of the head and leaves the head itself out.
    std::vector<std::uint8_t> r(32 + 4 * words, fill);
    r[0] = 1;
    r[1] = category;
    std::memcpy(r.data() + 4, &words, 4);
    // Clears the rest of the head, so `fill` appears only in the data and a reader that starts too
    // early sees 0.
    std::memset(r.data() + 8, 0, 24);
    return r;
}

class Socket : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
        // Only the reading end is non-blocking, so a read with nothing waiting returns at once.
        // The writing end still blocks until everything is written.
        fcntl(fds_[0], F_SETFL, fcntl(fds_[0], F_GETFL) | O_NONBLOCK);
    }
    void TearDown() override {
        close(fds_[0]);
        if (fds_[1] >= 0) close(fds_[1]);
    }
    void send(const std::vector<std::uint8_t>& bytes, std::size_t from = 0, std::size_t to = SIZE_MAX) {
        to = std::min(to, bytes.size());
        ASSERT_EQ(write(fds_[1], bytes.data() + from, to - from), static_cast<ssize_t>(to - from));
    }
    void hangUp() {
        close(fds_[1]);
        // Keeps TearDown from closing the same number again.
        fds_[1] = -1;
    }
    int reader() const { return fds_[0]; }

private:
    int fds_[2] = {-1, -1};
};

struct Seen {
    std::uint8_t category;
    std::size_t length;
    std::uint8_t first;
};

// Takes every whole reply now buffered; `recording` receives what takeReplies returned, false once
// an error came.
std::vector<Seen> take(RecordStream& s, bool* recording = nullptr) {
    std::vector<Seen> seen;
    bool r = s.takeReplies([&](std::uint8_t category, const std::uint8_t* data, std::size_t length) {
        seen.push_back({category, length, length ? data[0] : std::uint8_t{0}});
    });
    if (recording) *recording = r;
    return seen;
}

TEST_F(Socket, RepliesComeWholeAndInOrderHoweverTheReadsCutThem) {
    std::vector<std::uint8_t> bytes;
    // The replies are 32, 64 and 1232 bytes long. So 5 and 40 cut inside a head, 32 falls between
    // two replies, 64 at the end of the second's head, 97 one byte into the third, and the last
    // cut holds back a single byte.
    for (auto r : {reply(4, 0, 0), reply(0, 8, 0xA1), reply(0, 300, 0xB2)}) bytes.insert(bytes.end(), r.begin(), r.end());
    // Cut at every place that matters: inside a head, at a head's end, inside the data.
    for (std::size_t cut : {std::size_t{5}, std::size_t{32}, std::size_t{40}, std::size_t{64}, std::size_t{97}, bytes.size() - 1}) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        RecordStream s(reader());
        EXPECT_EQ(s.read(), RecordStream::Status::Nothing);
        send(bytes, 0, cut);
        EXPECT_EQ(s.read(), RecordStream::Status::Read);
        std::vector<Seen> seen = take(s);
        send(bytes, cut);
        EXPECT_EQ(s.read(), RecordStream::Status::Read);
        for (const Seen& more : take(s)) seen.push_back(more);
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].category, 4);
        EXPECT_EQ(seen[0].length, 0u);
        EXPECT_EQ(seen[1].length, 32u);
        EXPECT_EQ(seen[1].first, 0xA1);
        EXPECT_EQ(seen[2].length, 1200u);
        EXPECT_EQ(seen[2].first, 0xB2);
        // Nothing may be left over, as the next cut starts a new stream on the same socket.
        EXPECT_EQ(s.buffered(), 0u);
    }
}

TEST_F(Socket, AReplyLongerThanOneReadIsPutTogether) {
    RecordStream s(reader());
    std::vector<std::uint8_t> big = reply(0, 40000, 0x5A);  // 160 KB, past one read's buffer
    // The write may fill the socket's buffer and block until the loop below reads, so it needs a
    // thread of its own.
    std::thread writer([&] { send(big); });
    std::size_t length = 0;
    // Nothing is a normal answer here while the writer catches up; the loop just asks again.
    while (length == 0) {
        ASSERT_NE(s.read(), RecordStream::Status::Ended);
        for (const Seen& seen : take(s)) length = seen.length;
    }
    writer.join();
    EXPECT_EQ(length, 160000u);
}

TEST_F(Socket, AnErrorEndsTheRecordingAndAClosedSocketIsSeen) {
    RecordStream s(reader());
    // A first byte of 0 marks an X error, where a reply has 1; an error is always 32 bytes long.
    std::vector<std::uint8_t> error(32, 0);
    error[1] = 8;  // BadMatch
    send(reply(4, 0, 0));
    send(error);
    ASSERT_EQ(s.read(), RecordStream::Status::Read);
    bool recording = true;
    // The reply before the error is still handed on, though both came in one read.
    EXPECT_EQ(take(s, &recording).size(), 1u);
    EXPECT_FALSE(recording);
    hangUp();
    EXPECT_EQ(s.read(), RecordStream::Status::Ended);
}

TEST_F(Socket, DroppingTakesEverythingWaiting) {
    std::vector<std::uint8_t> scratch;
    send(std::vector<std::uint8_t>(100000, 7));
    EXPECT_TRUE(plat::qt::dropWaiting(reader(), scratch));
    char c;
    // On this non-blocking socket -1 means nothing is waiting; 0 would mean that the other end had
    // closed.
    EXPECT_EQ(recv(reader(), &c, 1, 0), -1) << "nothing left";
    hangUp();
    EXPECT_FALSE(plat::qt::dropWaiting(reader(), scratch));
}

}  // namespace
