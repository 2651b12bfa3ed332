// Sessions recorded in a real window (keys sent with xdotool) and replayed:
// headless and in the window, the replay's final screen is the recorded
// one, pixel for pixel, and one session gives the same GIF bytes everywhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "output/png/png_file.h"
#include "testkit/program_texts.h"
#include "testkit/screen_text.h"
#include "testkit/subprocess.h"
#include "testkit/window_test.h"
#include "testkit/xvfb.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Milliseconds. A recorded run is waited for only once its drive has brought it to the end; the
// wait for a window replay covers the whole session, so it gets three times this, 60 s.
constexpr int END_LIMIT_MS = 20000;

// A file that cannot be opened reads as an empty string, which same_file and the check of the
// session's header both turn into a failure.
std::string text_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Byte for byte; a failure names the sizes, not the bytes.
testing::AssertionResult same_file(const std::string& a, const std::string& b) {
    const std::string x = text_of(a), y = text_of(b);
    // Two missing or empty files would be equal strings, so emptiness counts as a difference: a
    // run that wrote no GIF must not pass.
    if (x == y && !x.empty()) return testing::AssertionSuccess();
    // Ends as the offset of the first unequal byte, or as the shorter length when one file begins
    // the other: "abcd" against "abXd" gives 2, against "ab" also 2.
    std::size_t at = 0;
    while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
    return testing::AssertionFailure() << a << " (" << x.size() << " bytes) and " << b << " (" << y.size()
                                       << " bytes) differ from byte " << at;
}

// Takes the digits in front of the words, so "7 cycles finished" gives 7. Without the words, or
// with nothing before them, it gives -1, which fails every ">= n" the drives wait for, and they go
// on waiting.
int cycles_shown(const IndexedImage& s) {
    const std::string line = text_at(s, 20, 45, 20);
    const auto end = line.find(" cycles finished");
    if (end == std::string::npos || end == 0) return -1;
    return std::atoi(line.substr(0, end).c_str());
}

// The condition is asked again of the capture handed back, to tell a wait that was met from one
// that ran out.
bool reaches(WindowProgram& p, const std::function<bool(const IndexedImage&)>& ok) {
    return ok(capture_until(p, ok));
}

// What is done to the recorded window, once it is up; false when a step did not show.
using Drive = std::function<bool(WindowProgram&)>;

// The name becomes the test's suffix, the args follow the recording options, and the status is
// expected of the recording and of its three replays alike.
struct Case {
    const char* name;
    std::vector<std::string> args;
    Drive drive;
    int status = 0;
};

