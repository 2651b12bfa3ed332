// Explore mode without a window, end to end with the built program: its
// options, the board's PNG and the GIF of its course, decoded and checked
// against the board itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "explore/board.h"
#include "output/png/png_file.h"
#include "testkit/gif_reader.h"
#include "testkit/subprocess.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program as a child process without a window and checks its exit status, its
// messages and the files it writes against boards computed in this process. The fixture gives a
// test its own folder; a test starts the program, waits for it to end, reads the picture, GIF,
// report or table back and compares it with a fresh explore::Board stepped to the same generation.
// Expected pictures come from colours_at, expected cell states from states_at. The tests share no
// state, but within a test the exit status has to be checked first, as a failed run may leave no
// file to read.
class ExploreBatch : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart, and the test's name
        // keeps the tests of one process apart.
        dir_ = fs::temp_directory_path() / ("vorlix-explore-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    // Runs after a failed ASSERT as well, so no folder stays behind, and a folder already gone is
    // no error to remove_all.
    void TearDown() override { fs::remove_all(dir_); }
    // Only joins the path and creates nothing. The test of unwritable outputs relies on that: a
    // name with folders in it points into folders that do not exist.
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// The board's colours after a number of generations, as the plain kernel gives them.
std::vector<std::uint8_t> colours_at(const explore::BoardParams& params, std::uint64_t generation) {
    // A new board for each call, stepped from the start, so calls do not affect one another but
    // the cost grows with the generation asked for.
    explore::Board board(params, 1);
    board.step(generation);
    // The cast comes before the multiplication, so the product is formed in size_t and not in int.
    // read_states gets a bare pointer, so the buffer must have its full size, a byte a cell,
    // beforehand.
    std::vector<std::uint8_t> states(static_cast<std::size_t>(params.width) * params.height);
    board.read_states(states.data());
    // State 5 gives colour 15, and state 6 gives 18 % 16 = 2. As 3 and 16 share no factor, states
    // 0 to 15 get sixteen different colours; from state 16 on they repeat, 16 sharing colour 0
    // with state 0. The product is an int, so 255 * 3 does not wrap before the remainder is taken.
    for (std::uint8_t& s : states) s = static_cast<std::uint8_t>((s * 3) % 16);
    return states;
}

// Takes the arguments by value, so putting the two options in front leaves the caller's list as it
// was.
ProcessResult explore_headless(std::vector<std::string> args) {
    args.insert(args.begin(), {"--explore", "--video=headless"});
    return run_vorlix(args);
}

}  // namespace

TEST_F(ExploreBatch, TheScreenshotIsTheBoardAloneAfterTheGenerations) {
    struct Case {
        explore::BoardParams params;
        std::uint64_t generations;
    };
    const Case cases[] = {
        {{333, 97, 16, 0}, 150},  // a width that is no multiple of anything
        {{1, 40, 2, 0}, 9},       // a column, two states
        {{64, 64, 255, 1234}, 0}, // the start itself, many states
        {{200, 120, 8, 7}, 400},
    };
    for (const Case& c : cases) {
        // Serves both as the value of --board and as the file's name, so cases need different
        // sizes to keep their pictures apart.
        const std::string name = std::to_string(c.params.width) + "x" + std::to_string(c.params.height);
        SCOPED_TRACE(name);
        const std::string shot = file(name + ".png");
        const ProcessResult r = explore_headless({"--board=" + name, "--states=" + std::to_string(c.params.states),
                                                  "--seed=" + std::to_string(c.params.seed),
                                                  "--generations=" + std::to_string(c.generations), "--threads=3",
                                                  "--screenshot=" + shot});
        // An ASSERT leaves the whole test, not just this case: without a finished run there is no
        // picture to decode.
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        IndexedImage image;
        ASSERT_TRUE(read_indexed_png(shot.c_str(), image));
        EXPECT_EQ(image.width, c.params.width);
        EXPECT_EQ(image.height, c.params.height);
        // Comparing the vectors compares their lengths too, so a padded or cropped row would fail
        // here even with the right width in the header.
        EXPECT_EQ(image.pixels, colours_at(c.params, c.generations));
        // Sixteen entries whatever the number of states, two or 255. The ASSERT also guards the
        // access to entry 15 below.
        ASSERT_EQ(image.palette.size(), 16u);
        EXPECT_EQ(image.palette[15].r, 255);
    }
}

