// Ending the window program from every state it can be in: closed by the
// window manager, destroyed from outside, Ctrl+C or Ctrl+Break typed in it,
// SIGINT (Ctrl+C in the terminal) or SIGTERM during the dialogue, a sweep, a
// freeze, the colour-cycling pause and the colour cycling, the screenshot
// written each time; the display server going away; and a key held down
// with auto-repeat. In the sanitizer build a leak or any other report shows
// on standard error.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "output/png/png_file.h"
#include "session/session_file.h"
#include "testkit/gif_reader.h"
#include "testkit/program_texts.h"
#include "testkit/screen_text.h"
#include "testkit/window_test.h"
#include "testkit/xvfb.h"


namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// The program ends within a second; the limit leaves room for a loaded machine.
constexpr int END_LIMIT_MS = 5000;


bool sanitizer_quiet(const std::string& err) {
    return err.find("Sanitizer") == std::string::npos && err.find("runtime error") == std::string::npos;
}

std::string temp_png(const std::string& what) {
    static int counter = 0;
    return testing::TempDir() + "vorlix-" + what + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".png";
}

// The screenshot the program wrote, or an empty image.
IndexedImage screenshot(const std::string& path) {
    IndexedImage image;
    if (!read_indexed_png(path.c_str(), image)) image = IndexedImage{};
    std::remove(path.c_str());
    return image;
}

// What row 1 of the screen reads in a run with these arguments: the dialogue's
// first line, or the title line of the last three words.
std::string first_row(const std::vector<std::string>& args) {
    if (args.size() < 3) return INTRO_LINES[0];
    const std::size_t n = args.size();
    return title(std::stoi(args[n - 3]), std::stoi(args[n - 2]), std::stoi(args[n - 1]));
}

// A state of the program and how to bring it there once its window is up.
struct State {
    const char* name;
    std::vector<std::string> args;
    std::function<bool(WindowProgram&)> reach;
};

const State STATES[] = {
    {"Dialogue", {}, [](WindowProgram& p) { return shows(p, 5, 1, PROMPT_STATES); }},
    // One cycle a second: the sweep is spread over it, sleeping between cells.
    {"PacedSweep", {"--speed=1", "8", "100", "100"}, [](WindowProgram& p) { return shows(p, 20, 45, "2 cycles finished"); }},
    {"UnpacedSweep", {"--speed=max", "8", "30000", "200"}, [](WindowProgram& p) { return shows(p, 25, 1, KEY_LEGEND); }},
    {"Freeze", {"--speed=1", "8", "100", "100"},
     [](WindowProgram& p) {
         if (!shows(p, 20, 45, "2 cycles finished")) return false;
         p.key("F5");
         return shows(p, 2, 2, FROZEN_NOTICE);
     }},
    // Paced: a pass, then a 0.1 s pause asleep.
    {"ColourCyclingPause", {"8", "1", "100"}, [](WindowProgram& p) { return shows(p, 2, 5, FINISHING_LINE); }},
    // Unpaced: the passes still pause 0.1 s each.
    {"UnpacedColourCycling", {"--speed=max", "8", "1", "200"}, [](WindowProgram& p) { return shows(p, 2, 5, FINISHING_LINE); }},
};

enum class Ending { window_closed, window_destroyed, ctrl_c, ctrl_break, sigint, sigterm };
const char* const ENDING_NAMES[] = {"WindowClosed", "WindowDestroyed", "CtrlC", "CtrlBreak", "Sigint", "Sigterm"};
void PrintTo(Ending e, std::ostream* out) { *out << ENDING_NAMES[static_cast<int>(e)]; }

class WindowEndings : public WindowTestWithParam<std::tuple<int, Ending>> {
protected:
    void SetUp() override {
        WindowTestWithParam::SetUp();
        if (IsSkipped()) return;
        // A shell that started the tests in the background may have left the
        // signals ignored, and the program would inherit that.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
    }
};

