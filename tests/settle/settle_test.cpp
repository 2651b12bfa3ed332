// When a run settles: the report against a plain loop of the rule run to a
// repeat, the watch and the statistics on plain boards of any shape, the
// statistics file of a run, the loop GIF read back, and the outcome line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "machine/capture.h"
#include "machine/cycle_cells.h"
#include "machine/run_outcome.h"
#include "machine/screen.h"
#include "settle/cycle_stats.h"
#include "settle/settle_report.h"
#include "settle/settle_watch.h"
#include "settle/settle_writer.h"
#include "testkit/gif_reader.h"
#include "testkit/headless_run.h"
#include "testkit/subprocess.h"

namespace {

using Grid = std::vector<std::int16_t>;

// The rule, plainly: on a width x height torus, a cell takes the next state
// when one of its four side neighbours holds it.
Grid plain_step(const Grid& g, int width, int height, int modulus) {
    // Works on a copy and reads only from the old grid, so all cells step from the same generation
    // whatever order they are visited in.
    Grid out = g;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The highest state is followed by 0. With a modulus of 1 the next state is the state
            // itself, so nothing changes and the board is frozen from the start.
            const int target = (g[y * width + x] + 1) % modulus;
            // Adding height - 1 or width - 1 before the remainder keeps it from going negative: at
            // y = 0 it gives height - 1, the bottom row. On a side of length 1 a cell is its own
            // neighbour.
            const int around[4] = {g[((y + height - 1) % height) * width + x], g[y * width + (x + width - 1) % width],
                                   g[y * width + (x + 1) % width], g[((y + 1) % height) * width + x]};
            for (const int n : around)
                if (n == target) out[y * width + x] = static_cast<std::int16_t>(target);
        }
    return out;
}

// Generations count from 1, the start pattern, which is also how the run counts its cycles, so the
// two can be compared directly.
struct Repeat {
    std::int64_t settle = 0;  // the first generation the course comes back to
    std::int64_t period = 0;
};

// Every grid kept whole, each new one looked up among them.
Repeat plain_repeat(Grid g, int width, int height, int modulus) {
    // Holds each grid with the generation it first appeared in. That costs memory but involves no
    // hash or shortcut that could be wrong in the same way as the code under test.
    std::map<Grid, std::int64_t> seen;
    // Needs no limit: a board has finitely many grids and each one decides the next, so some grid
    // must come back.
    for (std::int64_t generation = 1;; ++generation) {
        // emplace leaves an entry that is already there alone, so for a repeat it->second is still
        // the first visit. A grid first seen at 25 and again at 35 gives a settle of 25 and a
        // period of 10.
        const auto [it, fresh] = seen.emplace(g, generation);
        if (!fresh) return {it->second, generation - it->second};
        g = plain_step(g, width, height, modulus);
    }
}

// The same name gives the same path throughout one process. The test of two outputs naming one
// file depends on that, as it asks for its path several times.
std::string temp_path(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("vorlix-settle-" + std::to_string(::getpid()) + "-" + name)).string();
}

// A file that cannot be opened gives an empty string, so the checks on its contents fail rather
// than this helper.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the run showed: its start pattern and the last grid that stood.
struct Seen {
    // Row by row without padding, the layout plain_step expects.
    Grid start;
    // The side and modulus come from cycle 1, while last_cycle moves on with each cycle that
    // stands.
    int side = 0, modulus = 1, last_cycle = 0;
    // Where the grid's top left cell lies on the screen. The area test needs it to find the cells
    // within a picture of the whole screen.
    int left = 0, top = 0;
    std::vector<std::uint8_t> screen;  // as the run left it
} seen;

// Called at the run's capture moments and fills in seen, the one place the tests look after the
// run. It acts on two moments and ignores the rest.
void note_cycle(const Capture& capture, void* /*context*/) {
    // The pixels have to be copied before the final clear wipes them, and only a screen in
    // graphics mode is taken.
    if (capture.moment == CaptureMoment::before_final_clear && screen.graphics)
        seen.screen.assign(&screen.pixels[0][0], &screen.pixels[0][0] + SCREEN_WIDTH * screen.height);
    if (capture.moment != CaptureMoment::cycle_stands) return;
    const CycleCells& c = *capture.cells;
    seen.last_cycle = c.cycle;
    // The start pattern is copied only once, as the plain loop works out all later grids from it.
    if (c.cycle != 1) return;
    seen.side = c.side;
    seen.modulus = c.modulus;
    seen.left = c.left;
    seen.top = c.top;
    seen.start.clear();
    // A row in memory may be longer than the side, so rows are stepped by the stride and only the
    // cells themselves are kept.
    for (int y = 0; y < c.side; ++y)
        for (int x = 0; x < c.side; ++x) seen.start.push_back(c.cells[y * c.stride + x]);
}

// Has the form of an output writer so that run_program can start it with the others, but writes
// nothing: it only subscribes the watcher above.
void start_watcher(const OutputSettings& /*settings*/) { capture_subscribe(note_cycle, nullptr); }

