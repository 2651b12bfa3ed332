/*
 * Turns a ReportFacts into a text block, a JSON object or a short title, without changing it or
 * keeping anything between calls. The small predicates at the top sort a run into no parameters,
 * no cells, start pattern alone, settled in the run, or still changing, and the three public
 * functions branch on them. The words for the outcome and for the ending come in pairs, one helper
 * for text and one for JSON, so a new kind needs an entry in both. When the run itself did not
 * settle, the result of computing on is added from the same facts.
 */
#include "settle/settle_report.h"

namespace {

std::string num(std::int64_t v) { return std::to_string(v); }

// One nonzero side is enough to count as a board, so 0x5 is reported as a board without cells and
// does not fall back to size.
bool board(const ReportFacts& f) { return f.width != 0 || f.height != 0; }
bool no_cells(const ReportFacts& f) { return board(f) ? f.width <= 0 || f.height <= 0 : f.size <= 0; }
std::string size_words(const ReportFacts& f) {
    return board(f) ? "board " + num(f.width) + "x" + num(f.height) : "size " + num(f.size);
}
std::string size_json(const ReportFacts& f) {
    return board(f) ? "\"width\":" + num(f.width) + ",\"height\":" + num(f.height) : "\"size\":" + num(f.size);
}
// Also true for unknown parameters and for no cells, so callers that word those cases differently
// must test them first. The last term catches a run of one cycle, which shows the start pattern
// and applies the rule to nothing.
bool never_swept(const ReportFacts& f) { return !f.parameters_known || no_cells(f) || f.cycles <= 1; }
// Settled within the cycles the run showed.
bool settled_in_run(const ReportFacts& f) { return f.settling.found && f.settling.settle <= f.last_cycle; }

std::string settled_words(const Settling& s) {
    if (s.period == 1) return "frozen at cycle " + num(s.settle);
    return "settled at cycle " + num(s.settle) + " into period " + num(s.period);
}

std::string ending_words(RunEnding e) {
    switch (e) {
        case RunEnding::not_begun: return "before the run began";
        case RunEnding::finished: return "finished";
        case RunEnding::esc: return "Esc";
        case RunEnding::f10: return "F10";
        case RunEnding::quit_key: return "quit";
        case RunEnding::closed: return "closed";
        case RunEnding::signal: return "a signal";
        case RunEnding::keys_ran_out: return "its key presses ran out in a freeze";
        case RunEnding::display_lost: return "the display went away";
    }
    // Reached for a value outside the enumerators alone. The switch has no default, so a compiler
    // can warn when a new ending lacks its words.
    return "";
}

// Shorter fixed words than the text report for four of the endings. They go into the JSON
// unescaped, so they must hold no quote or backslash.
std::string ending_json(RunEnding e) {
    switch (e) {
        case RunEnding::not_begun: return "not begun";
        case RunEnding::finished: return "finished";
        case RunEnding::esc: return "Esc";
        case RunEnding::f10: return "F10";
        case RunEnding::quit_key: return "quit";
        case RunEnding::closed: return "closed";
        case RunEnding::signal: return "signal";
        case RunEnding::keys_ran_out: return "keys ran out";
        case RunEnding::display_lost: return "display lost";
    }
    return "";
}

// What computing on past the run found.
std::string computed_words(const ReportFacts& f) {
    if (f.settling.found) return settled_words(f.settling);
    // The limit field has two meanings here: the cycle a signal stopped at, or the full limit when
    // nothing stopped the computing.
    if (f.computing_stopped) return "still changing at cycle " + num(f.limit) + ", where a signal stopped the computing";
    return "still changing at cycle " + num(f.limit) + ", the limit of the computing";
}

// Yields a whole nested object for the "computed" key. The key beside "still changing" tells the
// two stops apart: "stopped_at" after a signal, "limit" otherwise.
std::string computed_json(const ReportFacts& f) {
    if (f.settling.found)
        return std::string("{\"outcome\":\"") + (f.settling.period == 1 ? "frozen" : "settled") +
               "\",\"settle_cycle\":" + num(f.settling.settle) + ",\"period\":" + num(f.settling.period) + "}";
    if (f.computing_stopped) return "{\"outcome\":\"still changing\",\"stopped_at\":" + num(f.limit) + "}";
    return "{\"outcome\":\"still changing\",\"limit\":" + num(f.limit) + "}";
}

}  // namespace

