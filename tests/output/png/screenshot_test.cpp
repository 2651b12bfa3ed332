// The PNG screenshot, the capture point's first subscriber: its palette, and
// a write that fails.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "machine/palette.h"
#include "testkit/headless_run.h"
#include "testkit/subprocess.h"

TEST(Screenshot, HoldsTheSixteenColourPalette) {
    const HeadlessRun run = run_headless({"8", "2", "20"});
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.screen.palette.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        const Rgb got = run.screen.palette[static_cast<std::size_t>(i)];
        EXPECT_TRUE(got.r == PALETTE[i].r && got.g == PALETTE[i].g && got.b == PALETTE[i].b) << "colour " << i;
    }
}

TEST(Screenshot, AFailedWriteSaysWhyAndTheRunStillEnds) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vorlix-failed-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string missing_dir = (dir / "no-such-dir" / "shot.png").string();
    const std::string shot = (dir / "shot.png").string();
    struct Case {
        std::string path;
        std::string size;
        int status;
        std::string message;
    };
    const Case cases[] = {
        // Refused before the run: a usage error.
        {missing_dir, "20", 2,
         "vorlix: cannot write --screenshot=" + missing_dir + ": No such file or directory\nTry 'vorlix --help' for more information.\n"},
        // Opened, but the data never fits (a 100-byte file-size limit): the run
        // ends, then says why with status 4. A small picture fails only when
        // stdio lets go of it; a large one while libpng writes, which must say
        // nothing of its own.
        {shot, "20", 4, "vorlix: cannot write screenshot " + shot + ": File too large\n"},
        {shot, "200", 4, "vorlix: cannot write screenshot " + shot + ": File too large\n"},
    };
    for (const auto& c : cases) {
        const ProcessResult r =
            run_process({VORLIX_BINARY, "--video=headless", "--screenshot=" + c.path, "8", "2", c.size}, "", 60000, {}, 100);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err, c.message);
        EXPECT_FALSE(std::filesystem::exists(shot));
    }
    std::filesystem::remove_all(dir);
}
