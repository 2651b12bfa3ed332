// Explore mode's board: the params it takes, its start, and its course.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "explore/board.h"

namespace {

using explore::Board;
using explore::BoardParams;

// Checks which sizes and state counts a board accepts, that its start follows from the seed, and
// that load, reset and reseed each leave it at a known generation. Boards are compared through
// whole copies of their states, one byte a cell, row after row. The buffer is width times height,
// with the width widened first so that the product is not computed in int.
std::vector<std::uint8_t> states_of(const Board& board) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(board.params().width) * board.params().height);
    board.read_states(out.data());
    return out;
}

}  // namespace

TEST(ExploreParams, TellsWhatIsWrong) {
    struct Case {
        BoardParams params;
        bool usable;
    };
    // 32768 by 32768 is 2^30 cells and passes, while one row more is refused. The last case
    // squares 2^31 - 1, whose low 32 bits are just 1, so a product cut to 32 bits would look like
    // a tiny board.
    const Case cases[] = {
        {{1920, 1080, 16, 0}, true},  {{1, 1, 2, 0}, true},        {{1, 100000, 255, 7}, true},
        {{0, 10, 16, 0}, false},      {{10, -1, 16, 0}, false},    {{10, 10, 1, 0}, false},
        {{10, 10, 256, 0}, false},    {{10, 10, 0, 0}, false},     {{32768, 32768, 16, 0}, true},
        {{32768, 32769, 16, 0}, false}, {{2147483647, 2147483647, 16, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.params.width) + "x" + std::to_string(c.params.height) + " states " +
                     std::to_string(c.params.states));
        EXPECT_EQ(explore::check_params(c.params).empty(), c.usable) << explore::check_params(c.params);
    }
    EXPECT_THROW(Board(BoardParams{0, 0, 16, 0}), std::invalid_argument);
}

TEST(ExploreBoard, StartsFromTheGeneratorRowByRow) {
    // The generator's first numbers 41, 18467, 6334, 26500 give 1, 3, 6, 4 with 8 states.
    const Board board(BoardParams{4, 3, 8, 0}, 1);
    const std::vector<std::uint8_t> cells = states_of(board);
    // With a width of 4 these are the whole top row. A fill by columns would put the second draw,
    // 3, at index 4 instead.
    EXPECT_EQ(cells[0], 1);
    EXPECT_EQ(cells[1], 3);
    EXPECT_EQ(cells[2], 6);
    EXPECT_EQ(cells[3], 4);
    EXPECT_EQ(board.generation(), 0u);
    // Another seed, another start; the same seed, the same start.
    EXPECT_NE(states_of(Board(BoardParams{64, 64, 16, 1})), states_of(Board(BoardParams{64, 64, 16, 0})));
    EXPECT_EQ(states_of(Board(BoardParams{64, 64, 16, 9})), states_of(Board(BoardParams{64, 64, 16, 9})));
}

TEST(ExploreBoard, ResetReseedAndLoad) {
    Board board(BoardParams{37, 23, 5, 3});
    const std::vector<std::uint8_t> start = states_of(board);
    board.step(10);
    const std::vector<std::uint8_t> tenth = states_of(board);
    EXPECT_EQ(board.generation(), 10u);
    board.step(5);
    const std::vector<std::uint8_t> fifteenth = states_of(board);

    board.load(tenth.data(), 10);
    EXPECT_EQ(board.generation(), 10u);
    board.step(5);
    EXPECT_EQ(states_of(board), fifteenth);
    EXPECT_EQ(board.generation(), 15u);

    // The board was last loaded from a copy, yet reset goes back to the seed's start, not to the
    // loaded cells.
    board.reset();
    EXPECT_EQ(board.generation(), 0u);
    EXPECT_EQ(states_of(board), start);

    board.reseed(4);
    EXPECT_EQ(board.params().seed, 4u);
    EXPECT_EQ(board.generation(), 0u);
    EXPECT_EQ(states_of(board), states_of(Board(BoardParams{37, 23, 5, 4})));
}
