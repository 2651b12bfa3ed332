#include "machine/run_stats.h"

#include <algorithm>
#include <vector>

namespace {

// A chart has a line a state: more would be a blur.
constexpr int MOST_STATES = 256;

int states_kept = 0;
std::vector<std::int32_t> waiting;

std::int32_t narrow(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

bool run_stats_begin(int states) {
    waiting.clear();
    states_kept = states > 0 && states <= MOST_STATES ? states : 0;
    // Many frames' rows before a display takes them (the page's memory is fixed: 256 KB).
    if (states_kept > 0) waiting.reserve(std::size_t{1} << 16);
    return states_kept > 0;
}

void run_stats_add(std::int64_t cycle, std::int64_t changed, const std::int64_t* counts) {
    if (states_kept == 0) return;
    waiting.push_back(narrow(cycle));
    waiting.push_back(narrow(changed));
    for (int s = 0; s < states_kept; ++s) waiting.push_back(narrow(counts[s]));
}

int run_stats_states() { return states_kept; }

const std::int32_t* run_stats_waiting(std::size_t& rows) {
    rows = states_kept == 0 ? 0 : waiting.size() / static_cast<std::size_t>(states_kept + 2);
    return waiting.data();
}

void run_stats_taken() { waiting.clear(); }