// The outcome line as a window would show it.
void writer_with_outcome_line(const OutputSettings& settings) {
    // The settings are read-only here, so a copy is changed. With the outcome line switched on,
    // the tests can read it through run_outcome() after a headless run.
    OutputSettings s = settings;
    s.outcome_line = true;
    settle_writer(s);
}

// Runs the whole program inside the test process, so that seen and run_outcome() can be read
// afterwards, which a child process would not allow. Returns the program's exit status.
int run_in_process(const std::vector<std::string>& words) {
    std::vector<std::string> args = {"--video=headless"};
    args.insert(args.end(), words.begin(), words.end());
    static constexpr OutputWriter WRITERS[] = {start_watcher, writer_with_outcome_line};
    const std::string no_input;
    // Keeps the run's own output out of the test's. Both captures must be taken back before
    // returning, since gtest allows only one at a time for each stream and the next run starts new
    // ones.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int status = run_program(args, ProgramParts{nullptr, WRITERS}, &no_input);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return status;
}

// Picks one value out of the report without a full JSON reader: text without its quotes, a number
// as its digits, or an empty string when the field is missing.
std::string json_field(const std::string& json, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    // Finds the first field of that name. When the report has a computed part, outcome appears
    // twice, so a caller who wants the inner one must pass the text from "computed" on.
    const std::size_t at = json.find(key);
    if (at == std::string::npos) return "";
    std::size_t end = at + key.size();
    // At this point end is the character after the colon. A quote there means text that runs to
    // the next quote, and anything else runs to the comma or brace after it: "period":8, gives 8.
    if (json[end] == '"') return json.substr(end + 1, json.find('"', end + 1) - end - 1);
    while (end < json.size() && json[end] != ',' && json[end] != '}') ++end;
    return json.substr(at + key.size(), end - at - key.size());
}

}  // namespace

