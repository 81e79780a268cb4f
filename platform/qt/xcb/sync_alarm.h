// The X server's own clock, the SYNC extension's SERVERTIME counter (in
// milliseconds), and an alarm on it that sends the client an event every
// so many milliseconds. Each event wakes the client when it is due, and
// whatever the server keeps back until it next sends anything (a
// recording's data) leaves with it.
#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace plat::qt {

// The SERVERTIME counter of `c`'s server (a round trip or two), or nothing
// where the server has no SYNC extension or no such counter.
std::optional<std::uint32_t> serverTimeCounter(xcb_connection_t* c);

// Starts an alarm on `counter` that sends `c` an AlarmNotify event every
// `ms` milliseconds, the first `ms` milliseconds from when the server
// takes the request, on the same grid however late the client reads them.
// The alarm's id. Not flushed.
std::uint32_t startTicking(xcb_connection_t* c, std::uint32_t counter, std::uint32_t ms);
// Ends that alarm; no event of it comes that the server did not send
// already. Not flushed.
void stopTicking(xcb_connection_t* c, std::uint32_t alarm);

// The part of a ListSystemCounters reply after its 32-byte head: the id of
// the counter called `name`. Each counter is its id (4 bytes), resolution
// (8), name's length (2) and name, padded to 4 bytes; the library's
// iterator takes the fixed part for 16 bytes and reads every name two
// bytes off, so the list is read here.
std::optional<std::uint32_t> findSystemCounter(const std::uint8_t* list, std::size_t length, std::uint32_t count,
                                               const char* name);

}  // namespace plat::qt
