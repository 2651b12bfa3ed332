// The look gate: clients are called exactly at the looks they ask for, the
// service look is always the least of the asks, and the key script and
// key_waiting keep it so.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testkit/fresh_platform.h"
#include "platform/console.h"
#include "machine/look_gate.h"

namespace {

// A client that notes the looks it is called at and asks for the next look of its plan.
struct PlannedClient {
    std::vector<std::uint64_t> plan;  // the looks it asks for, one after the other
    std::vector<std::uint64_t> called;
    std::size_t next = 0;
    int id = -1;

    void join(bool every_key_waiting = false) {
        id = look_gate_join([](void* self) { static_cast<PlannedClient*>(self)->call(); }, this, every_key_waiting);
        ask_next();
    }
    void ask_next() {
        if (next < plan.size()) look_gate_ask(id, plan[next++]);
    }
    void call() {
        called.push_back(look_count);
        ask_next();
    }
};

}  // namespace

TEST(LookGate, CallsEachClientExactlyAtTheLooksItAsksFor) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::uint64_t>> plans;
    };
    const Case cases[] = {
        {"one_client", {{1, 2, 5, 64}}},
        {"interleaved", {{3, 10, 11}, {4, 10, 40}, {2, 9, 12}}},
        {"same_looks", {{7, 7 + 64}, {7, 71}}},
        // An ask for a look already past means the next look.
        {"asks_behind", {{5, 1, 1}}},
        {"never_asks", {{}, {6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshPlatform platform;  // the headless display with no script asks for nothing
        std::vector<PlannedClient> clients(c.plans.size());
        for (std::size_t i = 0; i < clients.size(); ++i) {
            clients[i].plan = c.plans[i];
            clients[i].join();
        }
        for (int look = 1; look <= 100; ++look) {
            // Each client's ask since its last call: the next look of its plan.
            std::uint64_t least = LOOK_NEVER;
            for (const auto& client : clients)
                if (client.called.size() < client.plan.size()) least = std::min(least, client.plan[client.called.size()]);
            ASSERT_EQ(service_look, least) << "before look " << look;
            poll_key();
        }
        for (std::size_t i = 0; i < clients.size(); ++i) {
            std::vector<std::uint64_t> expected;
            std::uint64_t last = 0;
            for (const std::uint64_t ask : c.plans[i]) {
                last = std::max(ask, last + 1);
                if (last <= 100) expected.push_back(last);
            }
            EXPECT_EQ(clients[i].called, expected) << "client " << i;
        }
    }
}

TEST(LookGate, KeyWaitingCallsTheDisplaysClientsAtEveryCall) {
    FreshPlatform platform;
    PlannedClient display_like, exact;
    display_like.plan = {1000};
    exact.plan = {3, 1000};
    display_like.join(true);
    exact.join();
    for (int i = 0; i < 4; ++i) key_waiting();
    EXPECT_EQ(display_like.called, (std::vector<std::uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(exact.called, (std::vector<std::uint64_t>{3}));
    EXPECT_EQ(service_look, 1000u) << "an ask that is not due stays";
}

// A blocking read with the queue empty takes the next scripted press at once;
// the script then asks for the look of the press after it, and nothing earlier.
TEST(LookGate, TheKeyScriptAsksForItsNextPressAfterABlockingRead) {
    FreshPlatform platform(Adapter::vga, {{5, KEY_F1}, {9, KEY_F2}, {20, KEY_F3}});
    EXPECT_EQ(service_look, 5u);
    EXPECT_EQ(read_key_code(), KEY_F1);
    EXPECT_EQ(service_look, 9u);
    for (int look = 1; look < 9; ++look) EXPECT_EQ(poll_key(), 0) << "look " << look;
    EXPECT_EQ(poll_key(), KEY_F2) << "look 9";
    EXPECT_EQ(read_key_code(), KEY_F2);
    EXPECT_EQ(service_look, 20u);
    EXPECT_EQ(read_key_code(), KEY_F3) << "the next press at once, whatever its look";
    EXPECT_EQ(service_look, LOOK_NEVER);
    EXPECT_EQ(look_count, 9u) << "blocking reads are no looks";
}
