// Explore mode without a window, end to end with the built program: its
// options, the board's PNG and the GIF of its course, decoded and checked
// against the board itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "explore/board.h"
#include "output/png/png_file.h"
#include "testkit/gif_reader.h"
#include "testkit/subprocess.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program as a child process and compares its pictures, messages and exit statuses
// with what the test works out itself. Expected pictures come from colours_at, which steps a fresh
// Board to the generation asked, so a match means that options, course and colouring all agree.
// Each test writes into a temporary directory made before it and removed with its contents
// afterwards. The statuses expected are 0 for a finished or signalled run, 2 for arguments or
// paths refused at the outset, and 4 for a write that fails.
class ExploreBatch : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's files.
        dir_ = fs::temp_directory_path() / ("vorlix-explore-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// The board's colours after a number of generations, as the plain kernel gives them.
std::vector<std::uint8_t> colours_at(const explore::BoardSpec& spec, std::uint64_t generation) {
    explore::Board board(spec, 1);
    board.step(generation);
    std::vector<std::uint8_t> states(static_cast<std::size_t>(spec.width) * spec.height);
    board.read_states(states.data());
    // State 5 gets colour 15 and state 6 wraps to 18 % 16 = 2. As 3 and 16 share no factor, 16
    // states in a row get 16 different colours, and states 16 apart share one.
    for (std::uint8_t& s : states) s = static_cast<std::uint8_t>((s * 3) % 16);
    return states;
}

ProcessResult explore_headless(std::vector<std::string> args) {
    // Both options go in front, so callers pass only what differs between runs.
    args.insert(args.begin(), {"--explore", "--video=headless"});
    return run_vorlix(args);
}

}  // namespace

TEST_F(ExploreBatch, TheScreenshotIsTheBoardAloneAfterTheGenerations) {
    struct Case {
        explore::BoardSpec spec;
        std::uint64_t generations;
    };
    const Case cases[] = {
        {{333, 97, 16, 0}, 150},  // a width that is no multiple of anything
        {{1, 40, 2, 0}, 9},       // a column, two states
        {{64, 64, 255, 1234}, 0}, // the start itself, many states
        {{200, 120, 8, 7}, 400},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.spec.width) + "x" + std::to_string(c.spec.height);
        SCOPED_TRACE(name);
        const std::string shot = file(name + ".png");
        // The program runs on 3 threads and colours_at on 1, so the picture must not depend on the
        // thread count.
        const ProcessResult r = explore_headless({"--board=" + name, "--states=" + std::to_string(c.spec.states),
                                                  "--seed=" + std::to_string(c.spec.seed),
                                                  "--generations=" + std::to_string(c.generations), "--threads=3",
                                                  "--screenshot=" + shot});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        IndexedImage image;
        ASSERT_TRUE(read_indexed_png(shot.c_str(), image));
        EXPECT_EQ(image.width, c.spec.width);
        EXPECT_EQ(image.height, c.spec.height);
        // The pixels are palette indexes, not colours, so they compare directly with what
        // colours_at returns.
        EXPECT_EQ(image.pixels, colours_at(c.spec, c.generations));
        // The palette has 16 entries whatever the state count, even for the two-state column that
        // uses only colours 0 and 3.
        ASSERT_EQ(image.palette.size(), 16u);
        EXPECT_EQ(image.palette[15].r, 255);
    }
}

TEST_F(ExploreBatch, WithoutABoardItIsTheDesktopsSizeAndTheOriginalsStart) {
    const std::string shot = file("default.png");
    // Leaving out --board, --states and --seed must give the same picture as 1920x1080, 16 states
    // and seed 0.
    const ProcessResult r = explore_headless({"--generations=3", "--screenshot=" + shot});
    ASSERT_EQ(r.status, 0) << r.err;
    IndexedImage image;
    ASSERT_TRUE(read_indexed_png(shot.c_str(), image));
    EXPECT_EQ(image.width, 1920);
    EXPECT_EQ(image.height, 1080);
    EXPECT_EQ(image.pixels, colours_at(explore::BoardSpec{1920, 1080, 16, 0}, 3));
}

TEST_F(ExploreBatch, TheGifShowsTheCourseOnItsClock) {
    // 60 generations a second at 10 frames a second: six generations a frame.
    const explore::BoardSpec spec{48, 30, 6, 2};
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
    // Delays are in hundredths of a second, so at 10 frames a second a tick is 10. A first frame
    // with a delay of 30 covers ticks 0 to 2, and the next one is then compared with generation 3
    // * 6 = 18.
    for (const GifFrameRead& frame : read.frames) {
        ASSERT_EQ(frame.picture.pixels, colours_at(spec, static_cast<std::uint64_t>(tick) * 6)) << "tick " << tick;
        ASSERT_GT(frame.delay_cs, 0);
        // Without this the division below would drop a remainder and tick would drift from the
        // frames' real times.
        ASSERT_EQ(frame.delay_cs % 10, 0);
        tick += frame.delay_cs / 10;
    }
    // Tick 7 would be generation 42, past the 40 asked for, so the total also shows that the
    // merged frames' delays add up to the full run.
    EXPECT_EQ(tick, 7) << "ticks 0 to 6: generations 0 to 36, the last within 40";
    IndexedImage end;
    ASSERT_TRUE(read_indexed_png(shot.c_str(), end));
    // The screenshot does not follow the GIF's clock: it shows generation 40, four past the last
    // tick's 36.
    EXPECT_EQ(end.pixels, colours_at(spec, 40));

    // --speed sets the clock: 20 generations a second at 10 frames, two a frame.
    const ProcessResult slow = explore_headless({"--board=48x30", "--states=6", "--seed=2", "--generations=9",
                                                 "--gif=" + gif, "--gif-fps=10", "--speed=20"});
    ASSERT_EQ(slow.status, 0) << slow.err;
    const GifRead slow_read = read_gif(gif);
    ASSERT_TRUE(slow_read.ok) << slow_read.error;
    tick = 0;
    for (const GifFrameRead& frame : slow_read.frames) {
        ASSERT_EQ(frame.picture.pixels, colours_at(spec, static_cast<std::uint64_t>(tick) * 2)) << "tick " << tick;
        tick += frame.delay_cs / 10;
    }
    // Generations 0, 2, 4, 6 and 8 make five ticks; a sixth would need generation 10, and the run
    // ends at 9.
    EXPECT_EQ(tick, 5);
}

