// The block sweep against the cell-by-cell sweep of the original, with every
// kernel this processor can run: chosen cases, then random ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "testkit/headless_run.h"
#include "testkit/sweep_differential.h"

namespace {

// The name doubles as the test's name through the lambda at the end of the suite below, so it must
// be unique there and hold only letters, digits and underscores, or GoogleTest refuses it.
struct NamedScenario {
    const char* name;
    SweepScenario scenario;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of the type;
// without it a failing case would be shown as raw bytes.
void PrintTo(const NamedScenario& c, std::ostream* os) { *os << c.name; }

// Derives the highest start state from the number of states, so that the grid holds only what the
// rule can leave: -14 gives m = 14 and highest 13, and 0 gives m = 1 and highest 0. The negation
// is done in int, so -32768 becomes 32768 and highest 32767, which still fits 16 bits.
SweepScenario base(std::int16_t states, std::int16_t size, int cycles) {
    SweepScenario s;
    s.num_states = states;
    s.grid_size = size;
    s.cycles = cycles;
    const int m = states == 0 ? 1 : (states < 0 ? -states : states);
    s.highest = std::min(m - 1, 32767);
    return s;
}

// Lets a case be written as one expression inside the list of values. The change is a plain
// function pointer, so the lambdas passed here cannot capture anything.
SweepScenario with(SweepScenario s, void (*change)(SweepScenario&)) {
    change(s);
    return s;
}

// Both ends are included when the step lands on them, and a step of 0 would never end. From 3 to
// 80000 by 4093 gives 3, 4096, 8189 and so on up to 77770.
std::vector<std::uint64_t> every_look(std::uint64_t from, std::uint64_t to, std::uint64_t step) {
    std::vector<std::uint64_t> looks;
    for (std::uint64_t l = from; l <= to; l += step) looks.push_back(l);
    return looks;
}

class BlockSweepCases : public ::testing::TestWithParam<NamedScenario> {};

// The comparison returns a text that is empty when both sweeps agree; comparing it with "" makes
// the failure message show the difference itself.
TEST_P(BlockSweepCases, LeavesWhatTheCellByCellSweepLeaves) {
    const std::string d = compare_with_reference(GetParam().scenario);
    EXPECT_EQ(d, "");
}

// Key presses are placed by look number, counted from 1 on through all cycles, with one look
// before each cell. On a side of 90 a sweep takes 8100 looks, so 8100 + 45 is the 45th cell of the
// second sweep; on a side of 30, look 900 is the last cell of the first. Changing a grid's size
// therefore moves its presses to other cells.
INSTANTIATE_TEST_SUITE_P(
    Chosen, BlockSweepCases,
    ::testing::Values(
        NamedScenario{"eight_states_whole_grid", base(8, 200, 3)},
        NamedScenario{"one_cell", base(3, 1, 3)},
        // The grids differ only below the used square (and right of it): the
        // copy-back may not trade their storage, which would swap those cells.
        NamedScenario{"next_apart_only_below_the_square",
                      with(base(8, 20, 4), [](SweepScenario& s) { s.writes = {{0, 1, 5, 30, 3}, {0, 1, 0, 199, 5}}; })},
        NamedScenario{"next_apart_only_right_of_the_square",
                      with(base(8, 20, 4), [](SweepScenario& s) { s.writes = {{0, 1, 30, 5, 3}}; })},
        NamedScenario{"two_by_two", base(3, 2, 3)},
        NamedScenario{"one_state_every_cell_matches_four_times", base(1, 37, 2)},
        NamedScenario{"no_states_act_as_one", base(0, 20, 2)},
        NamedScenario{"two_states", base(2, 50, 3)},
        NamedScenario{"negative_states_act_as_magnitude", base(-14, 120, 3)},
        NamedScenario{"largest_byte_modulus", base(127, 64, 3)},
        NamedScenario{"first_16_bit_modulus", base(128, 64, 3)},
        NamedScenario{"large_modulus", base(1000, 45, 3)},
        NamedScenario{"colour_of_large_states_formed_without_overflow", with(base(32767, 30, 3), [](SweepScenario& s) { s.lowest = 32700; })},
        // 32767 goes on to 32768, the modulus, and so to 0.
        NamedScenario{"smallest_num_states", with(base(-32768, 30, 3), [](SweepScenario& s) { s.lowest = 32760; s.highest = 32767; })},
        NamedScenario{"states_the_rule_never_writes", with(base(8, 40, 2), [](SweepScenario& s) { s.lowest = -32768; s.highest = 32767; })},
        NamedScenario{"state_minus_one", with(base(5, 33, 2), [](SweepScenario& s) { s.lowest = -1; })},
        NamedScenario{"next_grid_apart_from_current", with(base(6, 70, 2), [](SweepScenario& s) { s.next_apart = true; })},
        NamedScenario{"size_below_one", base(8, -5, 2)},
        NamedScenario{"size_zero", base(8, 0, 2)},
        NamedScenario{"mode_16", with(base(8, 150, 2), [](SweepScenario& s) { s.mode16 = true; })},
        NamedScenario{"platform_at_every_look", with(base(4, 17, 2), [](SweepScenario& s) { s.service_looks = every_look(1, 600, 1); })},
        NamedScenario{"platform_every_few_looks_across_rows", with(base(8, 200, 2), [](SweepScenario& s) { s.service_looks = every_look(3, 80000, 4093); })},
        NamedScenario{"matrix_on_from_the_start", with(base(8, 60, 3), [](SweepScenario& s) { s.matrix_on = 1; s.matrix_cycle = 1; })},
        NamedScenario{"matrix_on_small_grid", with(base(5, 7, 3), [](SweepScenario& s) { s.matrix_on = 1; })},
        NamedScenario{"matrix_on_then_stopped_in_the_corner",
                      with(base(8, 100, 3), [](SweepScenario& s) { s.presses = {{5, KEY_F3}, {305, KEY_F4}, {10240, KEY_F3}}; })},
        NamedScenario{"help_and_other_keys", with(base(8, 100, 2), [](SweepScenario& s) {
                          s.presses = {{1, KEY_F1}, {777, 0x1E61}, {777, KEY_F2}, {9999, 0x3920}, {12000, KEY_F6}};
                      })},
        NamedScenario{"freeze_with_presses_during_it", with(base(8, 80, 2), [](SweepScenario& s) {
                          // F5 and F1 share look 4321, and F6 and F3 share look 4500, so keys
                          // arrive together as well as apart.
                          s.presses = {{4321, KEY_F5}, {4321, KEY_F1}, {4400, KEY_ESC}, {4500, KEY_F6}, {4500, KEY_F3}};
                      })},
        NamedScenario{"esc_mid_row", with(base(8, 90, 3), [](SweepScenario& s) { s.presses = {{8100 + 45, KEY_ESC}}; })},
        NamedScenario{"f10_at_the_last_cell", with(base(8, 30, 3), [](SweepScenario& s) { s.presses = {{900, KEY_F10}}; })},
        NamedScenario{"a_full_queue", with(base(8, 40, 2), [](SweepScenario& s) {
                          // All 20 come at the same look, the tenth cell of the second row on a
                          // side of 40, so they pile up instead of being taken one by one.
                          for (int i = 0; i < 20; ++i) s.presses.push_back({50, 0x1E61});
                      })},
        NamedScenario{"writes_by_hand_between_cycles", with(base(8, 50, 4), [](SweepScenario& s) {
                          // Each write gives the cycle, which of the two grids, two coordinates
                          // and the state. The coordinates 49, 49 are the last cell of the used
                          // square, 60 lies outside it, and -1 is a state below the rule's range.
                          s.writes = {{1, 0, 0, 0, 3}, {2, 1, 49, 49, 7}, {3, 0, 10, 20, -1}, {3, 0, 60, 0, 5}};
                      })},
        NamedScenario{"sweeps_without_a_copy_back", with(base(8, 60, 3), [](SweepScenario& s) { s.no_copy_back = 1; })},
        NamedScenario{"a_copy_back_twice", with(base(8, 60, 3), [](SweepScenario& s) {
                          s.copy_back_twice = 2;
                          s.matrix_on = 1;
                          s.matrix_cycle = 2;
                      })},
        NamedScenario{"a_write_by_hand_out_of_range", with(base(8, 50, 3), [](SweepScenario& s) { s.writes = {{1, 0, 25, 25, 900}}; })}),
    [](const ::testing::TestParamInfo<NamedScenario>& info) { return std::string(info.param.name); });

KeyCode random_key(std::mt19937& rng) {
    static constexpr KeyCode keys[] = {KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F3, KEY_F4, 0x1E61, 0x3920, KEY_ESC, KEY_F10};
    const int i = std::uniform_int_distribution<int>(0, 99)(rng);
    // Below 90 the remainder picks evenly among the first ten keys, so F3 and F4, listed twice,
    // come twice as often: 37 gives index 7, F4. From 90 on it picks index 10 or 11: 93 gives F10.
    // The two quitting keys must stay last, behind exactly ten others.
    return keys[i < 90 ? i % 10 : 10 + i % 2];  // quitting now and then
}

// Every pick advances the shared generator, so adding, removing or reordering one changes all the
// cases after it, not just this field.
SweepScenario random_scenario(std::mt19937& rng) {
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    // The values crowd around limits: 127 and 128 for the byte modulus, 10922 and 10923 where
    // three times the value passes 32767 (32766, then 32769), and both ends of the 16-bit range.
    // One draw in ten ignores the table and takes any 16-bit number.
    static constexpr std::int16_t states[] = {0,   1,   2,    3,     5,     8,     14,     16,     20,   100,  126, 127,
                                              128, 200, 255,  256,   1000,  10922, 10923,  32767,  -1,   -2,   -8,  -127,
                                              -128, -200, -32768, -32767, 7, 8, 9};
    SweepScenario s;
    s.num_states = pick(0, 9) == 0 ? static_cast<std::int16_t>(pick(-32768, 32767))
                                   : states[pick(0, static_cast<int>(std::size(states)) - 1)];
    const int kind = pick(0, 19);
    // One size in twenty is zero or less, seven in twenty are at most 20, where wrap-around and
    // row ends weigh most, and the rest go up to 200.
    s.grid_size = static_cast<std::int16_t>(kind == 0 ? pick(-3, 0) : kind < 8 ? pick(1, 20) : pick(1, 200));
    s.mode16 = pick(0, 1) == 1;
    s.matrix_on = static_cast<std::int16_t>(pick(0, 2) == 0);
    s.cycle_count = static_cast<std::int16_t>(pick(0, 3));
    // Half the time this is set to the number right after the starting count; an independent draw
    // from 0 to 5 would meet it only one time in six.
    s.matrix_cycle = static_cast<std::int16_t>(pick(0, 1) == 0 ? s.cycle_count + 1 : pick(0, 5));
    s.cycles = pick(1, 3);
    s.seed = static_cast<std::uint32_t>(rng());
    const int m = s.num_states == 0 ? 1 : std::abs(static_cast<int>(s.num_states));
    const int range = pick(0, 19);
    // One case in twenty draws start states from a wide range on both sides of 0, and one in
    // twenty lets in -1; the others keep to 0 up to m - 1.
    s.lowest = range == 0 ? pick(-32768, 0) : range == 1 ? -1 : 0;
    s.highest = range == 0 ? pick(0, 32767) : std::min(m - 1, 32767);
    s.next_apart = pick(0, 9) == 0;
    // An empty grid counts as side 1 here, because the coordinates below are drawn from 0 to n - 1
    // and a range ending at -1 is not allowed.
    const int n = std::max<int>(1, s.grid_size);
    // Slightly more than one look per cell over all cycles, so a press can also fall after the
    // last cell: side 20 and 2 cycles give 803.
    const int looks = n * n * s.cycles + 3;
    // A third of the cases have no presses. The looks are added as drawn, not in ascending order,
    // and two may be equal.
    for (int i = pick(0, 2) == 0 ? 0 : pick(1, 8); i > 0; --i)
        s.presses.push_back({static_cast<std::uint64_t>(pick(1, looks)), random_key(rng)});
    for (int i = pick(0, 1) == 0 ? 0 : pick(1, 30); i > 0; --i) s.service_looks.push_back(static_cast<std::uint64_t>(pick(1, looks)));
    // One case in five replaces the scattered looks just drawn with a regular series.
    if (pick(0, 4) == 0) s.service_looks = every_look(static_cast<std::uint64_t>(pick(1, 64)), static_cast<std::uint64_t>(looks), static_cast<std::uint64_t>(pick(1, 5000)));
    if (pick(0, 9) == 0) s.no_copy_back = static_cast<unsigned>(pick(1, 3));
    if (pick(0, 9) == 0) s.copy_back_twice = static_cast<unsigned>(pick(1, 3));
    // The braces fix the order of the draws from left to right. The state is normally one the rule
    // can hold, but one time in ten any 16-bit value.
    if (pick(0, 4) == 0)
        s.writes.push_back({pick(0, s.cycles - 1), pick(0, 1), pick(0, n - 1), pick(0, n - 1),
                            static_cast<std::int16_t>(pick(0, 9) == 0 ? pick(-32768, 32767) : pick(0, m - 1))});
    return s;
}

TEST(BlockSweepRandom, LeavesWhatTheCellByCellSweepLeaves) {
    // The fixed seed repeats the same cases on each run with the same standard library; another
    // library may turn the same numbers into other picks. To get case i alone, the cases before it
    // must still be drawn.
    std::mt19937 rng(20261224);
    for (int i = 0; i < 400; ++i) {
        const SweepScenario s = random_scenario(rng);
        const std::string d = compare_with_reference(s);
        ASSERT_EQ(d, "") << "random case " << i;
    }
}

// Which kernels this build and processor check, said in the output; on a
// processor with AVX2 its kernel is among them and is the one the sweep takes.
TEST(BlockKernels, EveryUsableOneIsCheckedAndTheFastestIsTheLast) {
    std::vector<std::string> names;
    // The list ends with a null pointer, so its length differs with the processor.
    for (int k = 0; usable_block_kernels()[k] != nullptr; ++k) names.emplace_back(usable_block_kernels()[k]->name);
    ASSERT_FALSE(names.empty());
    std::string said;
    for (const auto& n : names) said += " " + n;
    std::printf("block kernels checked:%s; the sweep's: %s\n", said.c_str(), block_kernel().name);
    EXPECT_EQ(names.front(), "portable");
    EXPECT_EQ(std::string(fastest_block_kernel().name), names.back());
    // This holds only while no other test leaves its own kernel selected.
    EXPECT_EQ(std::string(block_kernel().name), names.back());
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        EXPECT_EQ(names.back(), "avx2") << said;
    }
#endif
}

// The whole program runs the kernel chosen, not another: a kernel that counts
// its calls and passes them to the portable one, and the same screen.
int counted_runs = 0;
// A kernel holds plain function pointers, so this can carry no state of its own and the count has
// to live outside it.
BlockTally counted_run(const BlockField& field, int x, int y, int count) {
    ++counted_runs;
    return usable_block_kernels()[0]->run(field, x, y, count);
}

TEST(BlockKernels, TheProgramRunsTheKernelChosen) {
    const BlockKernel& portable = *usable_block_kernels()[0];
    // Only the run function is replaced; the other two are the portable kernel's own, so all three
    // belong together.
    const BlockKernel counting{"counting", counted_run, portable.take_states, portable.copy_rows};
    const HeadlessRun fastest = run_headless({"8", "4", "120"});
    // Reset after the first run, so that the count comes from the second run alone.
    counted_runs = 0;
    use_block_kernel(counting);
    const HeadlessRun counted = run_headless({"8", "4", "120"});
    // Puts the fastest kernel back, since the choice outlives this test and others in the process
    // expect it.
    use_block_kernel(fastest_block_kernel());
    EXPECT_GT(counted_runs, 0) << "the kernel chosen never ran";
    EXPECT_EQ(counted.status, 0);
    EXPECT_TRUE(counted.screen.pixels == fastest.screen.pixels) << "another screen";
}

// The kernel takes states from -1 to modulus - 1 only: the modulus itself (or
// -2) sends the sweep back cell by cell, in every kernel.
TEST(BlockKernels, TakeOnlyStatesBelowTheModulus) {
    static std::int16_t grid[StateGrid::SIZE];
    static std::int16_t copy[StateGrid::SIZE];
    // The byte copy as the sweep lends it: from the grid's first cell, with
    // room for each row's wrap-around neighbour before it.
    static std::uint8_t byte_copy[StateGrid::SIZE];
    std::uint8_t* const bytes = byte_copy + StateGrid::FIRST;
    for (int k = 0; usable_block_kernels()[k] != nullptr; ++k) {
        const BlockKernel& kernel = *usable_block_kernels()[k];
        // The moduli lie on both sides of the byte limit, and 32768 is the largest that the
        // magnitude of a 16-bit number of states can give.
        for (const int modulus : {2, 8, 127, 128, 1000, 32768}) {
            struct Case {
                int value;
                bool taken;
            };
            const Case cases[] = {{-2, false}, {-1, true}, {0, true}, {modulus - 1, true}, {modulus, false}};
            for (const Case& c : cases) {
                // With modulus 32768 the modulus itself does not fit a 16-bit cell and would be
                // stored as -32768, another case altogether.
                if (c.value > 32767 || c.value < -32768) continue;
                // A side of 17 is no multiple of 8 or 16, so a kernel that works in such steps has
                // a remainder to deal with.
                for (const int n : {1, 17, 200}) {
                    std::fill(std::begin(grid), std::end(grid), std::int16_t{0});
                    // All other cells are 0, which is accepted, so only a kernel that checks right
                    // to the end of the last row can give the expected answer.
                    grid[(n - 1) * StateGrid::STRIDE + (n - 1)] = static_cast<std::int16_t>(c.value);  // the last cell
                    // Above the byte limit there is no byte copy to lend, and the kernel gets a
                    // null pointer instead.
                    std::uint8_t* b = modulus <= BYTE_MODULUS_MAX ? bytes : nullptr;
                    EXPECT_EQ(kernel.take_states(grid, b, n, modulus), c.taken)
                        << kernel.name << ": state " << c.value << ", modulus " << modulus << ", " << n << " x " << n;
                    // The copying function must give the same verdict as the check alone; the
                    // copied cells themselves are not compared here.
                    EXPECT_EQ(kernel.copy_rows(grid, copy, b, n, modulus), c.taken)
                        << kernel.name << " copy: state " << c.value << ", modulus " << modulus << ", " << n << " x " << n;
                }
            }
        }
    }
}

}  // namespace