TEST_F(ExploreBatch, WithoutABoardItIsTheDesktopsSizeAndTheOriginalsStart) {
    const std::string shot = file("default.png");
    const ProcessResult r = explore_headless({"--generations=3", "--screenshot=" + shot});
    ASSERT_EQ(r.status, 0) << r.err;
    IndexedImage image;
    ASSERT_TRUE(read_indexed_png(shot.c_str(), image));
    EXPECT_EQ(image.width, 1920);
    EXPECT_EQ(image.height, 1080);
    // Spells out the defaults: neither --states nor --seed was given, and the picture has to be
    // that of 16 states and seed 0.
    EXPECT_EQ(image.pixels, colours_at(explore::BoardParams{1920, 1080, 16, 0}, 3));
}

TEST_F(ExploreBatch, TheGifShowsTheCourseOnItsClock) {
    // 60 generations a second at 10 frames a second: six generations a frame.
    const explore::BoardParams params{48, 30, 6, 2};
    const std::string gif = file("run.gif");
    const std::string shot = file("end.png");
    const ProcessResult r = explore_headless({"--board=48x30", "--states=6", "--seed=2", "--generations=40",
                                              "--gif=" + gif, "--gif-fps=10", "--screenshot=" + shot});
    ASSERT_EQ(r.status, 0) << r.err;
    const GifRead read = read_gif(gif);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.width, 48);
    EXPECT_EQ(read.height, 30);
    ASSERT_FALSE(read.frames.empty());
    // Each frame stands for its tick's generation (frames that show no change are merged).
    int tick = 0;
    // tick is the clock at which the current frame begins. At 10 frames a second a tick lasts 10
    // hundredths, so a frame with a delay of 30 stands for three ticks: if it began at tick 2, the
    // next is compared at tick 5, generation 30.
    for (const GifFrameRead& frame : read.frames) {
        ASSERT_EQ(frame.picture.pixels, colours_at(params, static_cast<std::uint64_t>(tick) * 6)) << "tick " << tick;
        // A delay of zero would leave tick where it is, and one that is no multiple of 10 would
        // lose its remainder in the division; either would compare later frames with the wrong
        // generation.
        ASSERT_GT(frame.delay_cs, 0);
        ASSERT_EQ(frame.delay_cs % 10, 0);
        tick += frame.delay_cs / 10;
    }
    // The last frame's delay is added as well, so the sum ends one past the last tick. A tick 7
    // would need generation 42, beyond the 40 of the run.
    EXPECT_EQ(tick, 7) << "ticks 0 to 6: generations 0 to 36, the last within 40";
    IndexedImage end;
    ASSERT_TRUE(read_indexed_png(shot.c_str(), end));
    // The screenshot shows the end of the run, generation 40, which the GIF never reaches: its
    // last tick stands for generation 36.
    EXPECT_EQ(end.pixels, colours_at(params, 40));

    // --speed sets the clock: 20 generations a second at 10 frames, two a frame.
    const ProcessResult slow = explore_headless({"--board=48x30", "--states=6", "--seed=2", "--generations=9",
                                                 "--gif=" + gif, "--gif-fps=10", "--speed=20"});
    ASSERT_EQ(slow.status, 0) << slow.err;
    // The same path as before: the second run has replaced the first GIF, which was read before
    // this run began.
    const GifRead slow_read = read_gif(gif);
    ASSERT_TRUE(slow_read.ok) << slow_read.error;
    tick = 0;
    for (const GifFrameRead& frame : slow_read.frames) {
        ASSERT_EQ(frame.picture.pixels, colours_at(params, static_cast<std::uint64_t>(tick) * 2)) << "tick " << tick;
        tick += frame.delay_cs / 10;
    }
    // Ticks 0 to 4 stand for generations 0 to 8; generation 9 falls between two ticks and gets no
    // frame.
    EXPECT_EQ(tick, 5);

    // --speed=max: every generation a frame.
    const ProcessResult max = explore_headless({"--board=48x30", "--states=6", "--seed=2", "--generations=6",
                                                "--gif=" + gif, "--gif-fps=20", "--speed=max"});
    ASSERT_EQ(max.status, 0) << max.err;
    const GifRead max_read = read_gif(gif);
    ASSERT_TRUE(max_read.ok) << max_read.error;
    tick = 0;
    for (const GifFrameRead& frame : max_read.frames) {
        ASSERT_EQ(frame.picture.pixels, colours_at(params, static_cast<std::uint64_t>(tick))) << "tick " << tick;
        // At 20 frames a second a tick lasts 5 hundredths.
        tick += frame.delay_cs / 5;
    }
    // Six generations and the start make seven ticks, 0 to 6.
    EXPECT_EQ(tick, 7);
}

