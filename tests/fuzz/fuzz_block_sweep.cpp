// The block sweep against the cell-by-cell sweep of the original
// (testkit/sweep_differential.h) on scenarios read from the bytes: the
// parameters, the grids' states, key presses at any look, further looks at
// which the platform runs, writes by hand between cycles. Every kernel this
// processor can run must leave exactly what the reference leaves.
#include <cstdint>

#include "fuzz_support.h"
#include "testkit/sweep_differential.h"

namespace {

// The bytes read in order; zeros once they run out.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t word() {
        const std::uint8_t high = byte();
        return static_cast<std::uint16_t>(high << 8 | byte());
    }
    std::uint32_t quad() {
        const std::uint16_t high = word();
        return static_cast<std::uint32_t>(high) << 16 | word();
    }
    // A number in [low, high].
    int within(int low, int high) { return low + static_cast<int>(word() % static_cast<unsigned>(high - low + 1)); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

constexpr KeyCode KEYS[] = {KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_ESC, KEY_F10, 0x1E61, 0x3920, 0x1C0D};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    SweepScenario s;
    s.num_states = static_cast<std::int16_t>(in.word());
    if (const std::uint8_t small = in.byte(); small < 200) s.num_states = static_cast<std::int16_t>(small % 40 - 8);
    s.grid_size = static_cast<std::int16_t>(in.within(-2, 200));
    const std::uint8_t flags = in.byte();
    s.mode16 = (flags & 1) != 0;
    s.next_apart = (flags & 2) != 0;
    s.matrix_on = static_cast<std::int16_t>((flags >> 2) & 1);
    s.cycle_count = static_cast<std::int16_t>((flags >> 3) & 3);
    s.matrix_cycle = static_cast<std::int16_t>((flags & 0x20) != 0 ? s.cycle_count + 1 : (flags >> 6));
    s.cycles = in.within(1, 3);
    const std::uint8_t copies = in.byte();
    s.no_copy_back = copies % 8 == 0 ? 1u : 0u;
    s.copy_back_twice = copies % 8 == 1 ? 2u : 0u;
    s.seed = in.quad();
    const int m = s.num_states == 0 ? 1 : (s.num_states < 0 ? -s.num_states : s.num_states);
    switch (in.byte() % 8) {
        case 0:  // any 16-bit states
            s.lowest = -32768;
            s.highest = 32767;
            break;
        case 1:  // the states of the rule and -1
            s.lowest = -1;
            s.highest = m < 32768 ? m - 1 : 32767;
            break;
        default:
            s.highest = m < 32768 ? m - 1 : 32767;
            break;
    }
    const int n = s.grid_size > 0 ? s.grid_size : 1;
    const int looks = n * n * s.cycles + 3;
    for (int k = in.byte() % 9; k > 0; --k)
        s.presses.push_back({static_cast<std::uint64_t>(in.within(1, looks)), KEYS[in.byte() % std::size(KEYS)]});
    for (int k = in.byte() % 17; k > 0; --k) s.service_looks.push_back(static_cast<std::uint64_t>(in.within(1, looks)));
    for (int k = in.byte() % 3; k > 0; --k) {
        HandWrite w{};
        w.cycle = in.within(0, s.cycles - 1);
        w.grid = in.byte() & 1;
        w.x = in.within(0, n - 1);
        w.y = in.within(0, n - 1);
        w.value = static_cast<std::int16_t>(in.word());
        s.writes.push_back(w);
    }
    const std::string d = compare_with_reference(s);
    FUZZ_CHECK(d.empty(), "%s", d.c_str());
    return 0;
}
