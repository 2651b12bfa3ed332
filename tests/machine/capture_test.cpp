// The capture point: the moments the platform fires in a whole run, and what
// each carries to the writers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/capture.h"
#include "machine/cycle_cells.h"
#include "app/program.h"
#include "machine/screen.h"
#include "testkit/headless_run.h"
#include "testkit/program_texts.h"
#include "testkit/screen_text.h"

namespace {

// What a writer would see: each moment with its look and the screen's rows 1 and 25.
struct Seen {
    CaptureMoment moment;
    std::uint64_t look;
    bool graphics;
    std::string title_row;
    std::string legend_row;
};

std::vector<Seen> seen;

// The moments of the screen; the others (presses, console lines, passes, the
// run's end) have their own test below.
void note(const Capture& capture, void* /*context*/) {
    using enum CaptureMoment;
    if (capture.moment != cycle_begins && capture.moment != sweep_begins && capture.moment != before_final_clear &&
        capture.moment != abrupt_end)
        return;
    Seen s{capture.moment, capture.look, screen.graphics, "", ""};
    if (screen.graphics) {
        const IndexedImage image = screen_image();
        s.title_row = row_text(image, 1);
        s.legend_row = row_text(image, 25);
    }
    seen.push_back(s);
}

void watcher(const OutputSettings& /*settings*/) { capture_subscribe(note, nullptr); }

int run_watched(const std::vector<std::string>& words) {
    seen.clear();
    std::vector<std::string> args = {"--video=headless"};
    args.insert(args.end(), words.begin(), words.end());
    static constexpr OutputWriter WRITERS[] = {watcher};
    return run_program(args, ProgramParts{nullptr, WRITERS});
}

struct Expected {
    CaptureMoment moment;
    std::uint64_t look;
    bool legend;  // the key legend stands on row 25: a cycle's status lines came before
};

}  // namespace

