// A short paced run in a real window, to its finish: the finishing line, the
// colours cycling whole passes at a time, and a key press that closes it all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <thread>

#include "output/png/png_file.h"
#include "testkit/program_texts.h"
#include "testkit/headless_run.h"
#include "testkit/screen_text.h"
#include "testkit/window_test.h"
#include "testkit/xvfb.h"

namespace {

using namespace std::chrono_literals;

constexpr int SIZE = 40;

// The number of passes, modulo 16, by which picture a is ahead of picture b:
// every cell three colours on per pass. -1 when no single shift explains a.
int passes_ahead(const IndexedImage& a, const IndexedImage& b) {
    for (int k = 0; k < 16; ++k) {
        bool all = true;
        for (int y = 0; y < SIZE && all; ++y)
            for (int x = 0; x < SIZE && all; ++x)
                all = pixel(a, 350 + x, 120 + y) == (pixel(b, 350 + x, 120 + y) + 3 * k) % 16;
        if (all) return k;
    }
    return -1;
}

class WindowRun : public WindowTestWithParam<const char*> {};

// Paced, and unpaced, where the passes pause 0.1 s all the same.
TEST_P(WindowRun, FinishesCyclesTheColoursAndClosesOnAKey) {
    const std::string speed = GetParam();
    // The final picture, computed without a window.
    const HeadlessRun reference = run_headless({"8", "20", std::to_string(SIZE)});
    ASSERT_EQ(reference.screen.height, 480);

    Xvfb x;
    ASSERT_TRUE(x.ok());
    WindowProgram program(x, {"--speed=" + speed, "8", "20", std::to_string(SIZE)});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();

    const IndexedImage first = capture_until(
        program, [](const IndexedImage& s) { return text_at(s, 2, 5, 68) == FINISHING_LINE; }, 30s);
    ASSERT_EQ(text_at(first, 2, 5, 68), FINISHING_LINE) << "19 sweeps at 30 a second should be done";
    EXPECT_EQ(ink_at(first, 2, 5), 9);
    EXPECT_EQ(row_text(first, 1), "The Vorlix Automaton (Lumenal, Aug 89): states=8, cycles=20, size=40");
    EXPECT_EQ(text_at(first, 20, 45, 18), "20 cycles finished");
    EXPECT_EQ(row_text(first, 25), row_text(reference.screen, 25));
    EXPECT_GE(passes_ahead(first, reference.screen), 0) << "the window shows the headless run's final picture, cycled";

    // A later capture shows the picture some passes on (about ten a second when paced).
    const IndexedImage later = capture_until(
        program, [&](const IndexedImage& s) { return passes_ahead(s, first) > 0; }, 10s);
    EXPECT_GT(passes_ahead(later, first), 0) << "the colours should cycle";
    EXPECT_EQ(text_at(later, 2, 5, 68), FINISHING_LINE);

    program.key("space");
    EXPECT_EQ(program.wait_exit(15000), 0) << program.stderr_text();
    EXPECT_EQ(x.tool({"xdotool", "search", "--name", "^Vorlix(: .*)?$"}), "") << "the window should be gone";
    EXPECT_EQ(program.stderr_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Speeds, WindowRun, ::testing::Values("30", "max"));

// The number pad's keys are key presses like any other, with Num Lock on (a
// digit) and off (a cursor key): one ends the colour cycling.
class PadKey : public WindowTestWithParam<bool> {};

TEST_P(PadKey, EndsTheColourCycling) {
    const bool num_lock = GetParam();
    Xvfb x;
    ASSERT_TRUE(x.ok());
    WindowProgram program(x, {"8", "1", std::to_string(SIZE)});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    ASSERT_TRUE(shows(program, 2, 5, FINISHING_LINE));
    if (num_lock) x.tool({"xdotool", "key", "Num_Lock"});
    x.tool({"xdotool", "key", "KP_Up"});  // xdotool's name for the pad's 8 key
    EXPECT_EQ(program.wait_exit(10000), 0) << program.stderr_text();
}

INSTANTIATE_TEST_SUITE_P(NumLock, PadKey, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

}  // namespace

using WindowTitle = WindowTest;

// The title tells the parameters, and the outcome once the run knows it; the
// screen shows nothing of it.
TEST_F(WindowTitle, SaysTheParametersAndWhenTheRunSettles) {
    struct Case {
        std::vector<std::string> args;
        std::string title;
    };
    const Case cases[] = {
        {{"--speed=max", "8", "100", "10"}, "Vorlix: 8 states, 100 cycles, size 10; settled at cycle 25, period 10"},
        {{"--speed=max", "16", "2000", "120"}, "Vorlix: 16 states, 2000 cycles, size 120; frozen at cycle 889"},
        {{"--speed=max", "3", "30", "30"}, "Vorlix: 3 states, 30 cycles, size 30; still changing at cycle 30, the last"},
        {{"--speed=max", "1", "1", "300"}, "Vorlix: 1 state, 1 cycle, size 200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const HeadlessRun reference = run_headless(c.args);
        Xvfb x;
        ASSERT_TRUE(x.ok());
        WindowProgram program(x, c.args);
        const std::string window = program.wait_for_window();
        ASSERT_FALSE(window.empty()) << program.stderr_text();
        const IndexedImage end = capture_until(
            program, [](const IndexedImage& s) { return text_at(s, 2, 5, 68) == FINISHING_LINE; }, 30s);
        ASSERT_EQ(text_at(end, 2, 5, 68), FINISHING_LINE);
        std::string title;
        for (int i = 0; i < 100 && title != c.title; ++i) {
            title = x.tool({"xdotool", "getwindowname", window});
            while (!title.empty() && title.back() == '\n') title.pop_back();
            if (title != c.title) std::this_thread::sleep_for(50ms);
        }
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(row_text(end, 1), row_text(reference.screen, 1));
        program.key("space");
        EXPECT_EQ(program.wait_exit(15000), 0) << program.stderr_text();
    }
}

using WindowPrintScreen = WindowTest;

// PrtSc saves the screen as --screenshot writes it, into a new file in the
// current folder named by the parameters, and says so; it is no key press
// (the finish, which any key ends, goes on).
TEST_F(WindowPrintScreen, SavesTheScreenToANewFileAndIsNoKeyPress) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("vorlix-prtsc-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path was = fs::current_path();
    fs::current_path(dir);
    {
        std::ofstream(dir / "vorlix-8-5-0-1.png") << "taken";  // a file there already stays
        Xvfb x;
        ASSERT_TRUE(x.ok());
        // No cells: the finish cycles nothing, so the screen stands still.
        WindowProgram program(x, {"--speed=max", "--screenshot=" + (dir / "end.png").string(), "8", "5", "0"});
        ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
        ASSERT_TRUE(shows(program, 2, 5, FINISHING_LINE));
        program.key("Print");
        program.key("Print");
        for (int i = 0; i < 100 && !fs::exists(dir / "vorlix-8-5-0-3.png"); ++i) std::this_thread::sleep_for(50ms);
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(program.running()) << "PrtSc ended the finish, as a key would";
        program.key("space");
        EXPECT_EQ(program.wait_exit(10000), 0) << program.stderr_text();
        const std::string err = program.stderr_text();
        EXPECT_NE(err.find("vorlix: PrtSc: the screen is in vorlix-8-5-0-2.png\n"), std::string::npos) << err;
        EXPECT_NE(err.find("vorlix: PrtSc: the screen is in vorlix-8-5-0-3.png\n"), std::string::npos) << err;
        std::ifstream kept(dir / "vorlix-8-5-0-1.png");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "taken");
        IndexedImage end, saved;
        ASSERT_TRUE(read_indexed_png((dir / "end.png").c_str(), end));
        for (const char* name : {"vorlix-8-5-0-2.png", "vorlix-8-5-0-3.png"}) {
            ASSERT_TRUE(read_indexed_png((dir / name).c_str(), saved)) << name;
            EXPECT_EQ(saved.pixels, end.pixels) << name;
        }
    }
    fs::current_path(was);
    fs::remove_all(dir);
}
