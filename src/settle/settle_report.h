// The settle report: the run's parameters, its outcome and how it ended, as
// a block of text or as one JSON object, and the short form for a title.
#pragma once

#include <cstdint>
#include <string>

#include "settle/settle_watch.h"

enum class RunEnding { not_begun, finished, esc, f10, quit_key, closed, signal, keys_ran_out, display_lost };

struct ReportFacts {
    bool parameters_known = false;
    int states = 0, cycles = 0, size = 0;
    int width = 0, height = 0;        // a board of any shape (explore mode): given, it stands for size
    std::int64_t last_cycle = 0;      // the last cycle whose grid stood complete
    Settling settling;                // found, or not within the limit
    std::int64_t limit = 0;           // the cycle the computing on stops at
    bool computing_stopped = false;   // a signal stopped it first, at cycle `limit`
    RunEnding ending = RunEnding::not_begun;
};

// The limit of computing on past the run.
constexpr std::int64_t SETTLE_LIMIT = 1000000;

std::string report_text(const ReportFacts& facts);
std::string report_json(const ReportFacts& facts);
// The outcome in a few words, for a title or a bar: "settled at cycle 889,
// period 16", "frozen at cycle 40", "never swept", "still changing at cycle
// 600, the last" (then what computing on found, if it ran); empty without cells.
std::string report_title(const ReportFacts& facts);