TEST(CapturePoint, FiresAtEachCycleBeforeTheFinalClearAndAtAnAbruptEnd) {
    using enum CaptureMoment;
    struct Case {
        const char* name;
        std::vector<std::string> words;
        int status;
        std::vector<Expected> moments;
    };
    const Case cases[] = {
        // Two sweeps of 100 cells, then the two looks of the finish.
        {"finished", {"8", "3", "10"}, 0,
         {{cycle_begins, 0, false}, {sweep_begins, 0, true}, {cycle_begins, 100, true}, {sweep_begins, 100, true},
          {before_final_clear, 202, true}}},
        {"quit_mid_sweep", {"--keys=150:Esc", "8", "5", "10"}, 0,
         {{cycle_begins, 0, false}, {sweep_begins, 0, true}, {cycle_begins, 100, true}, {sweep_begins, 100, true},
          {before_final_clear, 150, true}}},
        {"no_sweep", {"--keys=1:a,2:b", "8", "1", "10"}, 0, {{before_final_clear, 2, false}}},
        // Frozen, and the script has nothing more: the run ends at once.
        {"script_spent_while_frozen", {"--keys=50:F5", "8", "5", "10"}, 3,
         {{cycle_begins, 0, false}, {sweep_begins, 0, true}, {abrupt_end, 50, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(run_watched(c.words), c.status);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(seen.size(), c.moments.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].moment, c.moments[i].moment) << "moment " << i;
            EXPECT_EQ(seen[i].look, c.moments[i].look) << "moment " << i;
            EXPECT_TRUE(seen[i].graphics) << "moment " << i;
            EXPECT_EQ(seen[i].title_row, title(8, std::stoi(c.words[c.words.size() - 2]), 10)) << "moment " << i;
            EXPECT_EQ(seen[i].legend_row, c.moments[i].legend ? KEY_LEGEND : "") << "moment " << i;
        }
    }
}

// What the session recorder and the GIF writer learn: each moment in order, with its look.
std::vector<std::string> events;

void note_event(const Capture& capture, void* /*context*/) {
    using enum CaptureMoment;
    std::string e;
    switch (capture.moment) {
        case key_entered: e = "key " + std::to_string(capture.key) + (capture.in_look ? " in look " : " after look "); break;
        case console_read: {
            std::string line(capture.text, static_cast<std::size_t>(capture.length));
            for (char& ch : line)
                if (ch == '\n') ch = '|';  // the line break kept, written so that it shows
            e = "read '" + line + "' at ";
            break;
        }
        case colour_pass_done: e = "pass at "; break;
        case abrupt_end: e = "abrupt end " + std::to_string(capture.status) + (capture.in_look ? " in look " : " after look "); break;
        case run_over: e = "over at "; break;
        default: return;
    }
    events.push_back(e + std::to_string(capture.look));
}

void event_watcher(const OutputSettings& /*settings*/) { capture_subscribe(note_event, nullptr); }

TEST(CapturePoint, TellsThePressesTheConsoleLinesThePassesAndTheEnd) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::string input;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        // Presses made at their looks; in a freeze the blocking read takes them after its look.
        // Two sweeps of 100 cells; the finish looks at 201, then at 202 before its first pass.
        {"presses", {"--keys=5:F5,7:a,9:F6,202:Esc", "8", "3", "10"}, "",
         {"key 16128 in look 5", "key 7777 after look 5", "key 16384 after look 5", "key 283 in look 202", "over at 202"}},
        {"console", {}, "8\n2\n3", {"read '8|' at 0", "read '2|' at 0", "read '3' at 0", "read '' at 0", "over at 11"}},
        {"passes", {"--keys=5:a", "8", "1", "3"}, "", {"pass at 2", "pass at 3", "pass at 4", "key 7777 in look 5", "over at 5"}},
        {"frozen", {"--keys=5:F5", "8", "3", "10"}, "", {"key 16128 in look 5", "abrupt end 3 after look 5", "over at 5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        std::vector<std::string> args = {"--video=headless"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        static constexpr OutputWriter WRITERS[] = {event_watcher};
        testing::internal::CaptureStderr();
        run_program(args, ProgramParts{nullptr, WRITERS}, &c.input);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(events, c.events);
    }
}

// Each time a cycle's grid stands complete: its number, the grid lent, and
// whether the screen shows those very cells there.
struct Stood {
    int cycle, cycles, states, modulus, side;
    std::vector<std::int16_t> cells;  // row by row
    bool on_screen;
};

std::vector<Stood> stood;

void note_stands(const Capture& capture, void* /*context*/) {
    if (capture.moment != CaptureMoment::cycle_stands) return;
    const CycleCells& c = *capture.cells;
    Stood s{c.cycle, c.cycles, c.states, c.modulus, c.side, {}, screen.graphics};
    for (int y = 0; y < c.side; ++y)
        for (int x = 0; x < c.side; ++x) {
            const std::int16_t state = c.cells[y * c.stride + x];
            s.cells.push_back(state);
            // The grid stands at (350, 40) below the 480-line mode's 80 rows.
            s.on_screen = s.on_screen && screen.pixels[120 + y][350 + x] == ((3 * state) & 15);
        }
    stood.push_back(std::move(s));
}

void stands_watcher(const OutputSettings& /*settings*/) { capture_subscribe(note_stands, nullptr); }

// The rule, plainly, on a side x side torus.
std::vector<std::int16_t> plain_step(const std::vector<std::int16_t>& g, int side, int modulus) {
    std::vector<std::int16_t> out = g;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int target = (g[y * side + x] + 1) % modulus;
            const int around[4] = {g[((y + side - 1) % side) * side + x], g[y * side + (x + side - 1) % side],
                                   g[y * side + (x + 1) % side], g[((y + 1) % side) * side + x]};
            for (const int n : around)
                if (n == target) out[y * side + x] = static_cast<std::int16_t>(target);
        }
    return out;
}

