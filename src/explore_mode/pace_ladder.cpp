/*
 * Builds the explorer's list of paces and words a pace for display.
 */
#include "explore_mode/pace_ladder.h"

namespace {

constexpr int A_SECOND[] = {1, 2, 5, 10, 20, 30};
constexpr int A_FRAME[] = {1, 2, 3, 5, 10, 20, 30, 50, 100, 200, 500, 1000, 2000, 5000};

}  // namespace

std::string pace_text(ExplorePace pace) {
    return std::to_string(pace.generations) + (pace.per_frame ? " a frame" : " a second");
}

std::vector<ExplorePace> pace_ladder(int refresh_hz) {
    std::vector<ExplorePace> ladder;
    // At 30 Hz, 30 a second is left out, because 1 a frame is the same rate; the list thus keeps
    // rising.
    for (const int g : A_SECOND)
        if (g < refresh_hz) ladder.push_back(ExplorePace{g, false});
    for (const int g : A_FRAME) ladder.push_back(ExplorePace{g, true});
    return ladder;
}