TEST_P(WindowEndings, EndAtOnceWithStatusZeroAndTheWindowGone) {
    const State& state = STATES[std::get<0>(GetParam())];
    const Ending ending = std::get<1>(GetParam());
    Xvfb x;
    ASSERT_TRUE(x.ok());
    const std::string shot = temp_png("ending");
    std::vector<std::string> args = state.args;
    args.insert(args.begin(), "--screenshot=" + shot);
    WindowProgram program(x, args);
    const std::string window = program.wait_for_window();
    ASSERT_FALSE(window.empty()) << program.stderr_text();
    ASSERT_TRUE(state.reach(program)) << "never reached " << state.name << "\n" << program.stderr_text();
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(program.running());

    const auto start = Steady::now();
    switch (ending) {
        case Ending::window_closed: ASSERT_TRUE(program.close_window()); break;
        case Ending::window_destroyed: ASSERT_TRUE(program.destroy_window()); break;
        case Ending::ctrl_c: program.key("ctrl+c"); break;
        case Ending::ctrl_break: program.key("ctrl+Pause"); break;
        case Ending::sigint: kill(program.pid(), SIGINT); break;
        case Ending::sigterm: kill(program.pid(), SIGTERM); break;
    }
    const int status = program.wait_exit(END_LIMIT_MS);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start).count();
    RecordProperty("end_ms", static_cast<int>(took));
    std::printf("ended in %lld ms\n", static_cast<long long>(took));
    EXPECT_EQ(status, 0) << program.stderr_text();
    EXPECT_EQ(x.tool({"xdotool", "search", "--name", "^Vorlix(: .*)?$"}), "");
    EXPECT_EQ(program.stderr_text().find("X Error"), std::string::npos) << program.stderr_text();
    EXPECT_TRUE(sanitizer_quiet(program.stderr_text())) << program.stderr_text();
    const IndexedImage written = screenshot(shot);
    ASSERT_EQ(written.height, 480) << "the screenshot is written however the program ends";
    EXPECT_EQ(row_text(written, 1), first_row(state.args));
}

std::string ending_case_name(const testing::TestParamInfo<std::tuple<int, Ending>>& info) {
    return std::string(STATES[std::get<0>(info.param)].name) + ENDING_NAMES[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryState, WindowEndings,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(STATES))),
                                          testing::Values(Ending::window_closed, Ending::window_destroyed, Ending::ctrl_c,
                                                          Ending::ctrl_break, Ending::sigint, Ending::sigterm)),
                         ending_case_name);

// Under a window manager SDL's own clean-up of a window that was destroyed
// from outside would wait for an answer that never comes: the program must
// end all the same, at once and with status 0.
class DestroyedUnderAManager : public WindowTestWithParam<int> {};

TEST_P(DestroyedUnderAManager, CountsAsClosed) {
    const State& state = STATES[GetParam()];
    Xvfb x({1280, 1024, true});
    ASSERT_TRUE(x.ok());
    WindowProgram program(x, state.args);
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    ASSERT_TRUE(state.reach(program)) << "never reached " << state.name;
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(program.destroy_window());
    EXPECT_EQ(program.wait_exit(END_LIMIT_MS), 0) << program.stderr_text();
    EXPECT_EQ(program.stderr_text().find("X Error"), std::string::npos) << program.stderr_text();
    EXPECT_TRUE(sanitizer_quiet(program.stderr_text())) << program.stderr_text();
}

INSTANTIATE_TEST_SUITE_P(States, DestroyedUnderAManager, testing::Values(0, 1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) { return std::string(STATES[info.param].name); });

// The display server goes away under the running program: it ends with a
// message naming the lost connection and status 1, does not hang, and the
// screenshot is written from the screen it holds.
class LostDisplay : public WindowTestWithParam<int> {};
class LostDisplayFailedOutput : public WindowTest {};