TEST_F(ExploreBatch, UsageErrorsBeforeAnyBoard) {
    struct Case {
        std::vector<std::string> args;
        // Text that must occur somewhere in the error output. Where it is only an option's name,
        // the rest of the message may change without breaking the test.
        const char* named;
    };
    // Several values lie just outside a range: 1 and 256 states, 0 threads, and seed 4294967296,
    // which is 2 to the power 32. The 65536x65536 board has that same number of cells, too many to
    // count in 32 bits. The run after the loop takes the values just inside, so a changed limit
    // needs both places changed.
    const Case cases[] = {
        {{"--board=100x100"}, "--board needs --explore"},
        {{"--seed=3", "8", "10", "100"}, "--seed needs --explore"},
        {{"--generations=3"}, "--generations needs --explore"},
        {{"--explore", "8", "10", "100"}, "no STATES CYCLES SIZE"},
        {{"--explore", "--generations=5"}, "--generations needs --video=headless"},
        {{"--explore", "--video=headless", "--keys=1:Esc"}, "--keys cannot be given with --explore"},
        {{"--explore", "--video=headless", "--adapter=ega"}, "--adapter cannot be given with --explore"},
        {{"--explore", "--video=headless", "--gif-area=grid"}, "--gif-area cannot be given with --explore"},
        {{"--explore", "--video=headless", "--board=0x5"}, "--board"},
        {{"--explore", "--video=headless", "--board=5"}, "--board"},
        {{"--explore", "--video=headless", "--board=5x"}, "--board"},
        {{"--explore", "--video=headless", "--board=x5"}, "--board"},
        {{"--explore", "--video=headless", "--board=65537x5"}, "--board"},
        {{"--explore", "--video=headless", "--board=65536x65536"}, "--board=65536x65536"},
        {{"--explore", "--video=headless", "--states=1"}, "--states"},
        {{"--explore", "--video=headless", "--states=256"}, "--states"},
        {{"--explore", "--video=headless", "--seed=-1"}, "--seed"},
        {{"--explore", "--video=headless", "--seed=4294967296"}, "--seed"},
        {{"--explore", "--video=headless", "--threads=0"}, "--threads"},
        {{"--explore", "--video=headless", "--generations=x"}, "--generations"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        // Not explore_headless, as some cases test what happens when --explore or --video=headless
        // is absent. The empty DISPLAY leaves a case that got past the option check no X display
        // to open a window on.
        const ProcessResult r = run_process([&] {
            std::vector<std::string> argv{VORLIX_BINARY};
            argv.insert(argv.end(), c.args.begin(), c.args.end());
            return argv;
        }(), "", 60000, {"DISPLAY="});
        EXPECT_EQ(r.status, 2) << line << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << line << r.err;
        // Standard output stays empty on a usage error, so a caller that pipes a report gets no
        // stray text.
        EXPECT_EQ(r.out, "") << line;
    }
    // The ends of the ranges are taken.
    const ProcessResult ends = explore_headless({"--board=1x1", "--states=255", "--seed=4294967295", "--threads=256",
                                                 "--generations=2"});
    EXPECT_EQ(ends.status, 0) << ends.err;
}

// Two moments of failure, told apart by the status: 2 for a path that cannot be opened, 4 for one
// that opens but cannot take the data.
TEST_F(ExploreBatch, AnOutputThatCannotBeWrittenIsRefusedFirstOrEndsWithStatusFour) {
    for (const std::string option : {"--screenshot", "--gif", "--report", "--stats", "--loop-gif"}) {
        const ProcessResult missing =
            explore_headless({"--board=20x20", "--generations=3", option + "=" + file("no/such/folder/out")});
        EXPECT_EQ(missing.status, 2) << option << ": " << missing.err;
        EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
        // /dev/full is a Linux device that opens normally and fails each write for lack of space,
        // so the error can show only once output is written.
        const ProcessResult full = explore_headless({"--board=20x20", "--generations=3", option + "=/dev/full"});
        EXPECT_EQ(full.status, 4) << option << ": " << full.err;
        EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << option << ": " << full.err;
    }
    // Two outputs with one path would overwrite each other, so the pair is refused as a usage
    // error. Each of the other options is paired with --screenshot.
    for (const std::string other : {"--gif=", "--report=", "--stats=", "--loop-gif="}) {
        const ProcessResult same = explore_headless({"--board=20x20", "--screenshot=" + file("a"), other + file("a")});
        EXPECT_EQ(same.status, 2) << other;
        EXPECT_NE(same.err.find("name one file"), std::string::npos) << same.err;
    }
}

// The states themselves, without the mapping to colours. Counts and periods need them, as with
// more than 16 states two different boards could have the same colours.
std::vector<std::uint8_t> states_at(const explore::BoardParams& params, std::uint64_t generation) {
    explore::Board board(params, 1);
    board.step(generation);
    std::vector<std::uint8_t> states(static_cast<std::size_t>(params.width) * params.height);
    board.read_states(states.data());
    return states;
}

// Finds the first "key": at whatever depth, so numbers inside the nested "computed" object are
// found too. The 3 skips the two quotes and the colon; the opening quote keeps a key from matching
// the end of a longer one. A missing key gives -1, which the callers' range checks catch.
long long json_number(const std::string& json, const std::string& key) {
    const auto at = json.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::atoll(json.c_str() + at + key.size() + 3);
}

// A file that cannot be opened gives an empty string, which then fails the caller's comparison
// rather than stopping here.
std::string text_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ExploreBatch, TheSettleReportStatisticsAndLoopGifOfTheBoard) {
    struct Case {
        explore::BoardParams params;
        std::uint64_t generations;
        // Whether the settle generation lies within the run; if not, the report has to find it by
        // computing past the last generation.
        bool settles_in_run;
    };
    const Case cases[] = {
        {{64, 48, 8, 0}, 200, true},     // settled within the run
        {{64, 48, 16, 0}, 200, false},   // frozen, found by computing on
        {{100, 80, 16, 0}, 200, false},  // a longer period, found by computing on
        {{37, 1, 3, 5}, 20, true},       // a single row
    };
    for (const Case& c : cases) {
        const std::string board = std::to_string(c.params.width) + "x" + std::to_string(c.params.height);
        SCOPED_TRACE(board + " states " + std::to_string(c.params.states));
        const std::vector<std::string> common{"--board=" + board, "--states=" + std::to_string(c.params.states),
                                              "--seed=" + std::to_string(c.params.seed),
                                              "--generations=" + std::to_string(c.generations)};
        // A copy, as the common part is needed again for the text report further down.
        // --report=json names no file, so the JSON arrives on standard output.
        std::vector<std::string> args = common;
        for (const std::string& a : {std::string("--report=json"), "--stats=" + file("s.csv"),
                                     "--loop-gif=" + file("l.gif"), std::string("--gif-fps=10")})
            args.push_back(a);
        const ProcessResult r = explore_headless(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const long long settle = json_number(r.out, "settle_generation");
        const long long period = json_number(r.out, "period");
        // Besides catching missing keys, these two keep negative numbers from the conversion to
        // unsigned below, where -1 would become a huge generation.
        ASSERT_GE(settle, 0) << r.out;
        ASSERT_GE(period, 1) << r.out;
        EXPECT_EQ(settle <= static_cast<long long>(c.generations), c.settles_in_run) << r.out;
        EXPECT_EQ(json_number(r.out, "last_generation"), static_cast<long long>(c.generations)) << r.out;
        EXPECT_NE(r.out.find(c.settles_in_run ? "\"outcome\":\"" : "\"outcome\":\"still changing\",\"computed\":{"),
                  std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"ended\":\"finished\""), std::string::npos) << r.out;
        // The board itself: it repeats from there with that period, and not from a generation before.
        const auto g = static_cast<std::uint64_t>(settle), p = static_cast<std::uint64_t>(period);
        const std::vector<std::uint8_t> at_settle = states_at(c.params, g);
        EXPECT_EQ(states_at(c.params, g + p), at_settle);
        // No shorter step leads back to the settled board, so p is the smallest period and not a
        // multiple of it. With period 1 the loop has nothing to do.
        for (std::uint64_t q = 1; q < p; ++q) EXPECT_NE(states_at(c.params, g + q), at_settle) << "period " << q;
        // Generation 0 has none before it, and g - 1 would wrap. With settle 10 and period 4,
        // boards 9 and 13 must differ; if they were equal, the repetition would have begun at 9 or
        // sooner.
        if (g > 0) {
            EXPECT_NE(states_at(c.params, g - 1), states_at(c.params, g - 1 + p)) << "it settles no sooner";
        }

        // The statistics: a row a generation of the run, the counts and the changes of the board.
        const std::string csv = text_of(file("s.csv"));
        std::vector<std::string> lines;
        // Only text ended by a newline counts as a line, so a last row without one would make the
        // count below fail.
        for (std::size_t start = 0, end; (end = csv.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(csv.substr(start, end - start));
        // The header and the generations from 0 to the last: 202 lines for 200 generations. An
        // ASSERT, since the last row is read at index generations + 1.
        ASSERT_EQ(lines.size(), c.generations + 2);
        EXPECT_EQ(lines[0].rfind("generation,state_0,", 0), 0u) << lines[0];
        // The start, the first step, the middle and the end; for 20 generations, rows 0, 1, 10 and
        // 20. Each is computed anew from the start, which is why not all rows are checked.
        for (const std::uint64_t row : {std::uint64_t{0}, std::uint64_t{1}, c.generations / 2, c.generations}) {
            const std::vector<std::uint8_t> now = states_at(c.params, row);
            std::string want = std::to_string(row);
            for (int s = 0; s < c.params.states; ++s)
                want += "," + std::to_string(std::count(now.begin(), now.end(), static_cast<std::uint8_t>(s)));
            std::size_t changed = 0;
            // The start has no board before it, so its expected number of changes is 0.
            if (row > 0) {
                const std::vector<std::uint8_t> before = states_at(c.params, row - 1);
                for (std::size_t i = 0; i < now.size(); ++i) changed += now[i] != before[i];
            }
            // The closing comma ends the number, so that 12 does not match a row with 123. Columns
            // after it are not compared.
            want += "," + std::to_string(changed) + ",";
            EXPECT_EQ(lines[row + 1].rfind(want, 0), 0u) << lines[row + 1] << " against " << want;
        }

        // One period as a GIF: frame k is the board k generations on from the settle.
        const GifRead loop = read_gif(file("l.gif"));
        ASSERT_TRUE(loop.ok) << loop.error;
        // Unlike the GIF of the course, exactly one frame a generation; a frozen board gives a
        // single frame. The ASSERT keeps the indexing below within bounds.
        ASSERT_EQ(loop.frames.size(), p);
        for (std::uint64_t k = 0; k < p; ++k)
            EXPECT_EQ(loop.frames[k].picture.pixels, colours_at(c.params, g + k)) << "frame " << k;

        // The text form, to a file.
        args = common;
        args.push_back("--report=" + file("r.txt"));
        ASSERT_EQ(explore_headless(args).status, 0);
        const std::string text = text_of(file("r.txt"));
        // Period 1 is worded as frozen, without naming the period. The same sentence serves both
        // forms of the report below; only the line it stands on differs.
        const std::string outcome = (p == 1 ? "frozen at generation " + std::to_string(g)
                                            : "settled at generation " + std::to_string(g) + " into period " +
                                                  std::to_string(p));
        EXPECT_EQ(text, "Vorlix explore settle report: board " + board + ", " + std::to_string(c.params.states) +
                            " states, seed " + std::to_string(c.params.seed) + "\n" +
                            (c.settles_in_run ? "Outcome: " + outcome + "\n"
                                              : "Outcome: still changing at generation " +
                                                    std::to_string(c.generations) +
                                                    ", the last\nComputed on without drawing: " + outcome + "\n") +
                            "Ended: finished\n");
    }
    // In the window they are not there: a usage error says so.
    const ProcessResult window = run_process({VORLIX_BINARY, "--explore", "--report"}, "", 60000, {"DISPLAY="});
    EXPECT_EQ(window.status, 2);
    EXPECT_NE(window.err.find("need --video=headless"), std::string::npos) << window.err;
}

TEST_F(ExploreBatch, AStopSignalEndsTheRunWhereItStandsWithItsOutputsWritten) {
    for (const char* signal : {"TERM", "INT", "HUP"}) {
        SCOPED_TRACE(signal);
        const std::string shot = file(std::string(signal) + ".png");
        const std::string gif = file(std::string(signal) + ".gif");
        // Far more generations than a second holds.
        const ProcessResult r = run_process({"/usr/bin/timeout", "--preserve-status", "-s", signal, "1", VORLIX_BINARY, "--explore",
                                             "--video=headless", "--board=600x400", "--threads=2",
                                             "--generations=100000000", "--screenshot=" + shot, "--gif=" + gif,
                                             "--gif-fps=1", "--speed=1000"});
        EXPECT_EQ(r.status, 0) << r.err;
        const auto at = r.err.find("stopped by a signal at generation ");
        ASSERT_NE(at, std::string::npos) << r.err;
        // 34 is the length of the phrase searched for above, its last space included; the two must
        // change together.
        const long long generation = std::atoll(r.err.c_str() + at + 34);
        EXPECT_GT(generation, 0);
        EXPECT_LT(generation, 100000000);
        IndexedImage image;
        ASSERT_TRUE(read_indexed_png(shot.c_str(), image));
        // The generation in the message has to be exactly the one in the picture: one step more or
        // less would show another board. Reaching it here takes as many generations as the stopped
        // run computed.
        EXPECT_EQ(image.pixels, colours_at(explore::BoardParams{600, 400, 16, 0}, static_cast<std::uint64_t>(generation)));
        const GifRead read = read_gif(gif);
        // How far the run gets depends on the machine, so the GIF is only checked to decode
        // without error, not frame by frame.
        EXPECT_TRUE(read.ok) << read.error;
    }
}

TEST_F(ExploreBatch, WithoutExploreTheOriginalProgramIsUnchanged) {
    // Explore mode's options are not the original's: the help names both apart.
    const ProcessResult help = run_vorlix({"--help"});
    for (const char* part : {"--explore", "--board=WxH", "--states=N", "--seed=S", "--threads=N", "--generations=N",
                             "never the default", "Explore keys:"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    // The same kind of three words that --explore refuses, here without it: STATES, CYCLES and
    // SIZE. The picture is 640 wide although the size given is 100.
    const ProcessResult r = run_vorlix({"--video=headless", "--screenshot=" + file("o.png"), "8", "3", "100"});
    EXPECT_EQ(r.status, 0) << r.err;
    IndexedImage image;
    ASSERT_TRUE(read_indexed_png(file("o.png").c_str(), image));
    EXPECT_EQ(image.width, 640) << "the original's screen, not a board";
}