// The expected numbers are not written down: the plain loop works them out from the start pattern
// the run showed, and the report must agree.
TEST(SettleReport, AgreesWithAPlainLoopOfTheRuleRunToARepeat) {
    // in_run means the repeating course began among the cycles shown, past_run that it began
    // later. never_swept runs had at most the start pattern, and no_cells runs had no board at
    // all.
    enum Kind { in_run, past_run, never_swept, no_cells };
    struct Case {
        const char* name;
        std::vector<std::string> words;
        Kind kind;          // which ending the case stands for, from the plain loop
        const char* ended;
    };
    // The last three words are the states, the cycles and the size; key presses come before them
    // as an option. The cases with Esc and F10 end early, so their last cycle is smaller than the
    // number asked for.
    const Case cases[] = {
        {"one_state", {"1", "5", "10"}, in_run, "finished"},
        {"two_states", {"2", "50", "20"}, in_run, "finished"},
        {"three_states_past_the_end", {"3", "30", "30"}, past_run, "finished"},
        {"size_0", {"8", "100", "0"}, no_cells, "finished"},
        {"size_1", {"8", "50", "1"}, in_run, "finished"},
        {"size_2", {"5", "50", "2"}, in_run, "finished"},
        {"negative_size", {"8", "10", "-3"}, no_cells, "finished"},
        {"esc_in_the_second_sweep", {"--keys=2600:Esc", "8", "100", "50"}, past_run, "Esc"},
        {"f10_in_the_third_sweep", {"--keys=5100:F10", "8", "100", "50"}, past_run, "F10"},
        {"frozen_end", {"16", "2000", "120"}, in_run, "finished"},
        {"period_of_the_side", {"8", "100", "10"}, in_run, "finished"},
        {"start_pattern_alone", {"8", "1", "10"}, never_swept, "finished"},
        {"no_cycles", {"8", "0", "10"}, never_swept, "finished"},
        {"still_changing", {"12", "60", "80"}, past_run, "finished"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = temp_path(std::string(c.name) + ".json");
        std::vector<std::string> words = {"--report=" + path};
        words.insert(words.end(), c.words.begin(), c.words.end());
        // Without this, a run that shows no grid would be judged by the grid of the case before.
        seen = Seen{};
        ASSERT_EQ(run_in_process(words), 0);
        const std::string json = read_text(path);
        std::filesystem::remove(path);
        EXPECT_EQ(json_field(json, "ended"), c.ended) << json;
        // Has to be settled before the plain loop: an empty grid equals itself after one step, so
        // the loop would call it frozen at generation 1.
        if (c.kind == no_cells) {
            EXPECT_EQ(json_field(json, "outcome"), "never swept") << json;
            EXPECT_EQ(json_field(json, "reason"), "no cells") << json;
            EXPECT_STREQ(run_outcome(), "");
            continue;
        }
        const int side = seen.side;
        const Repeat r = plain_repeat(seen.start, side, side, seen.modulus);
        const std::string form = r.period == 1 ? "frozen" : "settled";
        // The number of cycles is the second word from the end, whether or not an option comes
        // first. It is looked at first, because a run of one cycle or fewer counts as never swept
        // wherever its course settles. Otherwise the run counts as settled once the first grid of
        // the repeating course was shown, even if it ended before that grid came back.
        const Kind kind = std::stoi(c.words[c.words.size() - 2]) <= 1 ? never_swept
                          : r.settle <= seen.last_cycle                 ? in_run
                                                                        : past_run;
        // Checks the table before the report. If a case no longer shows the ending it was chosen
        // for, the test stops here with the plain loop's numbers.
        ASSERT_EQ(kind, c.kind) << "the plain loop: settles at " << r.settle << " with period " << r.period;
        EXPECT_EQ(json_field(json, "last_cycle"), std::to_string(seen.last_cycle)) << json;
        // The short form for the outcome line. A settle of 25 and a period of 10 read "settled at
        // cycle 25, period 10", and a period of 1 is called frozen and needs no period.
        const std::string brief = r.period == 1 ? "frozen at cycle " + std::to_string(r.settle)
                                                : "settled at cycle " + std::to_string(r.settle) + ", period " +
                                                      std::to_string(r.period);
        if (kind == in_run) {
            EXPECT_EQ(json_field(json, "outcome"), form) << json;
            EXPECT_EQ(json_field(json, "settle_cycle"), std::to_string(r.settle)) << json;
            EXPECT_EQ(json_field(json, "period"), std::to_string(r.period)) << json;
            EXPECT_EQ(run_outcome(), brief);
        } else {
            EXPECT_EQ(json_field(json, "outcome"), kind == never_swept ? "never swept" : "still changing") << json;
            // Starts the text at the computed part so that json_field finds its fields and not the
            // outer ones. If that part is missing, substr throws and the test fails.
            const std::string computed = json.substr(json.find("\"computed\":"));
            EXPECT_EQ(json_field(computed, "outcome"), form) << json;
            EXPECT_EQ(json_field(computed, "settle_cycle"), std::to_string(r.settle)) << json;
            EXPECT_EQ(json_field(computed, "period"), std::to_string(r.period)) << json;
            // The window knows only what the run showed.
            if (kind == past_run && std::string(c.ended) == "finished") {
                EXPECT_EQ(run_outcome(), "still changing at cycle " + std::to_string(seen.last_cycle) + ", the last");
            }
        }
    }
}

// Here the program runs as a process of its own, and what counts is the exact wording on its
// standard output.
TEST(SettleReport, SaysTheOutcomeInWordsOnStandardOutput) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> lines;  // what the report's block holds, in order
    };
    // A bare --report means standard output, as --report=- does, and does not take the next word
    // as its value: 16 is still the number of states. The last case wants the singular for one
    // state and one cycle. A board without cells has nothing to compute on, so that line is left
    // out.
    const Case cases[] = {
        {{"--report", "16", "2000", "120"},
         {"Vorlix settle report: 16 states, 2000 cycles, size 120", "Outcome: frozen at cycle 889", "Ended: finished"}},
        {{"--report=-", "14", "600", "200"},
         {"Vorlix settle report: 14 states, 600 cycles, size 200", "Outcome: still changing at cycle 600, the last",
          "Computed on without drawing: settled at cycle 868 into period 14", "Ended: finished"}},
        {{"--report", "8", "100", "0"},
         {"Vorlix settle report: 8 states, 100 cycles, size 0", "Outcome: never swept: size 0 holds no cells",
          "Ended: finished"}},
        {{"--report", "1", "1", "10"},
         {"Vorlix settle report: 1 state, 1 cycle, size 10", "Outcome: never swept: 1 cycle is the start pattern alone",
          "Computed on without drawing: frozen at cycle 1", "Ended: finished"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--video=headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult r = run_vorlix(args);
        EXPECT_EQ(r.status, 0) << r.err;
        // Whatever the run prints before the report is skipped. The comparison then goes to the
        // end of the output, so nothing may follow the report.
        std::size_t at = r.out.find("Vorlix settle report:");
        ASSERT_NE(at, std::string::npos) << r.out;
        std::string block = r.out.substr(at);
        std::string expected;
        for (const auto& line : c.lines) expected += line + "\n";
        EXPECT_EQ(block, expected);
    }
}

TEST(SettleReport, RefusesOutputsThatCannotBeWritten) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // A word that is itself an option is not taken as the value of --stats. The last two cases
    // show that a clash is found by the name, between two outputs on standard output as well as
    // between two on one file.
    const Case cases[] = {
        {{"--report="}, "vorlix: invalid value for --report: '' (valid: a file name, json, or - for standard output)\n"},
        {{"--stats", "--fullscreen"}, "vorlix: option --stats needs a value (a file name): --stats=VALUE or --stats VALUE\n"},
        {{"--report", "--stats=-"}, "vorlix: --report=- and --stats=- name one file: each output needs its own\n"},
        {{"--stats=" + temp_path("both"), "--loop-gif=" + temp_path("both")},
         "vorlix: --stats=" + temp_path("both") + " and --loop-gif=" + temp_path("both") +
             " name one file: each output needs its own\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--video=headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // A short and valid run, so that only the outputs can be the reason for the refusal.
        args.insert(args.end(), {"8", "2", "10"});
        const ProcessResult r = run_vorlix(args);
        EXPECT_EQ(r.status, 2) << c.message;
        // Only the start is compared, which leaves room for further text after the message.
        EXPECT_EQ(r.err.substr(0, c.message.size()), c.message);
    }
}

// Feeds made-up facts straight to the three report functions. That reaches endings that are hard
// to bring about with a real run, such as a lost display or a signal during the computing.
TEST(SettleReport, WordsAndJsonForEachEnding) {
    struct Case {
        const char* name;
        ReportFacts facts;
        std::string text_outcome;  // the report's lines after its first, up to "Ended:"
        std::string ended;
        std::string json;
        std::string title;
    };
    // Fills in a run given by its three parameters. The limit is set to the full one, and a case
    // that stopped sooner changes it afterwards. A default Settling means that no repeat was
    // found.
    auto facts = [](int states, int cycles, int size, std::int64_t last, Settling s, RunEnding e) {
        ReportFacts f;
        f.parameters_known = true;
        f.states = states;
        f.cycles = cycles;
        f.size = size;
        f.last_cycle = last;
        f.settling = s;
        f.limit = SETTLE_LIMIT;
        f.ending = e;
        return f;
    };
    // With a width and height set, the report names those in place of the size. The three values
    // of the Settling are found, settle and period.
    ReportFacts board = facts(16, 50, 0, 50, {true, 30, 16}, RunEnding::finished);
    board.width = 300;
    board.height = 7;
    // When the computing was stopped, limit holds the generation it had reached, and the report
    // gives it as stopped_at.
    ReportFacts stopped = facts(8, 100, 100, 100, {}, RunEnding::signal);
    stopped.computing_stopped = true;
    stopped.limit = 4321;
    // The height stays 0, so the board has no cells: the report then leaves out the last cycle and
    // the computed part, and the title is empty.
    ReportFacts no_board = facts(16, 50, 0, 1, {}, RunEnding::finished);
    no_board.width = 300;
    // What decides the wording is whether the settle lies within the last cycle. 74 of 100 is
    // reported as settled, while 868 against a last cycle of 37 is still changing, with the settle
    // told only in the computed part. The case with -5 cycles is never swept although a settle is
    // known.
    const Case cases[] = {
        {"settled", facts(8, 100, 100, 100, {true, 74, 8}, RunEnding::finished), "Outcome: settled at cycle 74 into period 8\n",
         "finished", R"({"states":8,"cycles":100,"size":100,"outcome":"settled","settle_cycle":74,"period":8,"last_cycle":100,"ended":"finished"})",
         "settled at cycle 74, period 8"},
        {"limit", facts(8, 100, 100, 100, {}, RunEnding::signal),
         "Outcome: still changing at cycle 100, the last\nComputed on without drawing: still changing at cycle 1000000, the limit of the computing\n",
         "a signal",
         R"({"states":8,"cycles":100,"size":100,"outcome":"still changing","computed":{"outcome":"still changing","limit":1000000},"last_cycle":100,"ended":"signal"})",
         "still changing at cycle 100, the last"},
        {"computing_stopped_by_a_signal", stopped,
         "Outcome: still changing at cycle 100, the last\nComputed on without drawing: still changing at cycle 4321, where a signal stopped the computing\n",
         "a signal",
         R"({"states":8,"cycles":100,"size":100,"outcome":"still changing","computed":{"outcome":"still changing","stopped_at":4321},"last_cycle":100,"ended":"signal"})",
         "still changing at cycle 100, the last"},
        {"closed_past_the_run", facts(14, 600, 200, 37, {true, 868, 14}, RunEnding::closed),
         "Outcome: still changing at cycle 37, the last\nComputed on without drawing: settled at cycle 868 into period 14\n", "closed",
         R"({"states":14,"cycles":600,"size":200,"outcome":"still changing","computed":{"outcome":"settled","settle_cycle":868,"period":14},"last_cycle":37,"ended":"closed"})",
         "still changing at cycle 37, the last; run on, settled at cycle 868, period 14"},
        {"keys_ran_out", facts(16, 2000, 120, 1200, {true, 889, 1}, RunEnding::keys_ran_out), "Outcome: frozen at cycle 889\n",
         "its key presses ran out in a freeze",
         R"({"states":16,"cycles":2000,"size":120,"outcome":"frozen","settle_cycle":889,"period":1,"last_cycle":1200,"ended":"keys ran out"})",
         "frozen at cycle 889"},
        {"display_lost", facts(8, -5, 10, 1, {true, 25, 10}, RunEnding::display_lost),
         "Outcome: never swept: -5 cycles are the start pattern alone\nComputed on without drawing: settled at cycle 25 into period 10\n",
         "the display went away",
         R"({"states":8,"cycles":-5,"size":10,"outcome":"never swept","reason":"start pattern alone","computed":{"outcome":"settled","settle_cycle":25,"period":10},"last_cycle":1,"ended":"display lost"})",
         "never swept; run on, settled at cycle 25, period 10"},
        {"board", board, "Outcome: settled at cycle 30 into period 16\n", "finished",
         R"({"states":16,"cycles":50,"width":300,"height":7,"outcome":"settled","settle_cycle":30,"period":16,"last_cycle":50,"ended":"finished"})",
         "settled at cycle 30, period 16"},
        {"board_without_cells", no_board, "Outcome: never swept: board 300x0 holds no cells\n", "finished",
         R"({"states":16,"cycles":50,"width":300,"height":0,"outcome":"never swept","reason":"no cells","ended":"finished"})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = report_text(c.facts);
        // The first line repeats the parameters and is skipped, so the table holds only the lines
        // between it and "Ended:".
        const std::size_t first = text.find('\n') + 1;
        const std::size_t ended = text.find("Ended: ");
        ASSERT_NE(ended, std::string::npos) << text;
        EXPECT_EQ(text.substr(first, ended - first), c.text_outcome);
        EXPECT_EQ(text.substr(ended), "Ended: " + c.ended + "\n");
        EXPECT_EQ(report_json(c.facts), c.json + "\n");
        EXPECT_EQ(report_title(c.facts), c.title);
    }
}

TEST(SettleReport, AFailedWriteSaysWhyAndEndsWithStatus4) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
        bool out_full;  // standard output goes to /dev/full
    };
    // /dev/full can be opened, but writing to it fails for want of space, so these cases reach the
    // failure while writing and not while opening. The last case fails for another reason: a run
    // without cells has no loop to show.
    const Case cases[] = {
        {{"--stats=/dev/full"}, "vorlix: cannot write statistics /dev/full: No space left on device\n", false},
        {{"--report=/dev/full"}, "vorlix: cannot write report /dev/full: No space left on device\n", false},
        {{"--loop-gif=/dev/full"}, "vorlix: cannot write GIF /dev/full: No space left on device\n", false},
        {{"--report"}, "vorlix: cannot write report to standard output: No space left on device\n", true},
        {{"--loop-gif=" + temp_path("none.gif")}, "vorlix: no --loop-gif written: the run has no cells\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The shell is needed only to redirect standard output. The binary arrives as $0 and its
        // options as $@, so no path or option is split or quoted again. Through exec the program
        // takes the shell's place, and the status and messages are its own.
        std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\"" + std::string(c.out_full ? " >/dev/full" : " >/dev/null"),
                                         VORLIX_BINARY, "--video=headless"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // The GIF case asks for size 0 to get a run without cells; the others need a real board of
        // side 50.
        argv.insert(argv.end(), {"8", "100", c.message.find("no cells") != std::string::npos ? "0" : "50"});
        const ProcessResult r = run_process(argv);
        EXPECT_EQ(r.status, 4);
        EXPECT_EQ(r.err, c.message);
    }
    EXPECT_FALSE(std::filesystem::exists(temp_path("none.gif")));
}

// Boards of any shape, as explore mode has them: the watch fed one grid a
// generation, then computing on, against the plain loop.
TEST(SettleWatch, FindsTheRepeatOfPlainBoardsOfAnyShape) {
    struct Case {
        int width, height, modulus;
        unsigned seed;
        int shown;  // generations fed before computing on
    };
    // Sides of 1 make a cell its own neighbour. The number of generations shown is in some cases
    // far more than the repeat needs and in others only a few, so the repeat is found both while
    // observing and while computing on.
    const Case cases[] = {{7, 3, 4, 1, 5},  {1, 9, 3, 2, 40}, {16, 1, 5, 3, 2}, {12, 10, 6, 4, 1000},
                          {30, 20, 8, 5, 30}, {9, 9, 2, 6, 3},  {25, 40, 3, 7, 10}, {1, 1, 7, 8, 1},
                          // A band round the ring, period 70 after a start of 33 or 10: longer
                          // than the last grids kept close together reach, found in the run and past it.
                          {70, 2, 5, 17, 400}, {70, 2, 5, 17, 5}, {70, 1, 3, 28, 150},
                          // Long courses, the kept grids thinned out many times.
                          {40, 30, 12, 9, 3000}, {64, 48, 16, 10, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " mod " + std::to_string(c.modulus));
        std::mt19937 random(c.seed);
        Grid g(static_cast<std::size_t>(c.width * c.height));
        // The standard lays down the numbers this generator gives for a seed, so each case has the
        // same board on every platform.
        for (auto& cell : g) cell = static_cast<std::int16_t>(random() % static_cast<unsigned>(c.modulus));
        const Grid start = g;
        const Repeat r = plain_repeat(g, c.width, c.height, c.modulus);
        // A stride wider than the board, as a program's grid has.
        const int stride = c.width + 3;
        // Keeps each grid that was fed for as long as the watch is used. The cells stay at their
        // address while the list grows, since moving a vector hands over its memory.
        std::vector<Grid> held;
        SettleWatch watch(c.width, c.height, c.modulus);
        for (int generation = 1; generation <= c.shown; ++generation) {
            // The filler -7 is no state, so a watch that read past the width would go wrong
            // visibly.
            Grid padded(static_cast<std::size_t>(stride * c.height), -7);
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) padded[y * stride + x] = g[y * c.width + x];
            held.push_back(std::move(padded));
            // Observed before the step, so that the first grid the watch sees is generation 1, as
            // in the plain loop.
            watch.observe(held.back().data(), stride);
            g = plain_step(g, c.width, c.height, c.modulus);
        }
        // Continues from the last grid shown up to generation 100000. If the repeat was already
        // seen, the answer must stay the same.
        watch.compute_on(100000);
        ASSERT_TRUE(watch.settling().found);
        EXPECT_EQ(watch.settling().settle, r.settle);
        EXPECT_EQ(watch.settling().period, r.period);
        // The grid of the repeating course it hands on is the one at the settle.
        Grid at_settle = start;
        // The start is generation 1, so settle - 1 steps lead to the settle, and none when the
        // settle is 1.
        for (std::int64_t generation = 1; generation < r.settle; ++generation)
            at_settle = plain_step(at_settle, c.width, c.height, c.modulus);
        EXPECT_EQ(watch.orbit_grid(), at_settle);
    }
}