TEST_P(LostDisplay, EndsWithAMessage) {
    const State& state = STATES[GetParam()];
    auto x = std::make_unique<Xvfb>();
    ASSERT_TRUE(x->ok());
    const std::string display = x->display();
    const std::string shot = temp_png("lost");
    const std::string session = shot + ".session", gif = shot + ".gif";
    std::vector<std::string> args = state.args;
    args.insert(args.begin(), {"--screenshot=" + shot, "--record=" + session, "--gif=" + gif});
    WindowProgram program(*x, args);
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    ASSERT_TRUE(state.reach(program)) << "never reached " << state.name;
    std::this_thread::sleep_for(200ms);

    x.reset();  // the server is killed; the program's reference to it is no longer used
    const int status = program.wait_exit(END_LIMIT_MS);
    ASSERT_NE(status, -1) << "still running after the display went away";
    EXPECT_EQ(status, 1);
    const std::string err = program.stderr_text();
    EXPECT_NE(err.find(display), std::string::npos) << err;
    EXPECT_TRUE(sanitizer_quiet(err)) << err;
    // Every output is written whole from what the program holds: the session
    // read back, cut short with status 1; the GIF decoded.
    Session recorded;
    std::string error;
    EXPECT_TRUE(read_session_file(session.c_str(), recorded, error)) << error;
    EXPECT_TRUE(recorded.cut_short);
    EXPECT_EQ(recorded.end_status, 1);
    const GifRead movie = read_gif(gif);
    EXPECT_TRUE(movie.ok && !movie.frames.empty()) << movie.error;
    std::error_code ec;
    for (const std::string& file : {session, gif}) std::filesystem::remove(file, ec);
    const IndexedImage written = screenshot(shot);
    ASSERT_EQ(written.height, 480) << "the screenshot is written from the screen in memory";
    EXPECT_EQ(row_text(written, 1), first_row(state.args));
}

// The display goes away and an output cannot be written (its folder removed
// during the run): status 4, not 1, with the other outputs still whole.
TEST_F(LostDisplayFailedOutput, IsStatusFour) {
    auto x = std::make_unique<Xvfb>();
    ASSERT_TRUE(x->ok());
    const std::filesystem::path folder = temp_png("lost-folder") + ".d";
    std::filesystem::create_directories(folder);
    const std::string shot = (folder / "shot.png").string();
    const std::string session = temp_png("lost-failed") + ".session";
    WindowProgram program(*x, {"--screenshot=" + shot, "--record=" + session, "--speed=10", "8", "1000", "60"});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    std::filesystem::remove_all(folder);
    std::this_thread::sleep_for(200ms);
    x.reset();
    const int status = program.wait_exit(END_LIMIT_MS);
    EXPECT_EQ(status, 4);
    const std::string err = program.stderr_text();
    EXPECT_NE(err.find("cannot write screenshot " + shot + ": No such file or directory"), std::string::npos) << err;
    Session recorded;
    std::string error;
    EXPECT_TRUE(read_session_file(session.c_str(), recorded, error)) << error;
    std::error_code ec;
    std::filesystem::remove(session, ec);
}

INSTANTIATE_TEST_SUITE_P(EveryState, LostDisplay, testing::Range(0, static_cast<int>(std::size(STATES))),
                         [](const testing::TestParamInfo<int>& info) { return std::string(STATES[info.param].name); });

// A key held down for seconds repeats about 25 times a second. The presses go
// through the one queue of at most 15; none of them may break anything or
// block the presses that follow.
class HeldKey : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(x.ok());
    }
    void hold(WindowProgram& p, const std::string& key) {
        p.key_down(key);
        std::this_thread::sleep_for(3s);
        p.key_up(key);
    }
    Xvfb x;
};

TEST_F(HeldKey, DuringAFreezeIsTakenByTheWaitAndOnlyF6Resumes) {
    WindowProgram program(x, {"--speed=1", "8", "100", "100"});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    ASSERT_TRUE(shows(program, 20, 45, "2 cycles finished"));
    program.key("F5");
    ASSERT_TRUE(shows(program, 2, 2, FROZEN_NOTICE));
    // On a loaded machine F5 may land in a later cycle than the one seen above:
    // the count the freeze holds is the one on screen once it is frozen.
    const std::string frozen_count = text_at(program.capture(), 20, 45, 17);
    const int cycle = std::atoi(frozen_count.c_str());
    ASSERT_GE(cycle, 2) << frozen_count;
    hold(program, "a");
    std::this_thread::sleep_for(1500ms);
    const IndexedImage still = program.capture();
    EXPECT_EQ(text_at(still, 2, 2, static_cast<int>(FROZEN_NOTICE.size())), FROZEN_NOTICE);
    EXPECT_EQ(text_at(still, 20, 45, 17), frozen_count) << "the run went on without F6";
    program.key("F6");
    const std::string next_count = std::to_string(cycle + 1) + " cycles finished";
    EXPECT_TRUE(shows(program, 20, 45, next_count)) << "F6 after the held key did not resume the run";
    program.key("Escape");
    EXPECT_EQ(program.wait_exit(END_LIMIT_MS), 0) << program.stderr_text();
    EXPECT_TRUE(sanitizer_quiet(program.stderr_text())) << program.stderr_text();
}