TEST(CapturePoint, LendsTheGridEachTimeACycleStands) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        int cycles_seen;  // cycle_stands moments, numbered 1 on
        int side;
    };
    const Case cases[] = {
        {"finished", {"5", "6", "12"}, 6, 12},
        // Esc in the third sweep: its grid never stands.
        {"quit_mid_sweep", {"--keys=250:Esc", "16", "9", "10"}, 3, 10},
        {"no_sweep", {"8", "1", "10"}, 1, 10},
        {"no_cycles", {"8", "-4", "10"}, 1, 10},
        {"no_cells", {"8", "4", "0"}, 4, 0},
        {"one_state", {"1", "3", "4"}, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stood.clear();
        std::vector<std::string> args = {"--video=headless"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        static constexpr OutputWriter WRITERS[] = {stands_watcher};
        testing::internal::CaptureStderr();
        run_program(args, ProgramParts{nullptr, WRITERS});
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(static_cast<int>(stood.size()), c.cycles_seen);
        const int states = std::stoi(c.words[c.words.size() - 3]);
        for (std::size_t i = 0; i < stood.size(); ++i) {
            SCOPED_TRACE("moment " + std::to_string(i));
            const Stood& s = stood[i];
            EXPECT_EQ(s.cycle, static_cast<int>(i) + 1);
            EXPECT_EQ(s.cycles, std::stoi(c.words[c.words.size() - 2]));
            EXPECT_EQ(s.states, states);
            EXPECT_EQ(s.modulus, states);
            EXPECT_EQ(s.side, c.side);
            EXPECT_TRUE(s.on_screen);
            if (i > 0) {
                EXPECT_EQ(s.cells, plain_step(stood[i - 1].cells, c.side, s.modulus));
            }
        }
    }
}

// What a writer learns of the run itself: the sweep's cells, whether the run
// stands before a sweep, and the finish's cells, moved on by each pass.
struct Course {
    std::vector<std::int16_t> last_grid;  // as the last cycle stood
    int side = 0;
    std::vector<std::string> wrong;
    int finishes = 0, passes = 0, sweeps = 0;
    CycleCells finish{};
    std::vector<std::int16_t> before_pass;  // the finish's cells as the last pass left them
};
Course course;

std::vector<std::int16_t> cells_of(const CycleCells& c) {
    std::vector<std::int16_t> out;
    for (int y = 0; y < c.side; ++y)
        for (int x = 0; x < c.side; ++x) out.push_back(c.cells[y * c.stride + x]);
    return out;
}

void note_course(const Capture& capture, void* /*context*/) {
    Course& k = course;
    const auto check = [&](bool ok, const std::string& what) {
        if (!ok) k.wrong.push_back(what);
    };
    switch (capture.moment) {
        case CaptureMoment::cycle_stands:
            check(!capture.stand.before_sweep, "a grid stood before a sweep");
            k.last_grid = cells_of(*capture.cells);
            k.side = capture.cells->side;
            break;
        case CaptureMoment::cycle_begins:
            check(capture.stand.before_sweep, "a cycle began, not before its sweep");
            check(capture.sweep_cells == k.side * k.side, "cycle_begins: not the sweep's cells");
            break;
        case CaptureMoment::sweep_begins:
            ++k.sweeps;
            check(!capture.stand.before_sweep, "the sweep began before its sweep");
            check(capture.sweep_cells == k.side * k.side, "sweep_begins: not the sweep's cells");
            break;
        case CaptureMoment::finish_begins:
            ++k.finishes;
            k.finish = *capture.cells;  // the record is the moment's; the cells last
            check(cells_of(k.finish) == k.last_grid, "the finish's cells are not the grid as it last stood");
            check(k.finish.left == 350 && k.finish.top == 120, "the finish's cells not placed as the grid");
            k.before_pass = k.last_grid;
            break;
        case CaptureMoment::colour_pass_done: {
            ++k.passes;
            std::vector<std::int16_t> moved = k.before_pass;
            for (auto& v : moved) v = static_cast<std::int16_t>((v + 1) % 16);
            check(cells_of(k.finish) == moved, "a pass did not move the finish's cells on by one colour");
            for (int y = 0; y < k.side; ++y)
                for (int x = 0; x < k.side; ++x)
                    if (screen.pixels[120 + y][350 + x] != ((3 * k.before_pass[y * k.side + x]) & 15)) {
                        check(false, "a pass drew other colours than the cells had");
                        y = k.side;
                        break;
                    }
            k.before_pass = moved;
            break;
        }
        default:
            break;
    }
}

void course_watcher(const OutputSettings& /*settings*/) { capture_subscribe(note_course, nullptr); }

TEST(CapturePoint, CarriesTheSweepsCellsWhereTheRunStandsAndTheFinishsCells) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        int sweeps, finishes, passes;
    };
    const Case cases[] = {
        // 5 sweeps of 144 looks; the finish looks once before its passes and
        // once a pass: a key at look 725 comes after three passes.
        {"finished", {"--keys=725:Space", "5", "6", "12"}, 5, 1, 3},
        {"no_sweep", {"--keys=3:Space", "8", "1", "10"}, 0, 1, 1},
        {"quit_mid_sweep", {"--keys=250:Esc", "16", "9", "10"}, 3, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        course = Course{};
        std::vector<std::string> args = {"--video=headless"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        static constexpr OutputWriter WRITERS[] = {course_watcher};
        testing::internal::CaptureStderr();
        run_program(args, ProgramParts{nullptr, WRITERS});
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(course.sweeps, c.sweeps);
        EXPECT_EQ(course.finishes, c.finishes);
        EXPECT_EQ(course.passes, c.passes);
        EXPECT_TRUE(course.wrong.empty()) << course.wrong.front();
    }
}
