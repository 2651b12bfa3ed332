// Explore mode's controls apart from any display: the view's zoom and pan,
// the pace, stepping back, and the keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "explore/board.h"
#include "explore_mode/explorer.h"
#include "explore_mode/pace_ladder.h"
#include "explore_mode/view.h"
#include "machine/key_codes.h"

namespace {

using explore::Board;
using explore::BoardParams;

// The reference the explorer tests compare with: a fresh board taken straight from its start to
// the generation in one call, with no checkpoints or stepping back involved. The result has one
// byte a cell, width times height in all. Any way an explorer reaches a generation must give these
// same bytes.
std::vector<std::uint8_t> board_at(const BoardParams& params, std::uint64_t generation) {
    Board board(params, 1);
    board.step(generation);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(params.width) * params.height);
    board.read_states(out.data());
    return out;
}

// A millisecond in nanoseconds, the unit of the times handed to advance(): 16 * MS is about one
// frame at 60 a second.
constexpr std::int64_t MS = 1'000'000;

}  // namespace

TEST(ExploreView, PixelsShowTheCellsOfTheZoomAndWrapWithThePan) {
    struct Case {
        Zoom zoom;
        int pan_x, pan_y;
        // The pixel asked about, counted from the view's top left corner; the next two are the
        // board cell it must show.
        int u, v;
        int cell_x, cell_y;
    };
    // A 10 x 6 board in a 4 x 3 view, its top left corner at cell (0, 0) before the pan.
    const Case cases[] = {
        {{1, 1}, 0, 0, 3, 2, 3, 2},
        {{1, 1}, 1, 1, 0, 0, 9, 5},     // dragged right and down: the last cells wrap in at the top left
        {{1, 1}, -12, -7, 0, 0, 2, 1},  // dragged past a whole board: it wraps
        {{2, 1}, 0, 0, 3, 2, 1, 1},     // two pixels a cell
        {{2, 1}, 1, 0, 0, 0, 9, 0},     // half a cell of pan at two pixels a cell
        {{1, 3}, 0, 0, 3, 2, 9, 0},     // every third cell: 9 across, 6 wraps to 0 down
        {{1, 3}, 1, 0, 0, 0, 7, 0},     // a pixel of pan out is three cells
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("zoom " + zoom_text(c.zoom) + " pan " + std::to_string(c.pan_x) + "," + std::to_string(c.pan_y));
        View view(10, 6, 4, 3);
        // The zoom comes before the pan because a pan counts in pixels of the zoom in force: one
        // pixel is half a cell at {2, 1} and three cells at {1, 3}. The division must round down,
        // not towards zero: at {2, 1} with a pan of 1, pixel 0 lies at -1/2, which is cell -1 and
        // wraps to 9, where rounding towards zero would give 0.
        view.set_zoom_at(0, 0, c.zoom);
        view.pan(c.pan_x, c.pan_y);
        EXPECT_EQ(view.cell_x(c.u), c.cell_x);
        EXPECT_EQ(view.cell_y(c.v), c.cell_y);
    }
}

TEST(ExploreView, ZoomKeepsTheCellUnderThePointerAtEveryStep) {
    View view(1000, 700, 320, 200);
    const int u = 123, v = 77;
    view.pan(-417, 31);
    const int x = view.cell_x(u), y = view.cell_y(v);
    const std::vector<Zoom> steps = view.zoom_steps();
    // The jump of three steps further down starts from the widest zoom, so the list needs at least
    // four entries.
    ASSERT_GT(steps.size(), 3u);
    // In to the end, out to the end, in again: the cell never moves.
    const auto still_there = [&] {
        // A failed ASSERT leaves only this lambda, not the test, so the loops that call it go on
        // and can report further zooms.
        ASSERT_EQ(view.cell_x(u), x) << zoom_text(view.zoom());
        ASSERT_EQ(view.cell_y(v), y) << zoom_text(view.zoom());
    };
    while (view.zoom_at(u, v, 1)) still_there();
    // zoom_at() returns false once there is no further step that way, which ends the loop; by then
    // the zoom must be the last of the list, which runs from widest to closest.
    EXPECT_EQ(view.zoom(), steps.back());
    while (view.zoom_at(u, v, -1)) still_there();
    EXPECT_EQ(view.zoom(), steps.front());
    EXPECT_TRUE(view.zoom_at(u, v, 3));
    EXPECT_EQ(view.cell_x(u), x);
    EXPECT_EQ(view.cell_y(v), y);
    // Out no further than the first factor that shows the whole board.
    const Zoom widest = steps.front();
    EXPECT_EQ(widest.in, 1);
    // Rounded up, since a last partial group of cells still needs a pixel. A factor of 3 would
    // take 334 pixels for the width, more than 320; a factor of 4 takes 250 by 175 and fits.
    EXPECT_LE((1000 + widest.out - 1) / widest.out, 320);
    EXPECT_LE((700 + widest.out - 1) / widest.out, 200);
}