// A test's parameter is an index into this table. Names must still differ once everything but
// letters and digits is dropped, since GoogleTest refuses duplicates.
const Case CASES[] = {
    {"F1, F3 then F4", {"--speed=20", "8", "60", "100"},
     [](WindowProgram& p) {
         if (!reaches(p, [](const IndexedImage& s) { return cycles_shown(s) >= 3; })) return false;
         p.key("F1");
         p.key("F3");
         if (!shows(p, 4, 2, "Columns:")) return false;
         std::this_thread::sleep_for(300ms);
         p.key("F4");
         // The comma keeps the order: space is sent only after the finishing line shows, to end
         // the colour cycling, and the drive then yields true whatever key() returns.
         return shows(p, 2, 5, FINISHING_LINE) && (p.key("space"), true);
     }},
    {"a freeze with several presses in it, then F6", {"--speed=20", "8", "40", "100"},
     [](WindowProgram& p) {
         if (!reaches(p, [](const IndexedImage& s) { return cycles_shown(s) >= 3; })) return false;
         p.key("F5");
         // The notice must be up before the keys go out, or they would reach the running sweep.
         // Escape is among them, yet the finishing line is still expected after F6.
         if (!shows(p, 2, 2, FROZEN_NOTICE)) return false;
         for (const char* k : {"F1", "Escape", "F3", "a", "F10"}) p.key(k);
         std::this_thread::sleep_for(200ms);
         p.key("F6");
         return shows(p, 2, 5, FINISHING_LINE) && (p.key("space"), true);
     }},
    {"presses while the pace sleeps", {"--speed=5", "8", "12", "100"},
     [](WindowProgram& p) {
         if (!reaches(p, [](const IndexedImage& s) { return cycles_shown(s) >= 2; })) return false;
         // A slot lasts 200 ms at 5 cycles a second, so presses 90 ms apart fall at different
         // points of it and run on into the next.
         for (const char* k : {"F1", "F2", "F1", "F3"}) {
             p.key(k);
             std::this_thread::sleep_for(90ms);
         }
         return shows(p, 2, 5, FINISHING_LINE) && (p.key("space"), true);
     }},
    {"more than 15 presses at once", {"--speed=5", "8", "8", "100"},
     [](WindowProgram& p) {
         if (!reaches(p, [](const IndexedImage& s) { return cycles_shown(s) >= 2; })) return false;
         p.key("F5");
         // The freeze holds the sweep; 20 presses more than fill the queue of 15.
         std::vector<std::string> keys(19, "F1");
         keys.push_back("F6");
         for (const auto& k : keys) p.key(k);
         return shows(p, 2, 5, FINISHING_LINE) && (p.key("space"), true);
     }},
    {"the dialogue typed with Backspace", {},
     [](WindowProgram& p) {
         if (!shows(p, 5, 1, PROMPT_STATES)) return false;
         // Each line is corrected before Return: 9 becomes 8, 1x becomes 12, and 50 stands, so the
         // run starts from 8, 12 and 50.
         p.type("9");
         p.key("BackSpace");
         p.type("8");
         p.key("Return");
         p.type("1x");
         p.key("BackSpace");
         p.type("2");
         p.key("Return");
         p.type("50");
         p.key("Return");
         return shows(p, 2, 5, FINISHING_LINE) && (p.key("space"), true);
     }},
    {"Esc mid-sweep", {"--speed=30", "8", "500", "100"},
     [](WindowProgram& p) {
         if (!reaches(p, [](const IndexedImage& s) { return cycles_shown(s) >= 4; })) return false;
         // 500 cycles at 30 a second last over 16 s, so the press comes long before the finish,
         // and no finishing line is waited for.
         p.key("Escape");
         return true;
     }},
    {"the window closed mid-sweep", {"--speed=2", "8", "500", "100"},
     [](WindowProgram& p) {
         if (!reaches(p, [](const IndexedImage& s) { return cycles_shown(s) >= 2; })) return false;
         // A slot lasts 500 ms at 2 cycles a second; the pause moves the close away from the
         // moment the count changed.
         std::this_thread::sleep_for(200ms);
         return p.close_window();
     }},
    {"the window closed in the dialogue, a line half typed", {},
     [](WindowProgram& p) {
         if (!shows(p, 5, 1, PROMPT_STATES)) return false;
         p.type("12");
         p.key("Return");
         // No Return follows, so the close finds this second line still open; the pause gives the
         // program time to take the character in.
         p.type("4");
         std::this_thread::sleep_for(300ms);
         return p.close_window();
     }},
    {"a key at the finish after some colour passes", {"--speed=60", "8", "10", "100"},
     [](WindowProgram& p) {
         if (!shows(p, 2, 5, FINISHING_LINE)) return false;
         // With 0.1 s between passes this leaves room for several, so a replay must stop after the
         // same number of passes to match the picture.
         std::this_thread::sleep_for(700ms);
         p.key("x");
         return true;
     }},
};