TEST_F(ExploreBatch, UsageErrorsBeforeAnyBoard) {
    struct Case {
        std::vector<std::string> args;
        // Text that must appear somewhere in the error output; for a bad value it is often just
        // the option's name.
        const char* named;
    };
    // The range cases sit just outside the limits: 256 states, or seed 4294967296, which is 2^32.
    // A board of 65536x65536 is also 2^32 cells, a count that would wrap to 0 in 32 bits.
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
        // The command line is built whole here, because explore_headless would add --explore and
        // --video=headless, which several cases leave out on purpose.
        const ProcessResult r = run_process([&] {
            std::vector<std::string> argv{VORLIX_BINARY};
            argv.insert(argv.end(), c.args.begin(), c.args.end());
            return argv;
        }(), "", 60000, {"DISPLAY="});
        EXPECT_EQ(r.status, 2) << line << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << line << r.err;
        // A refusal is told on the error stream alone, so standard output must stay empty.
        EXPECT_EQ(r.out, "") << line;
    }
    // The ends of the ranges are taken.
    const ProcessResult ends = explore_headless({"--board=1x1", "--states=255", "--seed=4294967295", "--threads=256",
                                                 "--generations=2"});
    EXPECT_EQ(ends.status, 0) << ends.err;
}

TEST_F(ExploreBatch, AnOutputThatCannotBeWrittenIsRefusedFirstOrEndsWithStatusFour) {
    for (const std::string option : {"--screenshot", "--gif"}) {
        // A folder that does not exist makes opening the file fail, which is reported with the
        // usage status 2.
        const ProcessResult missing =
            explore_headless({"--board=20x20", "--generations=3", option + "=" + file("no/such/folder/out")});
        EXPECT_EQ(missing.status, 2) << option << ": " << missing.err;
        EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
        // /dev/full opens normally but fails each write for lack of space, so the error can only
        // show once output is written, hence status 4 and not 2.
        const ProcessResult full = explore_headless({"--board=20x20", "--generations=3", option + "=/dev/full"});
        EXPECT_EQ(full.status, 4) << option << ": " << full.err;
        EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << option << ": " << full.err;
    }
    // Both paths are fine alone; it is the pair that is refused, since one output would overwrite
    // the other.
    const ProcessResult same = explore_headless({"--board=20x20", "--screenshot=" + file("a"), "--gif=" + file("a")});
    EXPECT_EQ(same.status, 2);
    EXPECT_NE(same.err.find("name the same file"), std::string::npos) << same.err;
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
        // 34 is the length of the text searched for above, so the two must change together. atoll
        // reads up to the first character that is not a digit and gives 0 if there is no number,
        // which the next check rejects.
        const long long generation = std::atoll(r.err.c_str() + at + 34);
        EXPECT_GT(generation, 0);
        EXPECT_LT(generation, 100000000);
        IndexedImage image;
        ASSERT_TRUE(read_indexed_png(shot.c_str(), image));
        // The stopping point differs from run to run, so the expected picture is worked out from
        // the generation the program reported. The board must have been saved at exactly that
        // generation.
        EXPECT_EQ(image.pixels, colours_at(explore::BoardSpec{600, 400, 16, 0}, static_cast<std::uint64_t>(generation)));
        const GifRead read = read_gif(gif);
        EXPECT_TRUE(read.ok) << read.error;
    }
}

TEST_F(ExploreBatch, WithoutExploreTheOriginalProgramIsUnchanged) {
    // Explore mode's options are not the original's: the help names both apart.
    const ProcessResult help = run_vorlix({"--help"});
    for (const char* part : {"--explore", "--board=WxH", "--states=N", "--seed=S", "--threads=N", "--generations=N",
                             "never the default", "Explore keys:"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    // Without --explore the three bare numbers are STATES, CYCLES and SIZE. The picture is still
    // 640 wide, not 100, because the whole screen is saved.
    const ProcessResult r = run_vorlix({"--video=headless", "--screenshot=" + file("o.png"), "8", "3", "100"});
    EXPECT_EQ(r.status, 0) << r.err;
    IndexedImage image;
    ASSERT_TRUE(read_indexed_png(file("o.png").c_str(), image));
    EXPECT_EQ(image.width, 640) << "the original's screen, not a board";
}