std::string report_text(const ReportFacts& f) {
    std::string out = "Vorlix settle report: ";
    if (f.parameters_known)
        out += num(f.states) + (f.states == 1 ? " state, " : " states, ") + num(f.cycles) +
               (f.cycles == 1 ? " cycle, " : " cycles, ") + size_words(f) + "\n";
    else
        out += "no parameters were read\n";
    // The order of these tests matters: never_swept is true for the first two cases as well, and
    // settled_in_run can be true for a one-cycle run whose start pattern is already frozen.
    if (!f.parameters_known) {
        out += "Outcome: never swept\n";
    } else if (no_cells(f)) {
        out += "Outcome: never swept: " + size_words(f) + " holds no cells\n";
    } else if (never_swept(f)) {
        out += "Outcome: never swept: " + num(f.cycles) + (f.cycles == 1 ? " cycle is" : " cycles are") +
               " the start pattern alone\n";
        out += "Computed on without drawing: " + computed_words(f) + "\n";
    } else if (settled_in_run(f)) {
        out += "Outcome: " + settled_words(f.settling) + "\n";
    } else {
        out += "Outcome: still changing at cycle " + num(f.last_cycle) + ", the last\n";
        out += "Computed on without drawing: " + computed_words(f) + "\n";
    }
    out += "Ended: " + ending_words(f.ending) + "\n";
    return out;
}

std::string report_json(const ReportFacts& f) {
    std::string out = "{";
    // Without parameters the keys are still present as null, with "size" standing in even where a
    // board would have given width and height.
    if (f.parameters_known)
        out += "\"states\":" + num(f.states) + ",\"cycles\":" + num(f.cycles) + "," + size_json(f) + ",";
    else
        out += "\"states\":null,\"cycles\":null,\"size\":null,";
    if (!f.parameters_known) {
        out += "\"outcome\":\"never swept\",\"reason\":\"no parameters\"";
    } else if (no_cells(f)) {
        out += "\"outcome\":\"never swept\",\"reason\":\"no cells\"";
    } else if (never_swept(f)) {
        out += "\"outcome\":\"never swept\",\"reason\":\"start pattern alone\",\"computed\":" + computed_json(f);
    } else if (settled_in_run(f)) {
        out += std::string("\"outcome\":\"") + (f.settling.period == 1 ? "frozen" : "settled") +
               "\",\"settle_cycle\":" + num(f.settling.settle) + ",\"period\":" + num(f.settling.period);
    } else {
        out += "\"outcome\":\"still changing\",\"computed\":" + computed_json(f);
    }
    // Left out where no sweep could have cells; a one-cycle run still gets it.
    if (f.parameters_known && !no_cells(f)) out += ",\"last_cycle\":" + num(f.last_cycle);
    out += ",\"ended\":\"" + ending_json(f.ending) + "\"}\n";
    return out;
}

std::string report_title(const ReportFacts& f) {
    if (!f.parameters_known || no_cells(f)) return "";
    auto brief = [](const Settling& s) {
        if (s.period == 1) return "frozen at cycle " + num(s.settle);
        return "settled at cycle " + num(s.settle) + ", period " + num(s.period);
    };
    // The second test keeps a one-cycle run from being titled as settled: with settle 1 and
    // last_cycle 1 settled_in_run alone would be true.
    if (settled_in_run(f) && !never_swept(f)) return brief(f.settling);
    const std::string now = never_swept(f) ? "never swept" : "still changing at cycle " + num(f.last_cycle) + ", the last";
    // Reached with a repeat found when it begins after the last cycle, or when the run never
    // swept. Settle 700 and period 4 after 600 cycles give "still changing at cycle 600, the last;
    // run on, settled at cycle 700, period 4".
    if (f.settling.found) return now + "; run on, " + brief(f.settling);
    return now;
}