TEST(SettleWatch, StopsComputingOnAtItsLimit) {
    // A band round a 64-cell ring of 64 states comes back after 64 generations only.
    Grid ring(64);
    // The states fall from 63 to 0 along the ring, so each cell's left neighbour holds its next
    // state, and the first cell, in state 63, finds 0 in the last one. All cells therefore step in
    // every generation, and the start returns after 64.
    for (int x = 0; x < 64; ++x) ring[static_cast<std::size_t>(x)] = static_cast<std::int16_t>(63 - x);
    SettleWatch watch(64, 1, 64);
    watch.observe(ring.data(), 64);
    // True means the computing was not asked to stop, not that a repeat was found. The limit is a
    // generation number that includes the observed grid, so the watch stands at 50, not 51.
    EXPECT_TRUE(watch.compute_on(50));
    EXPECT_FALSE(watch.settling().found);
    EXPECT_EQ(watch.generation(), 50);
    // Asked to stop, it stops where it stands.
    EXPECT_FALSE(watch.compute_on(1000, [] { return true; }));
    EXPECT_FALSE(watch.settling().found);
    EXPECT_EQ(watch.generation(), 50);
    // Continues from generation 50 with what it already knows. The start comes back at generation
    // 65, which gives a settle of 1 and a period of 64.
    EXPECT_TRUE(watch.compute_on(1000, [] { return false; }));
    ASSERT_TRUE(watch.settling().found);
    EXPECT_EQ(watch.settling().settle, 1);
    EXPECT_EQ(watch.settling().period, 64);
}

