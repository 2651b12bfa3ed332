// A replay ends where its session says, or is refused before any display
// opens when that end cannot come: it never runs on for ever.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/run_start.h"
#include "display/headless_display.h"
#include "machine/program_exit.h"
#include "run/entry.h"
#include "session/replay.h"
#include "session/session_file.h"
#include "testkit/subprocess.h"

namespace {

const std::string WORDS_8_3_20 = "vorlix-session 1\nmode 18\nword 8\nword 3\nword 20\n";

TEST(ReplayEnd, ASweepThatNeverComesIsRefusedNamingTheLine) {
    struct Case {
        const char* what;
        std::string text;
        std::string error;  // after "line N: "
    };
    const Case cases[] = {
        // Three cycles: two sweeps.
        {"one sweep too far", WORDS_8_3_20 + "end at 5 status 0 before-sweep 3\n",
         "line 6: the end before sweep 3 cannot come: the run has 2 sweeps"},
        {"far beyond", WORDS_8_3_20 + "key 9:F1\nend at 9 status 3 before-sweep 32767\n",
         "line 7: the end before sweep 32767 cannot come: the run has 2 sweeps"},
        {"no sweep at all", "vorlix-session 1\nmode 18\nword 8\nword -4\nword 20\nend at 1 status 0 before-sweep 1\n",
         "line 6: the end before sweep 1 cannot come: the run has 0 sweeps"},
        {"cycles read in 16 bits", "vorlix-session 1\nmode 18\nword 8\nword 65538\nword 20\nend at 1 status 0 before-sweep 2\n",
         "line 6: the end before sweep 2 cannot come: the run has 1 sweep"},
        // The dialogue's answers as read_integer takes them: the sign alone reads nothing.
        {"dialogue", "vorlix-session 1\nmode 18\nline 8 \\n\nline 3\\n\nline 20\\n\nend at 1 status 0 before-sweep 3\n",
         "line 6: the end before sweep 3 cannot come: the run has 2 sweeps"},
        {"dialogue with a sign alone", "vorlix-session 1\nmode 18\nline +\\n\nline -\\n\nline 20\\n\nend at 1 status 0 before-sweep 8\n",
         "line 6: the end before sweep 8 cannot come: the run has 0 sweeps"},
        {"dialogue cut at the second answer", "vorlix-session 1\nmode 18\nline 8\\n\nend-of-input\nend at 1 status 0 before-sweep 1\n",
         "line 5: the end before sweep 1 cannot come: the run has 0 sweeps"},
        {"a blank after the status", WORDS_8_3_20 + "end at 5 status 0 \n",
         "line 6: not 'end' nor 'end at LOOK status S [before-sweep C]'"},
        {"a blank after the sweep", WORDS_8_3_20 + "end at 5 status 0 before-sweep 2 \n",
         "line 6: not 'end' nor 'end at LOOK status S [before-sweep C]'"},
    };
    for (const auto& c : cases) {
        Session s;
        std::string error;
        EXPECT_FALSE(parse_session(c.text, s, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    // The last sweep there is, and the dialogue's 9 cycles, are ends that come.
    for (const std::string& text : {WORDS_8_3_20 + "end at 5 status 0 before-sweep 2\n",
                                   std::string(
                                   "vorlix-session 1\nmode 18\nline 8 9\\n\nline 20\\n\nend at 1 status 0 before-sweep 8\n")}) {
        Session s;
        std::string error;
        EXPECT_TRUE(parse_session(text, s, error)) << error << "\n" << text;
    }
}

TEST(ReplayEnd, TheProgramRefusesTheSessionBeforeAnyDisplayOpens) {
    const auto dir = std::filesystem::temp_directory_path() / ("vorlix-replay-end-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto session = dir / "s.session";
    const auto shot = dir / "s.png";
    std::ofstream(session) << WORDS_8_3_20 << "end at 5 status 0 before-sweep 3\n";
    const ProcessResult r =
        run_vorlix({"--video=headless", "--replay=" + session.string(), "--screenshot=" + shot.string()}, "", 10000);
    EXPECT_FALSE(r.timed_out) << "the replay ran on";
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "vorlix: --replay=" + session.string() +
                         ": line 6: the end before sweep 3 cannot come: the run has 2 sweeps\n"
                         "Try 'vorlix --help' for more information.\n");
    EXPECT_FALSE(std::filesystem::exists(shot));
    std::filesystem::remove_all(dir);
}

// A session whose end cannot come that reaches the replay all the same (made
// here, not read): the finish ends it as recorded instead of cycling for ever.
// In a child, so that a replay that ran on is killed, not waited for.
TEST(ReplayEnd, AnEndThatNeverCameEndsTheFinish) {
    Session s;
    s.mode = 18;
    s.words = {"8", "3", "20"};
    s.cut_short = true;
    s.end_look = 5;
    s.end_status = 0;
    s.end_before_sweep = 7;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(10);
        auto d = make_replay_display(make_headless_display(nullptr), s);
        start_run(MachineSettings{}, d.get(), s.presses);
        int status = 100;
        try {
            const char* words[] = {"8", "3", "20"};
            program_entry(words);
        } catch (const ProgramExit& end) {
            status = end.status;
        }
        std::_Exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the replay ran on until killed";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