TEST(ExploreView, FitsASmallBoardAtTheLargestWholeFactor) {
    struct Case {
        int board_w, board_h, view_w, view_h;
        Zoom zoom;
    };
    // Boards larger than the view stay at one pixel a cell: fitting never zooms out. The 200 x 100
    // board would have room at nine (1800 x 900) but gets 8, and the single cell stops at 64
    // although 480 would fit, so the factor comes from a limited set.
    const Case cases[] = {
        {1920, 1080, 1920, 1080, {1, 1}}, {4096, 4096, 1920, 1080, {1, 1}}, {200, 100, 1920, 1080, {8, 1}},
        {1, 1, 640, 480, {64, 1}},        {1000, 10, 1920, 1080, {1, 1}},
    };
    for (const Case& c : cases) {
        View view(c.board_w, c.board_h, c.view_w, c.view_h);
        view.fit();
        EXPECT_EQ(view.zoom(), c.zoom) << c.board_w << "x" << c.board_h;
        // The board's first column stands at the left edge even when there is room to spare. The
        // 200-cell board covers 1600 of 1920 pixels; centring it would put another column here.
        EXPECT_EQ(view.cell_x(0), 0);
    }
}

TEST(ExploreView, RendersEachPixelInItsCellsColour) {
    // The board is smaller than the 11 x 9 view in both directions, so even at one pixel a cell
    // the picture has to wrap.
    const int bw = 7, bh = 5;
    std::vector<std::uint8_t> states(bw * bh);
    for (int i = 0; i < bw * bh; ++i) states[i] = static_cast<std::uint8_t>(i % 16);
    std::uint32_t colours[256];
    // Every colour is 1000 or more, so none can be mistaken for the 7 that fills the output
    // beforehand.
    for (int s = 0; s < 256; ++s) colours[s] = 1000u + static_cast<std::uint32_t>(s);
    for (const Zoom zoom : {Zoom{1, 1}, Zoom{3, 1}, Zoom{1, 2}}) {
        View view(bw, bh, 11, 9);
        view.set_zoom_at(0, 0, zoom);
        view.pan(-5, 2);
        const int stride = 13;  // padded rows stay untouched
        std::vector<std::uint32_t> out(stride * 9, 7u);
        render_view(view, states.data(), colours, out.data(), stride);
        for (int v = 0; v < 9; ++v) {
            for (int u = 0; u < 11; ++u)
                ASSERT_EQ(out[v * stride + u], 1000u + states[view.cell_y(v) * bw + view.cell_x(u)])
                    << zoom_text(zoom) << " at " << u << "," << v;
            // Column 11 is the first one past the view's width; a renderer that wrote too far
            // along the row would have replaced the filler.
            EXPECT_EQ(out[v * stride + 11], 7u);
        }
    }
}

TEST(ExplorePace, ALadderOfRatesBelowTheRefreshThenGenerationsAFrame) {
    const std::vector<ExplorePace> at60 = pace_ladder(60);
    ASSERT_FALSE(at60.empty());
    EXPECT_EQ(at60.front(), (ExplorePace{1, false}));
    for (const ExplorePace p : at60) {
        // Only rates a second are bounded by the refresh. From 60 a second on, the same speed is a
        // whole number of generations a frame, and those paces count in other units.
        if (!p.per_frame) {
            EXPECT_LT(p.generations, 60);
        }
    }
    // The default has to be a rung of the ladder, so that faster and slower have neighbours to
    // move to from it.
    EXPECT_NE(std::find(at60.begin(), at60.end(), DEFAULT_PACE), at60.end());
    EXPECT_GE(at60.back().generations, 30);
    EXPECT_TRUE(at60.back().per_frame);
    // A slow display offers fewer rates a second.
    const std::vector<ExplorePace> at10 = pace_ladder(10);
    for (const ExplorePace p : at10) {
        if (!p.per_frame) {
            EXPECT_LT(p.generations, 10);
        }
    }
    EXPECT_EQ(pace_text({5, false}), "5 a second");
    EXPECT_EQ(pace_text({30, true}), "30 a frame");
}