// A core is a square of four cells whose states make one whole turn when read round it. Each case
// sets one square on an otherwise empty board.
TEST(CycleStats, CountsTheSpiralCoresByTheirSense) {
    struct Case {
        const char* name;
        int modulus;
        int a, b, c, d;  // the square at (1, 1): its top left, top right, bottom right, bottom left
        std::int64_t clockwise, anticlockwise;
    };
    // Read clockwise, 0, 2, 4, 6 and back to 0 rises by 2 each time, 8 in all and so one turn of 8
    // states. The reverse order falls by the same amount. 0, 2, 3, 1 gives +2, +1, -2, -1, which
    // adds up to 0 and makes no turn.
    const Case cases[] = {
        {"rising_clockwise", 8, 0, 2, 4, 6, 1, 0},
        {"rising_anticlockwise", 8, 0, 6, 4, 2, 0, 1},
        {"one_step_each", 4, 0, 1, 2, 3, 1, 0},
        {"no_winding", 8, 0, 2, 3, 1, 0, 0},
        // A step of half the states goes either way: no core.
        {"half_turn", 4, 0, 2, 0, 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g(16, 0);  // 4 x 4, all 0 but the square
        // The index is row * 4 + column. The four cells are set clockwise from the top left, so c
        // lands at the bottom right and d at the bottom left.
        g[1 * 4 + 1] = static_cast<std::int16_t>(c.a);
        g[1 * 4 + 2] = static_cast<std::int16_t>(c.b);
        g[2 * 4 + 2] = static_cast<std::int16_t>(c.c);
        g[2 * 4 + 1] = static_cast<std::int16_t>(c.d);
        CycleStats stats(4, 4, c.modulus);
        const StatsRow& row = stats.observe(g.data(), 4);
        EXPECT_EQ(row.clockwise, c.clockwise);
        EXPECT_EQ(row.anticlockwise, c.anticlockwise);
        // The first grid has none before it to differ from.
        EXPECT_EQ(row.changed, 0);
    }
}

// Steps the plain loop along with the file, so that each row is checked against the grid of its
// cycle, including rows from after the run has settled.
TEST(CycleStats, TheFileHoldsARowACycleOfTheRunsGrids) {
    struct Case {
        std::vector<std::string> words;
        std::string header;
    };
    const Case cases[] = {
        // Still changing at its end.
        {{"5", "12", "9"}, "cycle,state_0,state_1,state_2,state_3,state_4,changed,cores_clockwise,cores_anticlockwise"},
        // Settled at cycle 25 with period 10: most of its rows repeat earlier ones.
        {{"8", "100", "10"},
         "cycle,state_0,state_1,state_2,state_3,state_4,state_5,state_6,state_7,changed,cores_clockwise,cores_anticlockwise"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words[1] + " " + c.words[2]);
        const std::string path = temp_path("stats.csv");
        seen = Seen{};
        std::vector<std::string> words = {"--stats=" + path};
        words.insert(words.end(), c.words.begin(), c.words.end());
        ASSERT_EQ(run_in_process(words), 0);
        const int side = seen.side, m = seen.modulus;
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, c.header);
        // The grid before is empty at first, so the count of changed cells for the first row is 0
        // without a special case.
        Grid g = seen.start, before;
        int rows = 0;
        while (std::getline(in, line)) {
            ++rows;
            SCOPED_TRACE("cycle " + std::to_string(rows));
            std::vector<long long> fields;
            std::stringstream s(line);
            for (std::string f; std::getline(s, f, ',');) fields.push_back(std::stoll(f));
            // One field for the cycle, one for each state, one for the changed cells and two for
            // the cores: 5 states give 9. It is asserted because the lines below index into the
            // fields.
            ASSERT_EQ(fields.size(), static_cast<std::size_t>(m + 4));
            EXPECT_EQ(fields[0], rows);
            for (int state = 0; state < m; ++state)
                EXPECT_EQ(fields[static_cast<std::size_t>(1 + state)], std::count(g.begin(), g.end(), state));
            long long changed = 0;
            for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != g[i];
            EXPECT_EQ(fields[static_cast<std::size_t>(m + 1)], changed);
            // The cores counted afresh on this grid.
            CycleStats fresh(side, side, m);
            // A counter made anew for each row has seen only this grid, so its cores cannot come
            // from an earlier row of a repeating course.
            const StatsRow& r = fresh.observe(g.data(), side);
            EXPECT_EQ(fields[static_cast<std::size_t>(m + 2)], r.clockwise);
            EXPECT_EQ(fields[static_cast<std::size_t>(m + 3)], r.anticlockwise);
            before = g;
            g = plain_step(g, side, side, m);
        }
        EXPECT_EQ(rows, std::stoi(c.words[1]));
        std::filesystem::remove(path);
    }
}

