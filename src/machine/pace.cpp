#include "machine/pace.h"

#include <algorithm>

#include "display/display.h"
#include "machine/look_gate.h"
#include "machine/run_settings.h"

namespace {

constexpr auto PAUSE = std::chrono::milliseconds(100);
// --calm: a pass every 340 ms at the least is 3 in any second, the common
// limit for flashes that can set off a seizure.
constexpr auto CALM_PAUSE = std::chrono::milliseconds(340);
// How often the sweep is checked against its schedule, per cycle: about every
// 4 ms of its slot, a quarter of a frame, so that the picture moves smoothly
// while each wake-up still has work to do.
constexpr long long MS_PER_CHECK = 4;
constexpr int CHECKS_MIN = 2;
constexpr int CHECKS_MAX = 1024;

int speed = 0;
bool waiting_for_slot = false;
int client = -1;
Clock::duration slot{};
Clock::time_point slot_start{};
bool slot_started = false;
std::uint64_t cycle_first_look = 0;
std::uint64_t cycle_cells = 0;
std::uint64_t check_stride = 1;

// At a check look: holds the sweep back until its share of the slot is due.
void check(void* /*context*/) {
    const std::uint64_t done = look_count - cycle_first_look;
    if (done >= cycle_cells) return;  // the sweep is over; the next cycle asks again
    look_gate_ask(client, look_count + check_stride);
    const auto due = slot_start + slot * static_cast<long long>(done) / static_cast<long long>(cycle_cells);
    if (display->now() < due) display->sleep_until(due);
}

}  // namespace

void pace_start(int cycles_per_second) {
    speed = cycles_per_second;
    slot = speed > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / speed : Clock::duration{};
    slot_started = false;
    waiting_for_slot = false;
    client = speed > 0 ? look_gate_join(check, nullptr) : -1;
}

void pace_begin_cycle(int cells) {
    if (speed <= 0 || display == nullptr) return;
    const auto now = display->now();
    if (!slot_started) {
        slot_start = now;
        slot_started = true;
    } else {
        slot_start += slot;
        if (now > slot_start + slot) slot_start = now;  // fell behind: don't try to catch up
        else if (now < slot_start) {
            waiting_for_slot = true;
            display->sleep_until(slot_start);
            waiting_for_slot = false;
        }
    }
    cycle_first_look = look_count;
    cycle_cells = cells > 0 ? static_cast<std::uint64_t>(cells) : 0;
    if (cycle_cells == 0) {
        look_gate_ask(client, LOOK_NEVER);
        return;
    }
    const auto slot_ms = std::chrono::duration_cast<std::chrono::milliseconds>(slot).count();
    const auto checks = static_cast<std::uint64_t>(std::clamp<long long>(slot_ms / MS_PER_CHECK, CHECKS_MIN, CHECKS_MAX));
    check_stride = std::max<std::uint64_t>(1, cycle_cells / checks);
    look_gate_ask(client, cycle_first_look + check_stride);
}

void pace_pause() {
    if (display == nullptr || !display->shows_the_run()) return;
    display->sleep_until(display->now() + (machine_settings.calm ? CALM_PAUSE : PAUSE));
}

bool pace_waiting_for_slot() { return waiting_for_slot; }