TEST(ExploreKeys, EachControlHasItsKeys) {
    struct Case {
        KeyCode code;
        ExploreCommand command;
    };
    // A code carries the key's scan code in its high byte and its character in the low one, so
    // 0x342E is the key 0x34 typing '.'. Arrows have no character: their low byte is 0x00 or 0xE0
    // depending on which pad sent them, and both forms must be listed. Keys without a control must
    // give none.
    const Case cases[] = {
        {0x3920, ExploreCommand::run_pause},       // Space
        {0x4D00, ExploreCommand::step},            // Right
        {0x4DE0, ExploreCommand::step},            // Right on the middle pad
        {0x342E, ExploreCommand::step},            // .
        {0x4B00, ExploreCommand::step_back},       // Left
        {0x4BE0, ExploreCommand::step_back},
        {0x0D2B, ExploreCommand::faster},          // +
        {0x0D3D, ExploreCommand::faster},          // = (+ without Shift)
        {0x0C2D, ExploreCommand::slower},          // -
        {0x2C7A, ExploreCommand::zoom_in},         // z
        {0x2D78, ExploreCommand::zoom_out},        // x
        {0x316E, ExploreCommand::new_seed},        // n
        {0x1372, ExploreCommand::restart},         // r
        {0x1F73, ExploreCommand::save_picture},    // s
        {0x2267, ExploreCommand::gif},             // g
        {KEY_F1, ExploreCommand::help},
        {KEY_ESC, ExploreCommand::quit},
        {0x1E61, ExploreCommand::none},            // a
        {KEY_F5, ExploreCommand::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(explore_command_of_key(c.code), c.command) << std::hex << c.code;
}

TEST(Explorer, StepBackLandsOnTheBoardOfRunningForward) {
    const BoardParams params{37, 23, 5, 3};
    // Room for four checkpoints: the older ones thin out as the run goes on.
    Explorer explorer(params, 2, 37, 23, 60, std::size_t{4} * 37 * 23);
    // A checkpoint costs one byte a cell, 37 * 23 = 851, so the budget of 3404 bytes holds exactly
    // four.
    ASSERT_EQ(explorer.checkpoint_limit(), 4u);
    // An explorer starts out running, so the first run_pause pauses it.
    explorer.command(ExploreCommand::run_pause);  // paused
    for (int i = 0; i < 1100; ++i) explorer.command(ExploreCommand::step);
    ASSERT_EQ(explorer.generation(), 1100u);
    EXPECT_LE(explorer.checkpoints_kept(), 4u);
    const std::vector<std::uint64_t> kept = explorer.checkpoint_generations();
    ASSERT_GE(kept.size(), 2u);
    EXPECT_EQ(kept.back(), 1024u) << "the newest checkpoint is kept";
    EXPECT_LT(kept.front(), 512u) << "the older ones reach back";
    // Thinning drops checkpoints but leaves the others where they were taken, on multiples of the
    // interval.
    for (const std::uint64_t g : kept) EXPECT_EQ(g % Explorer::CHECKPOINT_INTERVAL, 0u);

    // Back across checkpoints, the boundaries and the start.
    std::mt19937 random(5);
    // Kept in step with the explorer by hand: the inner loop lowers it once for each step back and
    // stops at 0, so step_back() is never asked to go before the start there. The rounds average
    // about 30 steps, some 1200 in all against the 1100 generations available.
    std::uint64_t g = explorer.generation();
    for (int i = 0; i < 40; ++i) {
        const std::uint64_t back = std::uniform_int_distribution<std::uint64_t>(1, 60)(random);
        for (std::uint64_t b = 0; b < back && g > 0; ++b, --g) ASSERT_TRUE(explorer.step_back());
        ASSERT_EQ(explorer.generation(), g);
        ASSERT_EQ(explorer.states(), board_at(params, g)) << "generation " << g;
    }
    // The last target leaves the explorer at generation 0, which the refused step back below
    // depends on.
    for (const std::uint64_t at : {std::uint64_t{128}, std::uint64_t{127}, std::uint64_t{1}, std::uint64_t{0}}) {
        explorer.go_to(at);
        ASSERT_EQ(explorer.states(), board_at(params, at)) << "generation " << at;
    }
    EXPECT_FALSE(explorer.step_back()) << "nothing before the start";
    EXPECT_EQ(explorer.generation(), 0u);
    // Forward again from a step back goes the same course.
    explorer.go_to(700);
    // 700 goes back to 699, and two steps forward then give 701. A board left out of step with its
    // generation number by the step back would show up here.
    explorer.step_back();
    explorer.command(ExploreCommand::step);
    explorer.command(ExploreCommand::step);
    EXPECT_EQ(explorer.generation(), 701u);
    EXPECT_EQ(explorer.states(), board_at(params, 701));
}

TEST(Explorer, StepBackWithoutRoomForACheckpointRecomputesFromTheStart) {
    const BoardParams params{16, 9, 16, 0};
    // Ten bytes cannot hold one checkpoint of 16 * 9 = 144, so the limit comes out as 0, and
    // generation 299 can only be reached by running again from the start.
    Explorer explorer(params, 1, 16, 9, 60, 10);
    EXPECT_EQ(explorer.checkpoint_limit(), 0u);
    explorer.go_to(300);
    EXPECT_EQ(explorer.checkpoints_kept(), 0u);
    explorer.step_back();
    EXPECT_EQ(explorer.states(), board_at(params, 299));
}

TEST(Explorer, RunsAtThePaceAndPausesSteps) {
    const BoardParams params{64, 32, 16, 0};
    Explorer explorer(params, 1, 64, 32, 60);
    EXPECT_FALSE(explorer.paused());
    EXPECT_EQ(explorer.pace(), DEFAULT_PACE);
    // One generation a frame: each advance is a frame.
    for (int f = 0; f < 10; ++f) explorer.advance(f * 16 * MS);
    // The ten calls come at 0, 16 and so on up to 144 ms, and the very first counts as a frame
    // too.
    EXPECT_EQ(explorer.generation(), 10u);
    // Faster: more generations a frame.
    explorer.command(ExploreCommand::faster);
    EXPECT_EQ(explorer.pace(), (ExplorePace{2, true}));
    explorer.advance(200 * MS);
    EXPECT_EQ(explorer.generation(), 12u);
    // Slower, twice: below a frame, 30 a second on the clock.
    explorer.command(ExploreCommand::slower);
    // The first slower goes from two a frame back to one a frame; the second leaves the paces by
    // the frame for those by the clock.
    explorer.command(ExploreCommand::slower);
    EXPECT_EQ(explorer.pace(), (ExplorePace{30, false}));
    // This leaves a gap of 800 ms since the last advance, worth 24 generations at 30 a second. The
    // tolerance of 2 below has no room for them, so time from before the first frame at the new
    // pace must not be made up.
    std::int64_t t = 1000 * MS;
    for (int i = 0; i <= 60; ++i, t += 16 * MS) explorer.advance(t);  // about a second
    // 61 calls span 60 * 16 = 960 ms, which is 28.8 generations at 30 a second.
    EXPECT_NEAR(static_cast<double>(explorer.generation() - 12), 30.0, 2.0);
    // Paused, the clock does nothing; a step does one; Space runs again.
    explorer.command(ExploreCommand::run_pause);
    const std::uint64_t at = explorer.generation();
    for (int i = 0; i < 100; ++i, t += 16 * MS) explorer.advance(t);
    EXPECT_EQ(explorer.generation(), at);
    explorer.command(ExploreCommand::step);
    EXPECT_EQ(explorer.generation(), at + 1);
    EXPECT_TRUE(explorer.paused());
    explorer.command(ExploreCommand::run_pause);
    // The pause lasted 1600 ms, worth 48 generations, yet exactly one follows: running again
    // starts with a generation at once and does not catch up.
    explorer.advance(t);
    EXPECT_EQ(explorer.generation(), at + 2);
    // The ends of the ladder hold.
    for (int i = 0; i < 100; ++i) explorer.command(ExploreCommand::slower);
    EXPECT_EQ(explorer.pace(), (ExplorePace{1, false}));
    for (int i = 0; i < 100; ++i) explorer.command(ExploreCommand::faster);
    EXPECT_EQ(explorer.pace(), pace_ladder(60).back());
    // The wish is in generations a second. 45 lies halfway between 30 a second and one a frame,
    // which is 60 a second on this display, and the slower is taken. 600 is exactly ten a frame.
    explorer.set_pace_near(45);
    EXPECT_EQ(explorer.pace(), (ExplorePace{30, false}));
    explorer.set_pace_near(600);
    EXPECT_EQ(explorer.pace(), (ExplorePace{10, true}));
}

TEST(Explorer, NewSeedAndTheStartAgain) {
    const BoardParams params{40, 30, 8, 5};
    Explorer explorer(params, 1, 40, 30, 60);
    explorer.go_to(250);
    explorer.command(ExploreCommand::restart);
    EXPECT_EQ(explorer.generation(), 0u);
    EXPECT_EQ(explorer.states(), board_at(params, 0));
    explorer.go_to(250);
    // The outcome belongs to the course of one seed, and the status line shows it between the seed
    // and the key hint until the seed changes.
    explorer.set_outcome("settled at generation 99, period 8");
    EXPECT_NE(explorer.status_line(0).find("seed 5  settled at generation 99, period 8  F1 keys"), std::string::npos)
        << explorer.status_line(0);
    explorer.command(ExploreCommand::new_seed);
    EXPECT_EQ(explorer.outcome(), "") << "another course, not yet known";
    // A new seed is the old one plus one, 5 to 6, so the next board can be predicted.
    EXPECT_EQ(explorer.board().params().seed, 6u);
    EXPECT_EQ(explorer.generation(), 0u);
    EXPECT_EQ(explorer.checkpoints_kept(), 0u) << "the old course's checkpoints are not the new one's";
    const BoardParams next{40, 30, 8, 6};
    EXPECT_EQ(explorer.states(), board_at(next, 0));
    // Going forward and one back makes use of the history again. A checkpoint surviving from seed
    // 5, which had run to 250, would bring back the wrong board.
    explorer.go_to(140);
    explorer.step_back();
    EXPECT_EQ(explorer.states(), board_at(next, 139));
    EXPECT_NE(explorer.status_line(0).find("seed 6"), std::string::npos);
}

TEST(Explorer, PicturesInTheSixteenColours) {
    const BoardParams params{30, 20, 16, 0};
    Explorer explorer(params, 1, 90, 60, 60);  // fits at three pixels a cell
    EXPECT_EQ(explorer.view().zoom(), (Zoom{3, 1}));
    explorer.go_to(17);
    const std::vector<std::uint8_t> states = board_at(params, 17);
    const IndexedImage board = explorer.board_picture();
    ASSERT_EQ(board.width, 30);
    ASSERT_EQ(board.height, 20);
    // The colour is the state times three, modulo 16: state 5 gives 15, state 6 gives 18 and so 2.
    // As 3 and 16 share no factor, the sixteen states below 16 get sixteen different colours.
    for (std::size_t i = 0; i < states.size(); ++i) ASSERT_EQ(board.pixels[i], (states[i] * 3) % 16);
    const IndexedImage view = explorer.picture();
    ASSERT_EQ(view.width, 90);
    ASSERT_EQ(view.height, 60);
    // Each cell covers a square of 3 x 3 pixels: the pixel at row 4, column 7 shows row 1, column
    // 2 of the board, index 32.
    for (int v = 0; v < 60; ++v)
        for (int u = 0; u < 90; ++u) ASSERT_EQ(view.pixels[v * 90 + u], board.pixels[(v / 3) * 30 + u / 3]);
}

TEST(Explorer, FileNamesNeverTakeAnExistingFile) {
    // The process number keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("explore-names-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path before = std::filesystem::current_path();
    // The names carry no folder, so they are checked against the working directory, which has to
    // be this empty one.
    std::filesystem::current_path(folder);
    const BoardParams params{64, 48, 16, 9};
    const std::string first = explore_file_name(params, 120, "png");
    EXPECT_EQ(first, "vorlix-explore-64x48-s9-g120.png");
    // The temporary stream creates the file and closes it at the end of the statement, so the name
    // is taken before the next call.
    std::ofstream(first).put('x');
    const std::string second = explore_file_name(params, 120, "png");
    EXPECT_EQ(second, "vorlix-explore-64x48-s9-g120-2.png");
    // A check that follows links would find nothing behind this one and call the name free; the
    // link itself has to count.
    std::filesystem::create_symlink("nowhere", second);  // a dangling link is taken too
    EXPECT_EQ(explore_file_name(params, 120, "png"), "vorlix-explore-64x48-s9-g120-3.png");
    // Leaves the folder before removing it, so later tests have a working directory that exists.
    // The checks above are EXPECTs, which let a failing test still get here.
    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
}
