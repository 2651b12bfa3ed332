// The capture point: the moments the platform fires in a whole run, and its
// first subscriber, the PNG screenshot (its palette, its failures).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/capture.h"
#include "platform/palette.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "testkit/headless_run.h"
#include "testkit/program_texts.h"
#include "testkit/screen_text.h"
#include "testkit/subprocess.h"

namespace {

// What a writer would see: each moment with its look and the screen's rows 1 and 25.
struct Seen {
    CaptureMoment moment;
    std::uint64_t look;
    bool graphics;
    std::string title_row;
    std::string legend_row;
};

// Filled by note() while a run goes on and emptied by run_watched() before the next one.
std::vector<Seen> seen;

// The rows are read here, inside the callback, because the screen changes as the run continues.
// Outside graphics mode there is no picture to read and both rows stay empty.
void note(const Capture& capture, void* /*context*/) {
    Seen s{capture.moment, capture.look, screen.graphics, "", ""};
    if (screen.graphics) {
        const IndexedImage image = screen_image();
        s.title_row = row_text(image, 1);
        s.legend_row = row_text(image, 25);
    }
    seen.push_back(s);
}

// Runs as one of the program's output writers, which is how note() gets subscribed before the
// first moment fires.
void watcher(const PlatformConfig& /*config*/) { capture_subscribe(note, nullptr); }

// Runs the whole program inside the test process, so that the callback can write to seen. The
// given words follow the program name and the headless option.
int run_watched(const std::vector<std::string>& words) {
    seen.clear();
    std::vector<std::string> args = {"vorlix", "--video=headless"};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<const char*> argv;
    // The pointers lead into the strings of args, which must not change from here on.
    for (const auto& a : args) argv.push_back(a.c_str());
    static constexpr OutputWriter WRITERS[] = {watcher};
    return vorlix_main(static_cast<int>(argv.size()), argv.data(), ProgramParts{nullptr, WRITERS});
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
    // A sweep of size 10 takes 100 looks, and three cycles asked for mean two sweeps, beginning at
    // looks 0 and 100. Esc at look 150 falls in the second sweep, so the clear comes right then.
    // With one cycle asked for nothing is swept, and the two keys answer the two looks of the
    // finish. The first cycle begins before any status lines, hence no legend.
    const Case cases[] = {
        // Two sweeps of 100 cells, then the two looks of the finish.
        {"finished", {"8", "3", "10"}, 0,
         {{cycle_begins, 0, false}, {cycle_begins, 100, true}, {before_final_clear, 202, true}}},
        {"quit_mid_sweep", {"--keys=150:Esc", "8", "5", "10"}, 0,
         {{cycle_begins, 0, false}, {cycle_begins, 100, true}, {before_final_clear, 150, true}}},
        {"no_sweep", {"--keys=1:a,2:b", "8", "1", "10"}, 0, {{before_final_clear, 2, false}}},
        // Frozen, and the script has nothing more: the run ends at once.
        {"script_spent_while_frozen", {"--keys=50:F5", "8", "5", "10"}, 3,
         {{cycle_begins, 0, false}, {abrupt_end, 50, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps what the run prints out of the test log. The capture must be ended before the next
        // case, as only one can be open at a time.
        testing::internal::CaptureStderr();
        EXPECT_EQ(run_watched(c.words), c.status);
        testing::internal::GetCapturedStderr();
        // Stops the test before the loop could index past the expected moments. It also catches a
        // subscription left over from an earlier case, which would record each moment twice.
        ASSERT_EQ(seen.size(), c.moments.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].moment, c.moments[i].moment) << "moment " << i;
            EXPECT_EQ(seen[i].look, c.moments[i].look) << "moment " << i;
            EXPECT_TRUE(seen[i].graphics) << "moment " << i;
            // The cycle count is the last word but one; counting from the end skips the options,
            // which not every case has.
            EXPECT_EQ(seen[i].title_row, title(8, std::stoi(c.words[c.words.size() - 2]), 10)) << "moment " << i;
            EXPECT_EQ(seen[i].legend_row, c.moments[i].legend ? KEY_LEGEND : "") << "moment " << i;
        }
    }
}

TEST(Screenshot, HoldsTheSixteenColourPalette) {
    const HeadlessRun run = run_headless({"8", "2", "20"});
    ASSERT_EQ(run.status, 0);
    // Fatal, because the loop indexes sixteen entries.
    ASSERT_EQ(run.screen.palette.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        const Rgb got = run.screen.palette[static_cast<std::size_t>(i)];
        EXPECT_TRUE(got.r == PALETTE[i].r && got.g == PALETTE[i].g && got.b == PALETTE[i].b) << "colour " << i;
    }
}

TEST(Screenshot, AFailedWriteSaysWhyAndTheRunStillEnds) {
    // Nothing creates this folder, and the process number in its name makes a chance match
    // unlikely, so opening the file fails.
    const std::string missing_dir = (std::filesystem::temp_directory_path() /
                                     ("vorlix-no-such-dir-" + std::to_string(::getpid())) / "shot.png").string();
    struct Case {
        std::string path;
        std::string reason;
    };
    // The two paths fail at different points: the first when the file is opened, the second only
    // when data is written, which buffering can put off until the flush or the close. Both have to
    // be noticed.
    const Case cases[] = {
        {missing_dir, "No such file or directory"},
        {"/dev/full", "No space left on device"},  // opened, but the data never fits
    };
    for (const auto& c : cases) {
        const ProcessResult r = run_vorlix({"--video=headless", "--screenshot=" + c.path, "8", "2", "20"});
        EXPECT_EQ(r.status, 0) << r.err;
        // Compared as a whole, so the message must appear once and nothing else may be printed to
        // stderr.
        EXPECT_EQ(r.err, "vorlix: cannot write screenshot " + c.path + ": " + c.reason + "\n");
    }
}