TEST_F(HeldKey, DuringASweepLeavesTheNextPressesWorking) {
    WindowProgram program(x, {"--speed=2", "8", "100", "100"});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    ASSERT_TRUE(shows(program, 25, 1, KEY_LEGEND));
    hold(program, "a");
    program.key("F1");
    EXPECT_TRUE(shows(program, 18, 2, "A cell increments its state (color) when")) << "F1 after the held key was lost";
    program.key("Escape");
    EXPECT_EQ(program.wait_exit(END_LIMIT_MS), 0) << program.stderr_text();
    EXPECT_TRUE(sanitizer_quiet(program.stderr_text())) << program.stderr_text();
}

TEST_F(HeldKey, DuringTheColourCyclingEndsTheProgram) {
    WindowProgram program(x, {"8", "1", "100"});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    ASSERT_TRUE(shows(program, 2, 5, FINISHING_LINE));
    program.key_down("a");
    const int status = program.wait_exit(END_LIMIT_MS);
    program.key_up("a");
    EXPECT_EQ(status, 0) << program.stderr_text();
    EXPECT_EQ(x.tool({"xdotool", "search", "--name", "^Vorlix(: .*)?$"}), "");
    EXPECT_TRUE(sanitizer_quiet(program.stderr_text())) << program.stderr_text();
}

// At the finish any key ends the run; Alt+Enter is the window's own key,
// never the program's: full screen on and off, and the run goes on.
using AltEnterAtTheFinish = WindowTest;

TEST_F(AltEnterAtTheFinish, TogglesFullScreenAndTheRunGoesOn) {
    auto x = std::make_unique<Xvfb>();
    ASSERT_TRUE(x->ok());
    WindowProgram program(*x, {"8", "1", "100"});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    ASSERT_TRUE(shows(program, 2, 5, FINISHING_LINE));
    for (int i = 0; i < 2; ++i) {
        program.key("alt+Return");
        std::this_thread::sleep_for(700ms);
        EXPECT_TRUE(program.running()) << "Alt+Enter ended the run at the finish";
    }
    program.key("space");
    EXPECT_EQ(program.wait_exit(END_LIMIT_MS), 0) << program.stderr_text();
    EXPECT_TRUE(sanitizer_quiet(program.stderr_text())) << program.stderr_text();
}

// Sets an environment variable for the programs started while it lives.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentOverride() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

using LateWakeup = WindowTest;

// SDL wakes its own event wait with a message to the window over a second X
// connection; when the window closes before the server gets to it, the
// server answers BadWindow. The double makes every such message meet that
// answer, so the race a loaded machine runs into now and then happens each time.
TEST_F(LateWakeup, ABadWindowAnswerAfterTheWindowClosedStillEndsWithStatusZero) {
    Xvfb x;
    ASSERT_TRUE(x.ok());
    std::unique_ptr<WindowProgram> program;
    {
        // Only the program gets the double; the sanitizer runtime is told not
        // to insist on loading first.
        const char* asan = std::getenv("ASAN_OPTIONS");
        EnvironmentOverride preload("LD_PRELOAD", LATE_WAKEUP_LIBRARY);
        EnvironmentOverride asan_options("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0");
        program = std::make_unique<WindowProgram>(x, std::vector<std::string>{"--speed=1", "8", "100", "100"});
    }
    ASSERT_FALSE(program->wait_for_window().empty()) << program->stderr_text();
    ASSERT_TRUE(shows(*program, 20, 45, "2 cycles finished"));
    program->key("F1");  // a key while the program waits: SDL sends itself a wakeup
    ASSERT_TRUE(shows(*program, 18, 2, "A cell increments its state (color) when"));
    program->key("Escape");
    EXPECT_EQ(program->wait_exit(END_LIMIT_MS), 0) << program->stderr_text();
    EXPECT_EQ(program->stderr_text().find("X Error"), std::string::npos) << program->stderr_text();
}

}  // namespace