// Frame k of the loop GIF is k generations into the repeating course, and
// the frame after the last would be the first again.
TEST(LoopGif, OnePeriodThatLoopsSeamlessly) {
    struct Case {
        std::vector<std::string> words;
        std::int64_t period;
    };
    // The period is also the number of frames. A frozen board gives one frame, which must step to
    // itself.
    const Case cases[] = {
        {{"8", "100", "10"}, 10},     // settled in the run
        {{"8", "1", "10"}, 10},       // settled only past the run
        {{"16", "2000", "120"}, 1},   // frozen: one frame
        {{"4", "30", "40"}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words[1] + " " + c.words[2]);
        const std::string path = temp_path("loop.gif");
        std::vector<std::string> words = {"--loop-gif=" + path, "--gif-fps=10"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        seen = Seen{};
        ASSERT_EQ(run_in_process(words), 0);
        const GifRead gif = read_gif(path);
        std::filesystem::remove(path);
        ASSERT_TRUE(gif.ok) << gif.error;
        EXPECT_TRUE(gif.loops);
        const int side = seen.side;
        ASSERT_EQ(gif.width, side);
        ASSERT_EQ(gif.height, side);
        ASSERT_EQ(static_cast<std::int64_t>(gif.frames.size()), c.period);
        // Colours back to states: 3 x state mod 16 tells up to 16 states apart.
        int state_of[16];
        // Because 3 has no factor in common with 16, multiplying by it reaches each of the 16
        // values once and can be undone: state 6 gives 18, which is 2 in the low four bits, so
        // state_of[2] is 6.
        for (int s = 0; s < 16; ++s) state_of[(3 * s) & 15] = s;
        std::vector<Grid> frames;
        for (const GifFrameRead& f : gif.frames) {
            Grid g;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) g.push_back(static_cast<std::int16_t>(state_of[f.picture.pixels[static_cast<std::size_t>(y * side + x)] & 15]));
            frames.push_back(std::move(g));
            // Ten frames a second are 10 hundredths of a second each. A single frame has nothing
            // to wait for, so its delay is not checked.
            if (c.period > 1) {
                EXPECT_EQ(f.delay_cs, 10);
            }
        }
        for (std::size_t k = 0; k < frames.size(); ++k)
            EXPECT_EQ(plain_step(frames[k], side, side, seen.modulus), frames[(k + 1) % frames.size()]) << "frame " << k;
        // The course from the run's start reaches the first frame.
        Grid g = seen.start;
        bool reached = false;
        // Without this, a loop from some other pattern would pass the check above. The grid is
        // compared before it is stepped, so the start pattern itself may be the first frame. The
        // bound ends the search when the frame is not on the course.
        for (int generation = 0; generation < 3000 && !reached; ++generation) {
            reached = g == frames[0];
            g = plain_step(g, side, side, seen.modulus);
        }
        EXPECT_TRUE(reached);
    }
}