class WindowSessions : public WindowTestWithParam<int> {
protected:
    void SetUp() override {
        WindowTestWithParam::SetUp();
        // A skip in the base class returns only from its own SetUp, so it has to be looked for
        // here before anything is created.
        if (IsSkipped()) return;
        dir_ = fs::temp_directory_path() / ("vorlix-window-share-" + std::to_string(getpid()) + "-" + std::to_string(GetParam()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

IndexedImage png(const std::string& path) {
    IndexedImage image;
    // EXPECT, since ASSERT cannot be used in a function that returns a value. The failure is
    // recorded, so two unreadable pictures comparing equal still fail the test.
    EXPECT_TRUE(read_indexed_png(path.c_str(), image)) << path;
    return image;
}

// The recording's own picture and GIF are the reference for every replay: headless unpaced,
// headless at 500, and in the window.
TEST_P(WindowSessions, ReplayToTheRecordedScreenHeadlessAndInTheWindow) {
    const Case& c = CASES[GetParam()];
    Xvfb x;
    ASSERT_TRUE(x.ok());
    std::vector<std::string> args = c.args;
    // Each option goes in at the front, which keeps them all ahead of the case's positional
    // arguments.
    for (const std::string& a : {"--record=" + file("s"), "--screenshot=" + file("window.png"), "--gif=" + file("window.gif")})
        args.insert(args.begin(), a);
    {
        WindowProgram program(x, args);
        ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
        ASSERT_TRUE(c.drive(program)) << "the recorded run did not go as planned\n" << program.stderr_text();
        ASSERT_EQ(program.wait_exit(END_LIMIT_MS), c.status) << program.stderr_text();
    }
    const std::string session = text_of(file("s"));
    ASSERT_TRUE(session.starts_with("vorlix-session 2\n")) << session;

    // The session holds the pace: replayed headless, unpaced, with no --speed,
    // its GIF clock is the recorded one.
    const ProcessResult headless = run_vorlix({"--video=headless", "--replay=" + file("s"),
                                               "--screenshot=" + file("headless.png"), "--gif=" + file("headless.gif")});
    EXPECT_EQ(headless.status, c.status) << headless.err;
    EXPECT_EQ(png(file("headless.png")).pixels, png(file("window.png")).pixels) << session;
    EXPECT_TRUE(same_file(file("headless.gif"), file("window.gif"))) << "the GIF, headless replay\n" << session;
    // Another pace asked for the run changes when, never the GIF.
    const ProcessResult paced = run_vorlix({"--video=headless", "--speed=500", "--replay=" + file("s"), "--gif=" + file("paced.gif")});
    EXPECT_EQ(paced.status, c.status) << paced.err;
    EXPECT_TRUE(same_file(file("paced.gif"), file("window.gif"))) << "the GIF, headless replay at 500\n" << session;

    // In the window, at the recorded pace: the viewer's own keys do nothing.
    WindowProgram again(x, {"--replay=" + file("s"), "--screenshot=" + file("replay.png"), "--gif=" + file("replay.gif")});
    // A replay whose session ends in the dialogue may be over before its window shows.
    if (!again.wait_for_window(3000).empty()) {
        // In a live run these would freeze the sweep and then end it; the unchanged status,
        // picture and GIF show that the replay ignored them.
        again.key("F5");
        again.key("Escape");
    }
    EXPECT_EQ(again.wait_exit(END_LIMIT_MS * 3), c.status) << again.stderr_text();
    EXPECT_EQ(png(file("replay.png")).pixels, png(file("window.png")).pixels) << session;
    EXPECT_TRUE(same_file(file("replay.gif"), file("window.gif"))) << "the GIF, window replay\n" << session;
}

using WindowReplay = WindowTest;

// A session recorded headless ends in the window as it ended there: the
// finish stops when the script is spent, a freeze with nothing more ends with 3.
TEST_F(WindowReplay, OfAHeadlessSessionEndsAsTheHeadlessRunDid) {
    const fs::path dir = fs::temp_directory_path() / ("vorlix-window-replay-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const auto file = [&](const std::string& name) { return (dir / name).string(); };
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // The second script presses F5 but never F6, so nothing ends its freeze, and both runs must
    // exit with 3.
    const Case cases[] = {
        {{"--keys=500:F1,900:F3", "8", "4", "30"}, 0},
        {{"--keys=500:F5,501:F2", "8", "4", "30"}, 3},
    };
    Xvfb x;
    ASSERT_TRUE(x.ok());
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--video=headless", "--record=" + file("s"), "--screenshot=" + file("headless.png")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(run_vorlix(args).status, c.status);
        // No key is sent to this window: the replay has to end by itself, from the session alone.
        WindowProgram replay(x, {"--replay=" + file("s"), "--screenshot=" + file("window.png")});
        EXPECT_EQ(replay.wait_exit(END_LIMIT_MS), c.status) << replay.stderr_text() << text_of(file("s"));
        EXPECT_EQ(png(file("window.png")).pixels, png(file("headless.png")).pixels) << text_of(file("s"));
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowSessions, testing::Range(0, static_cast<int>(std::size(CASES))),
                         [](const testing::TestParamInfo<int>& info) {
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name, so "F1, F3 then F4" becomes F1F3thenF4.
                             std::string name;
                             for (const char* p = CASES[info.param].name; *p != '\0'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
