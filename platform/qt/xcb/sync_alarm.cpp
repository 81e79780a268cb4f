#include "qt/xcb/sync_alarm.h"

#include <xcb/sync.h>

#include <cstring>

#include "qt/xcb/reply.h"

namespace plat::qt {

std::optional<std::uint32_t> findSystemCounter(const std::uint8_t* list, std::size_t length, std::uint32_t count,
                                               const char* name) {
    constexpr std::size_t kFixed = 14;
    const std::size_t wanted = std::strlen(name);
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < count && at + kFixed <= length; ++i) {
        std::uint16_t nameLength;
        std::memcpy(&nameLength, list + at + 12, 2);
        if (at + kFixed + nameLength > length) break;
        if (nameLength == wanted && std::memcmp(list + at + kFixed, name, wanted) == 0) {
            std::uint32_t id;
            std::memcpy(&id, list + at, 4);
            return id;
        }
        at += (kFixed + nameLength + 3) & ~std::size_t{3};
    }
    return std::nullopt;
}

std::optional<std::uint32_t> serverTimeCounter(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* sync = xcb_get_extension_data(c, &xcb_sync_id);
    if (!sync || !sync->present) return std::nullopt;
    auto version = ownReply(xcb_sync_initialize_reply(c, xcb_sync_initialize(c, 3, 1), nullptr));
    if (!version) return std::nullopt;
    auto counters = ownReply(xcb_sync_list_system_counters_reply(c, xcb_sync_list_system_counters(c), nullptr));
    if (!counters) return std::nullopt;
    const auto* list = reinterpret_cast<const std::uint8_t*>(counters.get()) + 32;
    return findSystemCounter(list, 4 * static_cast<std::size_t>(counters->length), counters->counters_len, "SERVERTIME");
}

std::uint32_t startTicking(xcb_connection_t* c, std::uint32_t counter, std::uint32_t ms) {
    const xcb_sync_alarm_t alarm = xcb_generate_id(c);
    xcb_sync_create_alarm_value_list_t v;
    std::memset(&v, 0, sizeof v);
    v.counter = counter;
    v.valueType = XCB_SYNC_VALUETYPE_RELATIVE;
    v.value.lo = ms;
    v.testType = XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON;
    v.delta.lo = ms;
    v.events = 1;
    xcb_sync_create_alarm_aux(c, alarm,
                              XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE | XCB_SYNC_CA_TEST_TYPE |
                                  XCB_SYNC_CA_DELTA | XCB_SYNC_CA_EVENTS,
                              &v);
    return alarm;
}

void stopTicking(xcb_connection_t* c, std::uint32_t alarm) {
    // No events first: destroying an alarm tells those who take its events.
    xcb_sync_change_alarm_value_list_t v;
    std::memset(&v, 0, sizeof v);
    v.events = 0;
    xcb_sync_change_alarm_aux(c, alarm, XCB_SYNC_CA_EVENTS, &v);
    xcb_sync_destroy_alarm(c, alarm);
}

}  // namespace plat::qt
