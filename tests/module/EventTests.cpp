// OnEvents: bit 0x400 stores the event parameter, bit 0x40 then sends it to the
// host window as message 0x802, synchronously.

#include "HostWindow.h"
#include "LumvaneModule.h"

#include <doctest.h>

#include <ios>
#include <string>
#include <vector>

using testing::LumvaneModule;

namespace {

struct Event {
    UINT bits;
    LPARAM parameter;
    std::vector<WPARAM> sent;  // every 0x802 the host has received by the time this call returns
};

struct Case {
    std::string what;
    std::vector<Event> events;
};

}  // namespace

TEST_CASE("OnEvents stores on bit 0x400 and sends the stored value as 0x802 on bit 0x40") {
    const Case cases[] = {
        {"both bits: store, then send what was just stored", {{0x440, 7, {7}}}},
        {"send before any store carries 0", {{0x40, 5, {0}}}},
        {"store alone sends nothing; a later send carries it", {{0x400, 9, {}}, {0x40, 0, {9}}}},
        {"a later store replaces the value; a send's own parameter is not stored",
         {{0x400, 1, {}}, {0x400, 2, {}}, {0x40, 99, {2}}, {0x40, 0, {2, 2}}}},
        {"every other bit is ignored", {{~0x440u, 5, {}}, {0x40, 0, {0}}}},
        {"other bits beside 0x440 change nothing", {{0xFFFFFFFF, 3, {3}}}},
        {"no bits at all", {{0, 8, {}}, {0x40, 0, {0}}}},
        {"the whole pointer-sized value passes unchanged", {{0x440, -1, {static_cast<WPARAM>(-1)}}}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        LumvaneModule module;  // fresh: nothing stored yet
        testing::HostWindow host;
        for (size_t i = 0; i < c.events.size(); ++i) {
            const Event& event = c.events[i];
            CAPTURE(i);
            module.OnEvents(host.Handle(), event.bits, event.parameter);

            const auto& received = host.Received();
            REQUIRE_MESSAGE(received.size() == event.sent.size(),
                            "expected " << event.sent.size() << " messages, got " << received.size());
            for (size_t m = 0; m < received.size(); ++m) {
                CHECK_MESSAGE(received[m].message == 0x802u,
                              "expected message 0x802, got 0x" << std::hex << received[m].message);
                CHECK_MESSAGE(received[m].wParam == event.sent[m],
                              "expected WPARAM " << event.sent[m] << ", got " << received[m].wParam);
                CHECK_MESSAGE(received[m].lParam == 0, "expected LPARAM 0, got " << received[m].lParam);
            }
        }
    }
}
