// The run's statistics a cycle for what stands around the program's screen
// (the page's chart), never on the screen itself: the settle writer adds a
// row each cycle once asked, a display takes the rows that came since it
// last took them.
#pragma once

#include <cstddef>
#include <cstdint>

// Rows of a run with this many states begin; none are kept before (or for
// more states than a chart can show: then it returns false and keeps none).
bool run_stats_begin(int states);
// One cycle's row: its number, the cells that changed, the count of each state.
void run_stats_add(std::int64_t cycle, std::int64_t changed, const std::int64_t* counts);
// The states of the run's rows; 0 when none are kept.
int run_stats_states();
// The rows added since the last take, states + 2 numbers each (cycle,
// changed, then the counts), valid until the next add or take.
const std::int32_t* run_stats_waiting(std::size_t& rows);
void run_stats_taken();
