// Sharing a run, end to end with the built program: session files recorded
// and replayed headless, the animated GIF on the run's own clock, and the
// input and output files the program refuses.
#include <gtest/gtest.h>

#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "display/display.h"
#include "output/gif/gif_clock.h"
#include "output/gif/gif_writer.h"
#include "machine/pace.h"
#include "output/png/png_file.h"
#include "app/program.h"
#include "machine/program_exit.h"
#include "output/png/screenshot.h"
#include "session/session_recorder.h"
#include "run/shared_state.h"
#include "testkit/gif_reader.h"
#include "testkit/headless_run.h"
#include "testkit/screen_text.h"
#include "testkit/subprocess.h"

namespace {

namespace fs = std::filesystem;

class ShareRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vorlix-share-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    static std::string text_of(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    static IndexedImage png(const std::string& path) {
        IndexedImage image;
        EXPECT_TRUE(read_indexed_png(path.c_str(), image)) << path;
        return image;
    }

    // A headless run with these arguments (--video=headless added).
    static ProcessResult headless(std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.begin(), "--video=headless");
        return run_vorlix(args, input);
    }

    fs::path dir_;
};

// The picture of a GIF frame (the whole screen) against a screenshot.
bool same_picture(const IndexedImage& a, const IndexedImage& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

TEST_F(ShareRun, ARecordedHeadlessRunReplaysToTheSameScreen) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int status;
    };
    const Case cases[] = {
        {"keys", {"--keys=5000:F1,5000:F3,15000:F5,15001:F2,15001:F6,25000:F4", "8", "5", "100"}, "", 0},
        {"esc mid-sweep", {"--keys=12345:Esc", "8", "50", "100"}, "", 0},
        {"a freeze the script never ends", {"--keys=300:F5,301:F1", "8", "50", "60"}, "", 3},
        {"the dialogue", {}, "12\n30\n7x\n", 0},
        {"the dialogue cut by the end of input", {}, "8\n20", 0},
        {"the 350-line mode", {"--adapter=ega", "--keys=100:F3", "12", "20", "40"}, "", 0},
        {"no mode", {"--adapter=none", "8", "5", "10"}, "", 1},
        // The answers and the presses were never the run's: the session holds none.
        {"no mode after the dialogue", {"--adapter=none", "--keys=1:F1"}, "8\n5\n10\n", 1},
        {"no cells", {"--keys=1:F1", "8", "5", "0"}, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.push_back("--record=" + file("s"));
        args.push_back("--screenshot=" + file("recorded.png"));
        const ProcessResult recorded = headless(args, c.input);
        ASSERT_EQ(recorded.status, c.status) << recorded.err;
        const std::string session = text_of(file("s"));
        ASSERT_TRUE(session.starts_with("vorlix-session 2\n")) << session;
        const ProcessResult replayed = headless({"--replay=" + file("s"), "--screenshot=" + file("replayed.png")});
        EXPECT_EQ(replayed.status, c.status) << replayed.err << session;
        if (c.status == 1) {
            EXPECT_EQ(session, "vorlix-session 2\nmode none\nspeed max\nend\n");
            continue;
        }
        EXPECT_TRUE(same_picture(png(file("recorded.png")), png(file("replayed.png")))) << session;
    }
}

TEST_F(ShareRun, ASignalEndsAHeadlessRunWithEveryOutputWritten) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int signal_number;
    };
    const Case cases[] = {
        {"SIGINT in a paced sweep", {"--speed=10", "8", "1000", "60"}, SIGINT},
        {"SIGTERM while the dialogue waits for an answer", {}, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.push_back("--record=" + file("s"));
        args.push_back("--screenshot=" + file("ended.png"));
        args.push_back("--gif=" + file("ended.gif"));
        args.insert(args.begin(), "--video=headless");
        ASSERT_EQ(run_vorlix_signalled(args, c.signal_number), 0);
        const std::string session = text_of(file("s"));
        // Cut short with status 0: "end at LOOK status 0", perhaps marked before a sweep.
        EXPECT_NE(session.find("\nend at "), std::string::npos) << session;
        EXPECT_NE(session.find(" status 0"), std::string::npos) << session;
        EXPECT_FALSE(text_of(file("ended.gif")).empty());
        const ProcessResult replayed = headless({"--replay=" + file("s"), "--screenshot=" + file("replayed.png")});
        EXPECT_EQ(replayed.status, 0) << replayed.err << session;
        EXPECT_TRUE(same_picture(png(file("ended.png")), png(file("replayed.png")))) << session;
    }
}