// --gif-scale and --gif-area shape the loop GIF as they shape the run's GIF:
// each frame the cells' frame (the default) enlarged, stretched to 4:3 on
// the 350-line screen, or drawn at the grid's place on the screen the run left.
TEST(LoopGif, TheAreaAndScaleAsAsked) {
    struct Case {
        std::vector<std::string> look;
        bool ega;
        int scale;
        GifArea area;
    };
    // Each case sets the expected size and picture apart by three things: the scale, the area and
    // whether the screen has 350 or 480 lines. Without an option for one of them, the default
    // applies: scale 1 or the cells' area.
    const Case cases[] = {
        {{"--gif-scale=3"}, false, 3, GifArea::cells},
        {{"--gif-area=cells", "--gif-scale=2"}, true, 2, GifArea::cells},  // square, even on the 350-line screen
        {{"--gif-area=grid"}, false, 1, GifArea::grid},
        {{"--gif-area=grid", "--gif-scale=2"}, true, 2, GifArea::grid},
        {{"--gif-area=screen"}, false, 1, GifArea::screen},
        {{"--gif-area=screen"}, true, 1, GifArea::screen},
    };
    const std::string path = temp_path("look.gif");
    // Makes one run of 8 states, 100 cycles and size 40 and reads its GIF back. It takes the
    // options by value because it adds to them: options go in front, the three parameters at the
    // end.
    auto run = [&](std::vector<std::string> words, bool ega) {
        if (ega) words.insert(words.begin(), "--adapter=ega");
        words.insert(words.begin(), "--loop-gif=" + path);
        for (const char* w : {"8", "100", "40"}) words.push_back(w);
        seen = Seen{};
        // EXPECT and not ASSERT, because gtest's ASSERT can only be used in a function that
        // returns nothing.
        EXPECT_EQ(run_in_process(words), 0);
        GifRead gif = read_gif(path);
        std::filesystem::remove(path);
        return gif;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.look.back() + (c.ega ? " ega" : " vga"));
        // The same run without look options gives one pixel for each cell. It serves as the
        // reference from which each pixel of the asked look is worked out.
        const GifRead cells = run({}, c.ega);
        ASSERT_TRUE(cells.ok) << cells.error;
        const GifRead gif = run(c.look, c.ega);
        ASSERT_TRUE(gif.ok) << gif.error;
        ASSERT_EQ(gif.frames.size(), cells.frames.size());
        ASSERT_EQ(cells.width, 40);
        const int lines = c.ega ? 350 : 480;
        // Only areas taken from the screen are stretched to 4:3; the cells' own frame stays
        // square.
        const bool stretched = c.ega && c.area != GifArea::cells;
        // Output line v shows screen line v * lines / height of the 4:3 picture.
        const int picture_height = c.scale * (stretched ? 480 : lines);
        const int expected_width = c.area == GifArea::screen ? SCREEN_WIDTH * c.scale : 40 * c.scale;
        EXPECT_EQ(gif.width, expected_width);
        if (c.area == GifArea::screen) EXPECT_EQ(gif.height, picture_height);
        else if (!stretched) EXPECT_EQ(gif.height, 40 * c.scale);
        else EXPECT_NEAR(gif.height, 40 * c.scale * 480.0 / 350, 1.0);
        // The screen is the one left by the second run, as seen was reset for it. The size is
        // asserted because pixels outside the grid are looked up there.
        ASSERT_EQ(seen.screen.size(), static_cast<std::size_t>(SCREEN_WIDTH * lines));
        for (std::size_t k = 0; k < gif.frames.size(); ++k) {
            SCOPED_TRACE("frame " + std::to_string(k));
            const auto& want = cells.frames[k].picture.pixels;
            const auto& got = gif.frames[k].picture.pixels;
            // Counts the wrong pixels and reports once a frame, rather than once for each of what
            // could be many thousands.
            int wrong = 0;
            for (int v = 0; v < gif.height; ++v)
                for (int u = 0; u < gif.width; ++u) {
                    const int x = u / c.scale;
                    // The screen line this output line shows, and the grid line on it.
                    int line = v / c.scale;
                    if (stretched) line = static_cast<int>(static_cast<long long>(v) * lines / picture_height);
                    int expected = 0;
                    if (c.area == GifArea::screen) {
                        // The position relative to the grid. Inside 0 to 39 both ways the pixel
                        // must be a cell of this frame; elsewhere it must be what the run left on
                        // the screen.
                        const int gx = x - seen.left, gy = line - seen.top;
                        expected = gx >= 0 && gx < 40 && gy >= 0 && gy < 40 ? want[static_cast<std::size_t>(gy * 40 + gx)]
                                                                             : seen.screen[static_cast<std::size_t>(line * SCREEN_WIDTH + x)];
                    } else {
                        // Within the grid's square: its first output line shows the grid's first line.
                        const int first = stretched ? static_cast<int>((static_cast<long long>(seen.top) * picture_height + lines - 1) / lines) : 0;
                        const int gy = stretched ? static_cast<int>(static_cast<long long>(v + first) * lines / picture_height) - seen.top : line;
                        expected = want[static_cast<std::size_t>(gy * 40 + x)];
                    }
                    wrong += got[static_cast<std::size_t>(v * gif.width + u)] != expected;
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}
