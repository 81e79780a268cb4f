// The Wayland feed's channels without a compositor: the KWin script's
// sealed reports, and the socket the GNOME Shell extension writes to.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>

#include "qt/pointer/pointer_feed.h"
#include "qt/wayland/feed_socket.h"
#include "qt/wayland/sealed_reports.h"

using plat::qt::SealKey;

TEST(SealedReports, OpenWhatWasSealedAndNothingElse) {
    const SealKey key = plat::qt::newSealKey();
    struct Case {
        std::uint32_t n;
        std::array<std::int32_t, 5> values;
    };
    const Case cases[] = {
        {1, {0, 0, 1280, 800, -1}},
        {2, {1279, 799, 1280, 800, -1}},
        {77, {-20, 3000, 2560, 1600, 0x100}},
        {0xfffffff0u, {640, 400, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        plat::qt::SealedReport sealed = plat::qt::sealReport(key, c.n, c.values);
        EXPECT_EQ(plat::qt::openReport(key, c.n, sealed), c.values) << "report " << c.n;
        // What a watcher sees is not the values.
        for (int i = 0; i < 5; ++i) EXPECT_NE(static_cast<std::int32_t>(sealed[i]), c.values[i]) << i;
        // The same values under the next number look different.
        EXPECT_NE(plat::qt::sealReport(key, c.n + 1, c.values), sealed);
        // Another key, another number, a changed mark: refused.
        EXPECT_FALSE(plat::qt::openReport(plat::qt::newSealKey(), c.n, sealed));
        EXPECT_FALSE(plat::qt::openReport(key, c.n + 1, sealed));
        plat::qt::SealedReport marked = sealed;
        marked[5] ^= 1;
        EXPECT_FALSE(plat::qt::openReport(key, c.n, marked));
    }
}

namespace {
int argc = 1;
char name[] = "wayland_feed_test";
char* argv[] = {name, nullptr};

// Runs Qt's event loop until `done` or two seconds have passed.
template <typename F> bool runUntil(F done) {
    QDeadlineTimer deadline(2000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}
}  // namespace

TEST(FeedSocket, TakesTheLastRecordAndTellsOfTheHangUp) {
    QCoreApplication app(argc, argv);
    plat::qt::PointerFeed feed([] { return plat::Size{2560, 1600}; }, {});
    bool hungUp = false;
    std::string error;
    auto socket = plat::qt::FeedSocket::open(feed, [&] { hungUp = true; }, error);
    ASSERT_TRUE(socket) << error;
    // The far end as the extension has it once handed over.
    int far = ::dup(socket->farEnd());
    socket->farEndHanded();
    EXPECT_EQ(socket->farEnd(), -1);
    const std::int32_t records[][5] = {{10, 20, 1280, 800, 0}, {11, 21, 1280, 800, 0}, {640, 400, 1280, 800, 0x100}};
    for (const auto& r : records) ASSERT_EQ(::send(far, r, sizeof r, 0), static_cast<ssize_t>(sizeof r));
    // Not a record: dropped.
    ASSERT_EQ(::send(far, "x", 1, 0), 1);
    ASSERT_TRUE(runUntil([&] { return feed.hasNews() && feed.position() == plat::Point{1280, 800}; }))
        << feed.position().x << "," << feed.position().y;
    EXPECT_EQ(feed.buttons(), std::optional<std::uint16_t>(0x100));
    EXPECT_FALSE(hungUp);
    ::close(far);
    EXPECT_TRUE(runUntil([&] { return hungUp; })) << "the closed end was not noticed";
}