// The colour cycling of "8 3 20" begins after 800 looks of sweeps; each pass
// is one look. A press far beyond must end it on the screen of the same
// pass of the 16-pass loop, and soon (run_vorlix gives up after a minute).
TEST_F(ShareRun, APressScriptedFarAheadEndsTheColourCyclingSoonOnTheSameScreen) {
    const std::uint64_t near = 1000;
    const std::uint64_t far = near + 16 * 1000000000000ULL;
    const auto finish_screen = [&](std::uint64_t look, const std::string& name) {
        const ProcessResult r = headless({"--keys=" + std::to_string(look) + ":a", "--screenshot=" + file(name), "8", "3", "20"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(r.timed_out) << "a press at look " << look;
        return png(file(name));
    };
    const IndexedImage expected = finish_screen(near, "near.png");
    EXPECT_TRUE(same_picture(finish_screen(far, "far.png"), expected));
    EXPECT_FALSE(same_picture(finish_screen(far + 1, "next.png"), expected)) << "each pass changes the picture";
    // A session file is outside input: its last possible look ends the same way.
    write(file("s"), "vorlix-session 1\nmode 18\nword 8\nword 3\nword 10\nkey 18446744073709551615:F1\nend\n");
    const ProcessResult replayed = headless({"--replay=" + file("s")});
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_FALSE(replayed.timed_out);
}

TEST_F(ShareRun, TheSessionHoldsWhatTheRunTookFromOutside) {
    const ProcessResult r = headless({"--keys=50:F1,50:F3,70:F5,71:0x1E01,90:F6,250:Esc", "--record=" + file("s"), "8", "3", "10"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The freeze at look 70 takes the next presses at once: they entered at the next look, 71.
    EXPECT_EQ(text_of(file("s")),
              "vorlix-session 2\nmode 18\nspeed max\nword 8\nword 3\nword 10\n"
              "key 50:F1\nkey 50:F3\nkey 70:F5\nkey 71:0x1E01\nkey 71:F6\nkey 250:Esc\nend\n");
    const ProcessResult dialogue = headless({"--record=" + file("d")}, "8\n1x\b0\n\n5");
    ASSERT_EQ(dialogue.status, 0) << dialogue.err;
    EXPECT_EQ(text_of(file("d")), "vorlix-session 2\nmode 18\nspeed max\nline 8\\n\nline 10\\n\nline \\n\nline 5\nend-of-input\nend\n");
    const ProcessResult frozen = headless({"--keys=5:F5", "--record=" + file("f"), "8", "3", "10"});
    ASSERT_EQ(frozen.status, 3) << frozen.err;
    EXPECT_EQ(text_of(file("f")), "vorlix-session 2\nmode 18\nspeed max\nword 8\nword 3\nword 10\nkey 5:F5\nend at 6 status 3\n");
}

TEST_F(ShareRun, AReplayTakesNeitherKeysNorParameterWords) {
    write(file("s"), "vorlix-session 1\nmode 18\nword 8\nword 3\nword 10\nend\n");
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--replay=" + file("s"), "--keys=1:F1"}, "--replay cannot be given with --keys"},
        {{"--replay=" + file("s"), "8", "3", "10"}, "--replay cannot be given with parameter words"},
        {{"--replay=" + file("s"), "--adapter=ega"}, "--replay cannot be given with --adapter"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = headless(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
}

TEST_F(ShareRun, ABadSessionFileIsAUsageErrorNamingTheLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    };
    const std::string head = "vorlix-session 1\nmode 18\nword 8\nword 3\nword 10\n";
    const Case cases[] = {
        {"truncated", head + "key 5", "line 6: the file stops inside this line (cut short?)"},
        {"truncated at a line", head, "line 6: the file stops before its end line (cut short?)"},
        {"a bad line", head + "kee 5:F1\nend\n", "line 6: unknown item 'kee'"},
        {"out of order", head + "key 9:F1\nkey 8:F2\nend\n", "line 7: look 8 comes after look 9"},
        {"a status no run ends with", head + "key 9:F1\nend at 20 status 2\n", "line 7: status 2 is not one a run ends with"},
        {"newer", "vorlix-session 7\n", "line 1: session version 7 is newer than this program reads (2)"},
        {"not UTF-8", head + "word \xff\n", "line 6: a byte that is not UTF-8"},
        {"a 10 MB line", head + "key " + std::string(10'000'000, '1') + "\n", "line 6: longer than 1048576 bytes"},
        {"not a session", "\x89PNG\r\n", "line 1: not a vorlix session"},
    };
    for (const auto& c : cases) {
        write(file("s"), c.text);
        const ProcessResult r = headless({"--replay=" + file("s")});
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_NE(r.err.find("--replay=" + file("s") + ": " + c.error), std::string::npos) << c.what << ": " << r.err;
    }
    const ProcessResult missing = headless({"--replay=" + file("none")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
}

TEST_F(ShareRun, AnOutputThatCannotBeWrittenIsRefusedBeforeAnyDisplayOpens) {
    fs::create_symlink("no/such/folder/out", dir_ / "nowhere");
    for (const std::string option : {"--screenshot", "--record", "--gif"}) {
        struct Case {
            std::string path;
            const char* reason;
        };
        const Case cases[] = {
            {file("no/such/folder/out"), "No such file or directory"},
            {dir_.string(), "Is a directory"},
            {file("nowhere"), "No such file or directory"},  // a link into no folder
        };
        for (const auto& c : cases) {
            // No display server: the window would fail to open with status 1.
            const ProcessResult r = run_process({VORLIX_BINARY, option + "=" + c.path, "8", "3", "10"}, "", 60000, {"DISPLAY="});
            EXPECT_EQ(r.status, 2) << option << " " << c.path << ": " << r.err;
            EXPECT_NE(r.err.find(option + "=" + c.path + ": " + c.reason), std::string::npos) << r.err;
        }
        EXPECT_FALSE(fs::exists(file("out"))) << "the check leaves no file behind";
        EXPECT_EQ(fs::read_symlink(dir_ / "nowhere"), "no/such/folder/out");
        const ProcessResult ok = headless({option + "=" + file("out"), "8", "3", "10"});
        EXPECT_EQ(ok.status, 0) << ok.err;
        fs::remove(file("out"));
    }
}

// Presses enough for a session file of a few kilobytes.
std::string many_presses() {
    std::string keys = "--keys=";
    for (int look = 1; look <= 200; ++look) keys += (look > 1 ? "," : "") + std::to_string(look) + ":F1";
    return keys;
}

// A write that fails part way (a file-size limit of 100 bytes, as `ulimit -f`
// sets) says why with status 4 and leaves the file that was there as it was,
// its permissions too, with nothing else left in the folder. Written whole,
// the new file takes the old one's place and permissions.
TEST_F(ShareRun, AWriteThatFailsPartWayLeavesTheFileThatWasThere) {
    for (const std::string option : {"--screenshot", "--record", "--gif", "--report", "--stats", "--loop-gif"}) {
        SCOPED_TRACE(option);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::vector<std::string> run = {"--video=headless", option + "=" + file("out"), many_presses(), "8", "3", "20"};
        ASSERT_EQ(run_vorlix(run).status, 0);
        const std::string old = text_of(file("out"));
        ASSERT_GT(old.size(), 100u);
        fs::permissions(file("out"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        const std::vector<std::string> other = {"--video=headless", option + "=" + file("out"), many_presses(), "9", "4", "30"};
        const ProcessResult cut = run_process([&] {
            std::vector<std::string> argv = {VORLIX_BINARY};
            argv.insert(argv.end(), other.begin(), other.end());
            return argv;
        }(), "", 60000, {}, 100);
        EXPECT_EQ(cut.status, 4) << cut.err;
        EXPECT_NE(cut.err.find("File too large"), std::string::npos) << cut.err;
        EXPECT_EQ(text_of(file("out")), old);
        EXPECT_EQ(fs::status(file("out")).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir_)) left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"out"});
        // Whole, over the same file.
        ASSERT_EQ(run_vorlix(other).status, 0);
        EXPECT_NE(text_of(file("out")), old);
        EXPECT_EQ(fs::status(file("out")).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
}

// A named pipe as an output, a reader waiting on it: nothing opens the pipe
// before the run's end, and the reader gets the whole file.
TEST_F(ShareRun, ANamedPipeWithAWaitingReaderGetsTheWholeOutput) {
    for (const std::string option : {"--screenshot", "--record", "--gif"}) {
        SCOPED_TRACE(option);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ASSERT_EQ(mkfifo(file("pipe").c_str(), 0600), 0);
        std::string got;
        std::thread reader([&] {
            const int fd = open(file("pipe").c_str(), O_RDONLY);  // waits for the writer
            char buffer[65536];
            ssize_t n = 0;
            while ((n = read(fd, buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<std::size_t>(n));
            close(fd);
        });
        const ProcessResult r = run_vorlix({"--video=headless", option + "=" + file("pipe"), "8", "3", "20"}, "", 20000);
        if (r.timed_out) {
            // The reader took an early close for the end: let it go.
            const int fd = open(file("pipe").c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) close(fd);
        }
        reader.join();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(r.timed_out);
        const ProcessResult same = run_vorlix({"--video=headless", option + "=" + file("file"), "8", "3", "20"});
        ASSERT_EQ(same.status, 0);
        EXPECT_EQ(got.size(), text_of(file("file")).size());
        EXPECT_TRUE(got == text_of(file("file")));
    }
}

// A replay ends where its session says, as it was recorded: replayed with
// --record, each session cut short comes back the same, line for line, with
// its status.
TEST_F(ShareRun, AReplayEndsWhereItsSessionEnds) {
    const std::string head = "vorlix-session 2\nmode 18\n";
    struct Case {
        const char* what;
        std::string session;
        int status;
        const char* first_row = "The Vorlix Automaton";  // how the screen's first row begins
    };
    const Case cases[] = {
        {"at a look in a sweep", head + "speed max\nword 8\nword 50\nword 60\nkey 100:F1\nend at 12345 status 0\n", 0},
        {"at a look in a paced sweep, long after the last press (a wait between)",
         head + "speed 100\nword 8\nword 6\nword 60\nkey 100:F1\nend at 12345 status 0\n", 0},
        {"before a paced sweep's status lines", head + "speed 100\nword 8\nword 5\nword 60\nend at 7201 status 0 before-sweep 3\n", 0},
        // Still in the dialogue: the 2 (and the blank that would end it) only
        // echoed, never taken as the size.
        {"with a line typed but not handed over", head + "speed max\nline 8\\n\nline 3\\n\nline 2\nend at 1 status 0\n", 0,
         "Vorlix is a cyclic automaton"},
        {"with a whole number typed but not handed over", head + "speed max\nline 8\\n\nline 3\\n\nline 20\\x20\nend at 1 status 0\n", 0,
         "Vorlix is a cyclic automaton"},
        {"in a freeze, cut by a signal", head + "speed max\nword 8\nword 50\nword 60\nkey 300:F5\nend at 301 status 0\n", 0},
        {"in a freeze the keys never ended", head + "speed max\nword 8\nword 50\nword 60\nkey 300:F5\nend at 301 status 3\n", 3},
        {"at the finish, a display gone", head + "speed max\nword 8\nword 3\nword 20\nend at 803 status 1\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(file("s"), c.session);
        const ProcessResult r = headless({"--replay=" + file("s"), "--record=" + file("again"), "--screenshot=" + file("end.png")});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err, "vorlix: the recorded session ends here\n");
        EXPECT_EQ(text_of(file("again")), c.session);
        EXPECT_TRUE(row_text(png(file("end.png")), 1).starts_with(c.first_row)) << row_text(png(file("end.png")), 1);
    }
}

// One file named by two outputs: refused before any display opens, whichever
// way the two paths spell it, and nothing is written.
TEST_F(ShareRun, OnePathGivenToTwoOutputsIsAUsageError) {
    write(file("old"), "old bytes");
    fs::create_symlink("old", dir_ / "to-old");
    fs::create_symlink("new", dir_ / "to-new");
    fs::create_directories(dir_ / "sub");
    struct Case {
        const char* what;
        std::string first, second;
    };
    const Case cases[] = {
        {"the same words, no file yet", file("new"), file("new")},
        {"the same words, an existing file", file("old"), file("old")},
        {"the folder spelled another way", file("new"), file("sub/../new")},
        {"a link to the existing file", file("old"), file("to-old")},
        {"a link to no file yet", file("to-new"), file("new")},
    };
    const std::pair<std::string, std::string> pairs[] = {
        {"--screenshot", "--gif"}, {"--screenshot", "--record"}, {"--record", "--gif"}};
    for (const auto& c : cases) {
        for (const auto& [a, b] : pairs) {
            SCOPED_TRACE(std::string(c.what) + ": " + a + " and " + b);
            // No display server: a window would fail to open with status 1.
            const ProcessResult r =
                run_process({VORLIX_BINARY, a + "=" + c.first, b + "=" + c.second, "8", "3", "10"}, "", 60000, {"DISPLAY="});
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_NE(r.err.find("name one file"), std::string::npos) << r.err;
            EXPECT_EQ(text_of(file("old")), "old bytes");
            EXPECT_FALSE(fs::exists(file("new")));
        }
    }
    // Two names in two folders are two files.
    const ProcessResult apart = headless({"--screenshot=" + file("new"), "--gif=" + file("sub/new"), "8", "3", "10"});
    EXPECT_EQ(apart.status, 0) << apart.err;
    EXPECT_TRUE(png(file("new")).width == 640);
    EXPECT_FALSE(text_of(file("sub/new")).empty());
}

// What stands at a path: the kind of entry, where a link points, a small
// file's bytes (a written output only by its size).
std::string entry_at(const fs::path& path) {
    const fs::file_status status = fs::symlink_status(path);
    if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path).string();
    if (!fs::exists(status)) return "nothing";
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return bytes.size() <= 32 ? "file '" + bytes + "'" : "file of " + std::to_string(bytes.size()) + " bytes";
}

// The check before the run changes nothing that is there and leaves nothing;
// the writer at the end then writes as it always does, through a link.
TEST_F(ShareRun, TheWritableCheckLeavesFilesAndLinksAsTheyWere) {
    struct Case {
        const char* name;
        const char* target;  // nullptr: "out" is a file, not a link
        const char* written;  // what the run writes: "out" itself, or the file a link points to
    };
    const Case cases[] = {
        {"an existing file", nullptr, "out"},
        {"a link to nothing", "missing", "missing"},
        {"a link to a link to nothing", "hop", "missing"},
        {"a link to an existing file", "kept", "kept"},
        {"a link into a folder", "sub/missing", "sub/missing"},
    };
    for (const std::string option : {"--screenshot", "--record", "--gif"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(option + " to " + c.name);
            fs::remove_all(dir_);
            fs::create_directories(dir_ / "sub");
            write(file("kept"), "kept bytes");
            fs::create_symlink("missing", dir_ / "hop");
            if (c.target != nullptr) fs::create_symlink(c.target, dir_ / "out");
            else write(file("out"), "old bytes");
            const std::string before = entry_at(dir_ / "out");
            const std::string kept = entry_at(dir_ / "kept");
            // The replay that cannot be read comes after the check: the run stops there.
            const ProcessResult checked = headless({option + "=" + file("out"), "--replay=" + file("none")});
            EXPECT_EQ(checked.status, 2) << checked.err;
            EXPECT_NE(checked.err.find("--replay=" + file("none")), std::string::npos) << checked.err;
            EXPECT_EQ(entry_at(dir_ / "out"), before);
            EXPECT_EQ(entry_at(dir_ / "kept"), kept);
            EXPECT_EQ(entry_at(dir_ / "missing"), "nothing");
            EXPECT_EQ(entry_at(dir_ / "sub/missing"), "nothing");
            const ProcessResult ran = headless({option + "=" + file("out"), "8", "3", "10"});
            EXPECT_EQ(ran.status, 0) << ran.err;
            if (c.target != nullptr) {
                EXPECT_EQ(entry_at(dir_ / "out"), before);
            }
            EXPECT_TRUE(entry_at(dir_ / c.written).starts_with("file of ")) << entry_at(dir_ / c.written);
        }
    }
}

// 8 states, 6 cycles on 100 x 100: 5 sweeps of 1/60 s (to 8.33 cs), then
// from the next tick (12 cs at 25 a second) 16 passes of 10 cs, a frame each.
TEST_F(ShareRun, TheGifFollowsTheRunsOwnClock) {
    const ProcessResult r = headless({"--gif=" + file("g.gif"), "--screenshot=" + file("end.png"), "8", "6", "100"});
    ASSERT_EQ(r.status, 0) << r.err;
    const GifRead gif = read_gif(file("g.gif"));
    ASSERT_TRUE(gif.ok) << gif.error;
    EXPECT_EQ(gif.width, 640);
    EXPECT_EQ(gif.height, 480);
    EXPECT_EQ(gif.aspect_byte, 0);
    EXPECT_TRUE(gif.loops);
    EXPECT_EQ(gif.loop_count, 0);
    EXPECT_EQ(gif.total_cs(), 172) << "3 ticks of 4 cs + 16 x 10 cs";
    // The first pass is the screen as the last sweep left it, with the
    // finishing line: what the headless screenshot shows when its script is
    // spent at the finish.
    ASSERT_EQ(gif.frames.size(), 3u + 16u) << "ticks 0, 1 and 2 in the sweeps, then a frame a pass";
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(gif.frames[i].delay_cs, 4) << "frame " << i;
    for (std::size_t i = 3; i < gif.frames.size(); ++i) EXPECT_EQ(gif.frames[i].delay_cs, 10) << "pass " << i - 2;
    EXPECT_TRUE(same_picture(gif.frames[3].picture, png(file("end.png"))));
    // Each pass paints every cell three colours further on.
    for (std::size_t f = 4; f < gif.frames.size(); ++f)
        for (int y = 120; y < 220; ++y)
            for (int x = 350; x < 450; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * 640 + x;
                ASSERT_EQ(gif.frames[f].picture.pixels[i], (gif.frames[f - 1].picture.pixels[i] + 3) & 15)
                    << "pass " << f - 2 << " at " << x << "," << y;
            }
}

// The colour passes beat evenly at every frame rate: 10 cs each.
TEST_F(ShareRun, EveryColourPassHasAFrameOfATenthOfASecond) {
    for (const std::string fps : {"1", "7", "25", "30", "50"}) {
        SCOPED_TRACE(fps + " frames a second");
        ASSERT_EQ(headless({"--gif-fps=" + fps, "--gif=" + file("g.gif"), "8", "3", "40"}).status, 0);
        const GifRead gif = read_gif(file("g.gif"));
        ASSERT_TRUE(gif.ok) << gif.error;
        ASSERT_GE(gif.frames.size(), 16u);
        for (std::size_t i = gif.frames.size() - 16; i < gif.frames.size(); ++i)
            EXPECT_EQ(gif.frames[i].delay_cs, 10) << "frame " << i;
    }
}

// A grid of no cells: each sweep has no looks and only writes its status
// lines (sweep k counts k + 2 cycles), so its frame is the screen once they
// are written. At 50 frames, tick k (k/50 s) falls in sweep k of 5 (1/60 s
// each); the finish starts at tick 5 (10 cs).
TEST_F(ShareRun, TheGifOfARunWithNoCellsShowsEachCyclesStatusLines) {
    for (const std::string size : {"0", "-3"}) {
        SCOPED_TRACE("size " + size);
        const ProcessResult r = headless({"--gif-fps=50", "--gif=" + file("g.gif"), "--screenshot=" + file("end.png"), "8", "6", size});
        ASSERT_EQ(r.status, 0) << r.err;
        const GifRead gif = read_gif(file("g.gif"));
        ASSERT_TRUE(gif.ok) << gif.error;
        ASSERT_EQ(gif.frames.size(), 6u) << "a frame a sweep, and one for the finish (its passes paint nothing)";
        for (int sweep = 0; sweep < 5; ++sweep) {
            EXPECT_EQ(text_at(gif.frames[sweep].picture, 20, 45, 17), std::to_string(sweep + 2) + " cycles finished") << "sweep " << sweep;
            EXPECT_EQ(gif.frames[sweep].delay_cs, 2) << "sweep " << sweep;
        }
        EXPECT_TRUE(same_picture(gif.frames.back().picture, png(file("end.png"))));
        EXPECT_EQ(gif.total_cs(), 170) << "5 ticks of 2 cs + 1.6 s";
    }
}

// The 350-line screen is written at 4:3, 640 x 480, each line where the
// window's stretch puts it: row v shows line v * 350 / 480, so every line
// is there and browsers show it as the window does.
TEST_F(ShareRun, The350LineScreenIsWrittenAt4To3WithEveryLine) {
    const ProcessResult r =
        headless({"--adapter=ega", "--gif=" + file("g.gif"), "--screenshot=" + file("end.png"), "8", "4", "30"});
    ASSERT_EQ(r.status, 0) << r.err;
    const GifRead gif = read_gif(file("g.gif"));
    ASSERT_TRUE(gif.ok) << gif.error;
    EXPECT_EQ(gif.width, 640);
    EXPECT_EQ(gif.height, 480);
    EXPECT_EQ(gif.aspect_byte, 0) << "square pixels once stretched";
    const IndexedImage end = png(file("end.png"));
    ASSERT_EQ(end.height, 350);
    EXPECT_EQ(end.aspect_width * 48, end.aspect_height * 35) << "the PNG says its pixels are 35/48 as wide as high";
    const IndexedImage& pass1 = gif.frames.at(gif.frames.size() - 16).picture;
    std::vector<bool> shown(350, false);
    for (int v = 0; v < 480; ++v) {
        const int line = v * 350 / 480;
        shown[static_cast<std::size_t>(line)] = true;
        ASSERT_TRUE(std::equal(&pass1.pixels[static_cast<std::size_t>(v) * 640], &pass1.pixels[static_cast<std::size_t>(v + 1) * 640],
                               &end.pixels[static_cast<std::size_t>(line) * 640]))
            << "row " << v;
    }
    EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 350);

    ASSERT_EQ(headless({"--adapter=ega", "--gif-area=grid", "--gif-fps=10", "--gif=" + file("grid.gif"), "8", "4", "30"}).status, 0);
    const GifRead grid = read_gif(file("grid.gif"));
    ASSERT_TRUE(grid.ok) << grid.error;
    EXPECT_EQ(grid.width, 30);
    EXPECT_EQ(grid.height, 41) << "the grid's 30 lines, stretched as the window shows them";
    EXPECT_EQ(grid.total_cs(), 170) << "3/60 s to the next tick (10 cs) + 1.6 s";
}

// --gif-area=grid in both modes: the grid's square where the screen has it
// (120 lines down in the 480-line mode, 40 in the 350-line one), its first
// pass the screenshot's square.
TEST_F(ShareRun, TheGridAreaIsTheScreensSquareInBothModes) {
    for (const std::string adapter : {"vga", "ega"}) {
        SCOPED_TRACE(adapter);
        ASSERT_EQ(headless({"--adapter=" + adapter, "--gif-area=grid", "--gif=" + file("g.gif"), "--screenshot=" + file("end.png"),
                            "8", "3", "30"})
                      .status,
                  0);
        const GifRead gif = read_gif(file("g.gif"));
        ASSERT_TRUE(gif.ok) << gif.error;
        ASSERT_GE(gif.frames.size(), 16u);
        const IndexedImage end = png(file("end.png"));
        const IndexedImage& pass1 = gif.frames[gif.frames.size() - 16].picture;
        const int top = end.height == 350 ? 40 : 120;
        ASSERT_EQ(pass1.width, 30);
        for (int y = 0; y < pass1.height; ++y) {
            // The 350-line mode's grid is stretched to its 4:3 height: its first
            // and last rows are the grid's first and last lines.
            if (end.height == 350 && y != 0 && y != pass1.height - 1) continue;
            const int line = end.height == 350 ? (y == 0 ? 0 : 29) : y;
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(pass1.pixels[static_cast<std::size_t>(y) * 30 + x],
                          end.pixels[static_cast<std::size_t>(top + line) * 640 + 350 + x])
                    << "at " << x << "," << y;
        }
    }
}

// A frame in a sweep is the screen at the look its tick falls on: the cells
// before it done, that one not yet. Esc pressed at that look stops the run on
// the same screen, so its screenshot is that frame, for every tick of the
// sweeps (8 20 100 unpaced at 50 frames a second: 16 ticks in 19 sweeps).
TEST_F(ShareRun, EachFrameInASweepIsTheScreenAtItsTicksLook) {
    ASSERT_EQ(headless({"--gif-fps=50", "--gif=" + file("g.gif"), "8", "20", "100"}).status, 0);
    const GifRead gif = read_gif(file("g.gif"));
    ASSERT_TRUE(gif.ok) << gif.error;
    GifClock clock(50, 0);
    std::vector<std::uint64_t> looks;
    for (int sweep = 0; sweep < 19; ++sweep) {
        clock.begin_sweep(10000);
        for (std::int64_t at; (at = clock.next_capture_cells()) >= 0;) {
            looks.push_back(static_cast<std::uint64_t>(sweep) * 10000 + 1 + static_cast<std::uint64_t>(at));
            clock.take_in_sweep(at);
        }
    }
    ASSERT_GE(looks.size(), 15u);
    ASSERT_GT(gif.frames.size(), looks.size());
    for (std::size_t i = 0; i < looks.size(); ++i) {
        SCOPED_TRACE("tick " + std::to_string(i) + " at look " + std::to_string(looks[i]));
        ASSERT_EQ(headless({"--keys=" + std::to_string(looks[i]) + ":Esc", "--screenshot=" + file("esc.png"), "8", "20", "100"}).status, 0);
        EXPECT_TRUE(same_picture(gif.frames[i].picture, png(file("esc.png"))));
    }
}

// A session that ends at a look where a tick falls: the replay's own end
// comes first at that look, and the GIF still takes the tick's frame there,
// as it does when Esc is pressed at that look (the two GIFs are the same).
TEST_F(ShareRun, AReplayEndingAtATicksLookKeepsThatFrame) {
    for (const std::uint64_t look : {24001u, 36001u}) {  // ticks 2 and 3 of 8 20 100 at 50 frames a second
        SCOPED_TRACE("look " + std::to_string(look));
        ASSERT_EQ(headless({"--gif-fps=50", "--gif=" + file("esc.gif"), "--keys=" + std::to_string(look) + ":Esc", "8", "20", "100"}).status, 0);
        write(file("s"), "vorlix-session 2\nmode 18\nspeed max\nword 8\nword 20\nword 100\nend at " + std::to_string(look) + " status 0\n");
        ASSERT_EQ(headless({"--gif-fps=50", "--gif=" + file("replay.gif"), "--replay=" + file("s")}).status, 0);
        const std::string esc = text_of(file("esc.gif")), replay = text_of(file("replay.gif"));
        EXPECT_EQ(esc.size(), replay.size());
        EXPECT_TRUE(esc == replay);
    }
}

// Esc at the look of the last sweep's last cell stops the run in its sweep:
// the GIF ends there on that screen, one tick long, with no colour passes;
// Esc at the finish's first look comes after the sweeps: the loop of passes.
TEST_F(ShareRun, AStopAtTheLastCellIsInTheSweepNotTheFinish) {
    struct Case {
        std::uint64_t look;
        bool passes;
    };
    for (const Case c : {Case{800, false}, Case{799, false}, Case{801, true}}) {
        SCOPED_TRACE("Esc at look " + std::to_string(c.look));
        ASSERT_EQ(headless({"--keys=" + std::to_string(c.look) + ":Esc", "--gif=" + file("g.gif"), "--screenshot=" + file("end.png"),
                            "8", "3", "20"})
                      .status,
                  0);
        const GifRead gif = read_gif(file("g.gif"));
        ASSERT_TRUE(gif.ok) << gif.error;
        const auto passes = std::count_if(gif.frames.begin(), gif.frames.end(), [](const GifFrameRead& f) { return f.delay_cs == 10; });
        EXPECT_EQ(passes, c.passes ? 16 : 0);
        if (!c.passes) {
            EXPECT_EQ(gif.frames.back().delay_cs, 4) << "one tick at 25 frames a second";
            EXPECT_TRUE(same_picture(gif.frames.back().picture, png(file("end.png"))));
        }
    }
}

// --gif-area=cells: the grid alone, nothing written over it, square in
// both modes; its last frame is the final grid, 15 passes on.
TEST_F(ShareRun, TheCellsAloneEndOnTheFinalGrid) {
    for (const std::string adapter : {"vga", "ega"}) {
        SCOPED_TRACE(adapter);
        // 200 cells a side: the status lines and the help panel would cross them.
        ASSERT_EQ(headless({"--adapter=" + adapter, "--gif-area=cells", "--gif=" + file("c.gif"),
                            "--screenshot=" + file("end.png"), "--keys=1:F1", "8", "40", "200"})
                      .status,
                  0);
        const GifRead gif = read_gif(file("c.gif"));
        ASSERT_TRUE(gif.ok) << gif.error;
        EXPECT_EQ(gif.width, 200);
        EXPECT_EQ(gif.height, 200);
        const IndexedImage end = png(file("end.png"));
        // Taking the cells changes nothing of the run.
        ASSERT_EQ(headless({"--adapter=" + adapter, "--screenshot=" + file("plain.png"), "--keys=1:F1", "8", "40", "200"}).status, 0);
        EXPECT_TRUE(same_picture(end, png(file("plain.png"))));
        // The screenshot's grid is the final one under the text; the cells are its
        // states' colours, each pass three colours on: the last frame is pass 16.
        const int top = end.height == 350 ? 40 : 120;
        const IndexedImage& last = gif.frames.back().picture;
        const IndexedImage& first = gif.frames.at(gif.frames.size() - 16).picture;
        int differing = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const std::uint8_t cell = first.pixels[static_cast<std::size_t>(y) * 200 + x];
                ASSERT_EQ(last.pixels[static_cast<std::size_t>(y) * 200 + x], (cell + 15 * 3) & 15) << x << "," << y;
                if (end.pixels[static_cast<std::size_t>(top + y) * 640 + 350 + x] != cell) ++differing;
            }
        // Only where text stands over the grid does the screen differ from the cells.
        if (adapter == "vga") {
            EXPECT_GT(differing, 0) << "the status lines cross a 200-cell grid";
        }
        EXPECT_LT(differing, 200 * 200 / 20);
    }
}

// --gif-scale=N: every pixel an N x N block.
TEST_F(ShareRun, TheGifScaleEnlargesEveryFrameByAWholeFactor) {
    ASSERT_EQ(headless({"--gif-area=grid", "--gif=" + file("one.gif"), "8", "3", "30"}).status, 0);
    ASSERT_EQ(headless({"--gif-area=grid", "--gif-scale=3", "--gif=" + file("three.gif"), "8", "3", "30"}).status, 0);
    const GifRead one = read_gif(file("one.gif"));
    const GifRead three = read_gif(file("three.gif"));
    ASSERT_TRUE(one.ok && three.ok) << one.error << three.error;
    EXPECT_EQ(three.width, 90);
    EXPECT_EQ(three.height, 90);
    ASSERT_EQ(three.frames.size(), one.frames.size());
    for (std::size_t f = 0; f < one.frames.size(); ++f) {
        EXPECT_EQ(three.frames[f].delay_cs, one.frames[f].delay_cs);
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 90; ++x)
                ASSERT_EQ(three.frames[f].picture.pixels[static_cast<std::size_t>(y) * 90 + x],
                          one.frames[f].picture.pixels[static_cast<std::size_t>(y / 3) * 30 + x / 3])
                    << "frame " << f << " at " << x << "," << y;
    }
}

// Passes drawn in the finish: none (the script spent), 5, exactly 16, or 23:
// the GIF shows the same loop of 16 each time, byte for byte.
TEST_F(ShareRun, TheFinishAlwaysShowsOneLoopOfSixteenPasses) {
    // No sweeps: the finish looks at look 1, then before each pass from look 2.
    std::string first;
    for (const std::string keys : {"", "--keys=7:x", "--keys=18:x", "--keys=25:x"}) {
        std::vector<std::string> args = {"--gif=" + file("g.gif"), "8", "1", "50"};
        if (!keys.empty()) args.insert(args.begin(), keys);
        ASSERT_EQ(headless(args).status, 0);
        const std::string gif = text_of(file("g.gif"));
        if (first.empty()) first = gif;
        EXPECT_TRUE(gif == first) << keys;
    }
    const GifRead gif = read_gif(file("g.gif"));
    ASSERT_TRUE(gif.ok) << gif.error;
    EXPECT_EQ(gif.total_cs(), 160);
    EXPECT_EQ(gif.frames.size(), 16u) << "a frame for each pass at 25 frames a second";
}

TEST_F(ShareRun, EscMidSweepEndsTheGifThereWithOneTickMore) {
    // 200 x 200 at 25 frames: tick 1 (0.04 s) falls 0.4 into sweep 3, at cell 16000.
    const int look = 2 * 40000 + 20000;  // in sweep 3, after tick 1
    const ProcessResult r = headless({"--keys=" + std::to_string(look) + ":Esc", "--gif=" + file("g.gif"),
                                      "--screenshot=" + file("end.png"), "8", "50", "200"});
    ASSERT_EQ(r.status, 0) << r.err;
    const GifRead gif = read_gif(file("g.gif"));
    ASSERT_TRUE(gif.ok) << gif.error;
    EXPECT_EQ(gif.total_cs(), 12) << "ticks 0 and 1, and the end at tick 2 lasting one tick";
    EXPECT_TRUE(same_picture(gif.frames.back().picture, png(file("end.png"))));
}

TEST_F(ShareRun, OneSessionGivesTheSameGifRecordedAndReplayed) {
    const std::vector<std::string> run = {"--keys=9000:F1,9000:F3,21000:F5,21001:F6,40000:F4", "8", "12", "100"};
    std::vector<std::string> args = run;
    args.push_back("--record=" + file("s"));
    args.push_back("--gif=" + file("recorded.gif"));
    ASSERT_EQ(headless(args).status, 0);
    ASSERT_EQ(headless({"--replay=" + file("s"), "--gif=" + file("replayed.gif")}).status, 0);
    const std::string recorded = text_of(file("recorded.gif"));
    EXPECT_FALSE(recorded.empty());
    EXPECT_TRUE(recorded == text_of(file("replayed.gif"))) << "the GIFs differ";
}

// A window stand-in on a clock of its own: the pace's sleeps take no time,
// and it is closed during the pace's wait for the slot of sweep close_at, or
// during the pause after colour-cycling pass close_after_pass.
int close_at = 0;
int close_after_pass = 0;
class ClosingWindow final : public Display {
public:
    bool open_mode(int /*height*/) override { return true; }
    void close_mode() override {}
    bool wait_for_key() override { end_run_abruptly(0); }
    int read_console_line(char* /*buffer*/, int /*capacity*/) override { return 0; }
    Clock::time_point now() override { return now_; }
    void sleep_until(Clock::time_point when) override {
        if (pace_waiting_for_slot() && ++slot_waits_ + 1 == close_at) end_run_abruptly(0);
        if (cycle_count >= num_cycles && ++pauses_ == close_after_pass) end_run_abruptly(0);
        now_ = when;
    }

private:
    Clock::time_point now_{};
    int slot_waits_ = 0;
    int pauses_ = 0;
};

std::unique_ptr<Display> closing_window(const ViewSettings& /*settings*/) { return std::make_unique<ClosingWindow>(); }

int run_in_process(const std::vector<std::string>& args, WindowFactory window) {
    static constexpr OutputWriter WRITERS[] = {screenshot_writer, session_recorder, gif_writer};
    return run_program(args, ProgramParts{window, WRITERS});
}

// A program without files (the web page) has the session go into a sink:
// the same text a --record file gets, however the run ends.
std::string sunk;
void sink_writer(const OutputSettings& settings) {
    session_recorder_into(settings, [](const std::string& text) { sunk = text; });
}

TEST_F(ShareRun, ASessionSinkGetsTheTextOfTheFile) {
    const std::vector<std::vector<std::string>> runs = {
        {"--keys=9000:F1,21000:F5,21001:a,21002:F6,30000:Esc", "8", "12", "100"},
        {"--keys=300:F5,301:F1", "8", "50", "60"},  // ends in a freeze the script never ends
        {"--adapter=ega", "--keys=1:F3", "12", "3", "40"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.front());
        std::vector<std::string> args = {"--video=headless", "--record=" + file("s")};
        args.insert(args.end(), run.begin(), run.end());
        static constexpr OutputWriter TO_FILE[] = {session_recorder};
        const int status = run_program(args, ProgramParts{.writers = TO_FILE});
        args.erase(args.begin() + 1);  // no --record: the sink records anyway
        static constexpr OutputWriter TO_SINK[] = {sink_writer};
        sunk.clear();
        EXPECT_EQ(run_program(args, ProgramParts{.writers = TO_SINK}), status);
        EXPECT_FALSE(sunk.empty());
        EXPECT_EQ(sunk, text_of(file("s")));
    }
}

// Closed while the pace waits for a sweep's time: the status lines of that
// sweep are not yet written, and the replay ends before them too.
TEST_F(ShareRun, AWindowClosedBetweenSweepsReplaysToTheSameScreenAndGif) {
    for (const int sweep : {2, 5}) {
        SCOPED_TRACE(sweep);
        close_at = sweep;
        const std::vector<std::string> out = {"--record=" + file("s"), "--screenshot=" + file("window.png"), "--gif=" + file("window.gif")};
        for (const std::string size : {"40", "0"}) {  // with cells, and with none: no look tells the sweeps apart
            std::vector<std::string> args = out;
            args.insert(args.end(), {"--speed=30", "8", "10", size});
            ASSERT_EQ(run_in_process(args, closing_window), 0);
            const std::string session = text_of(file("s"));
            EXPECT_NE(session.find("before-sweep " + std::to_string(sweep) + "\n"), std::string::npos) << session;
            const ProcessResult replay = headless({"--speed=30", "--replay=" + file("s"), "--screenshot=" + file("replay.png"),
                                                   "--gif=" + file("replay.gif"), "--record=" + file("again")});
            EXPECT_EQ(text_of(file("again")), session) << "a replay records the session it plays";
            EXPECT_EQ(replay.status, 0) << replay.err;
            EXPECT_TRUE(same_picture(png(file("window.png")), png(file("replay.png")))) << session;
            EXPECT_TRUE(text_of(file("window.gif")) == text_of(file("replay.gif"))) << "the GIFs differ\n" << session;
        }
    }
}

// Once the finish has begun, an end from outside still leaves its full loop
// of colours in the GIF: the same GIF as a finish left by a key.
TEST_F(ShareRun, AFinishCutShortStillShowsOneLoopOfSixteenPasses) {
    // 8 states, 3 cycles on 20 x 20: two sweeps of 400 looks, the finish from look 801.
    const std::vector<std::string> run = {"--speed=30", "8", "3", "20"};
    std::vector<std::string> args = run;
    args.push_back("--gif=" + file("whole.gif"));
    ASSERT_EQ(headless(args).status, 0);
    const std::string whole = text_of(file("whole.gif"));
    ASSERT_FALSE(whole.empty());
    const std::string head = "vorlix-session 1\nmode 18\nword 8\nword 3\nword 20\n";
    for (const std::string end : {"801", "802", "810"}) {  // before pass 1, before pass 1 once more, before pass 9
        SCOPED_TRACE("a session ending at look " + end);
        write(file("s"), head + "end at " + end + " status 0\n");
        ASSERT_EQ(headless({"--speed=30", "--replay=" + file("s"), "--gif=" + file("cut.gif")}).status, 0);
        EXPECT_TRUE(text_of(file("cut.gif")) == whole) << "the GIFs differ";
    }
    close_at = 0;
    for (const int pass : {1, 5, 16}) {
        SCOPED_TRACE("a window closed after pass " + std::to_string(pass));
        close_after_pass = pass;
        args = {"--gif=" + file("closed.gif")};
        args.insert(args.end(), run.begin(), run.end());
        ASSERT_EQ(run_in_process(args, closing_window), 0);
        EXPECT_TRUE(text_of(file("closed.gif")) == whole) << "the GIFs differ";
    }
    close_after_pass = 0;
}

}  // namespace
