// Explore mode in a real window: keys and the mouse sent with xdotool, each
// effect read off a capture of the X server: the overlay line, and every
// pixel of the board against the board itself.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "explore/board.h"
#include "explore_mode/explorer.h"
#include "explore_mode/pace_ladder.h"
#include "explore_mode/view.h"
#include "output/png/png_file.h"
#include "testkit/gif_reader.h"
#include "testkit/screen_text.h"
#include "testkit/window_test.h"
#include "testkit/subprocess.h"
#include "testkit/xvfb.h"

namespace {

using namespace std::chrono_literals;

const char* const EXPLORE_TITLE = "^Vorlix explore";

// A line of text at a place of the window: its strip copied, 640 pixels at a
// time, onto a blank 480-line screen and read there.
std::string text_strip(const IndexedImage& window, int left, int top) {
    if (left < 0 || top < 0 || top + 16 > window.height) return "";
    std::string text;
    for (int from = left; from < window.width; from += 640) {
        IndexedImage screen;
        screen.width = 640;
        screen.height = 480;
        screen.pixels.assign(640 * 480, 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 640 && from + x < window.width; ++x)
                screen.pixels[y * 640 + x] = pixel(window, from + x, top + y);
        text += text_at(screen, 1, 1, 80);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The overlay line at the bottom left.
std::string status_of(const IndexedImage& window) { return text_strip(window, 4, window.height - 16 - 4); }

// The first line of the key overlay, in its box in the middle.
std::string help_of(const IndexedImage& window) {
    std::size_t longest = 0;
    for (int i = 0; i < EXPLORE_KEY_HELP_LINES; ++i) longest = std::max(longest, std::string(EXPLORE_KEY_HELP[i]).size());
    const int w = static_cast<int>(longest + 2) * 8, h = (EXPLORE_KEY_HELP_LINES + 2) * 16;
    return text_strip(window, std::max(0, (window.width - w) / 2) + 8, std::max(0, (window.height - h) / 2) + 16);
}

// The generation the overlay line says; -1 when it says none.
long long generation_of(const IndexedImage& window) {
    const std::string line = status_of(window);
    if (line.rfind("generation ", 0) != 0) return -1;
    return std::atoll(line.c_str() + 11);
}

std::vector<std::uint8_t> states_at(const explore::BoardParams& params, long long generation) {
    explore::Board board(params, 1);
    board.step(static_cast<std::uint64_t>(generation));
    std::vector<std::uint8_t> out(static_cast<std::size_t>(params.width) * params.height);
    board.read_states(out.data());
    return out;
}

// The first pixel above the overlay line that is not the view of the board at
// that generation, or "".
std::string differs(const IndexedImage& window, const View& view, const explore::BoardParams& params, long long generation) {
    if (window.width != view.width() || window.height != view.height())
        return "the window is " + std::to_string(window.width) + "x" + std::to_string(window.height);
    std::uint8_t colours[256];
    for (int s = 0; s < 256; ++s) colours[s] = state_colour(s);
    std::vector<std::uint8_t> want(static_cast<std::size_t>(view.width()) * view.height());
    render_view(view, states_at(params, generation).data(), colours, want.data(), view.width());
    for (int v = 0; v < view.height() - 24; ++v)
        for (int u = 0; u < view.width(); ++u)
            if (pixel(window, u, v) != want[static_cast<std::size_t>(v) * view.width() + u])
                return "pixel (" + std::to_string(u) + "," + std::to_string(v) + ") is colour " +
                       std::to_string(pixel(window, u, v)) + ", not " +
                       std::to_string(want[static_cast<std::size_t>(v) * view.width() + u]) + " at generation " +
                       std::to_string(generation) + ", zoom " + zoom_text(view.zoom());
    return "";
}

// The window's inside pixel for pixel, captured until ok holds or the limit passes; the last capture.
IndexedImage window_until(WindowProgram& program, const std::function<bool(const IndexedImage&)>& ok,
                          std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    IndexedImage last;
    while (true) {
        last = program.capture_window();
        if (ok(last) || std::chrono::steady_clock::now() >= deadline) return last;
        std::this_thread::sleep_for(50ms);
    }
}

class ExploreWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(x_.ok());
    }

    IndexedImage wait_status(WindowProgram& program, const std::function<bool(const std::string&)>& ok) {
        return window_until(program, [&](const IndexedImage& i) { return ok(status_of(i)); });
    }

    void mouse(const std::vector<std::string>& what) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), what.begin(), what.end());
        x_.tool(argv);
        std::this_thread::sleep_for(100ms);
    }

    Xvfb x_;
};

bool has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

}  // namespace

TEST_F(ExploreWindow, PauseStepStepBackZoomAndPanShowTheExactBoard) {
    const explore::BoardParams params{160, 100, 16, 0};
    WindowProgram program(x_, {"--explore", "--board=160x100", "--threads=2"});
    ASSERT_FALSE(program.wait_for_window(10000, EXPLORE_TITLE).empty()) << program.stderr_text();
    // The board fits the screen at the largest whole factor: 8 pixels a cell.
    View view(160, 100, 1280, 800);
    view.fit();
    ASSERT_EQ(view.zoom(), (Zoom{8, 1}));

    // It runs by itself.
    IndexedImage s = window_until(program, [](const IndexedImage& i) { return generation_of(i) >= 20; });
    ASSERT_GE(generation_of(s), 20) << status_of(s);

    // Space pauses: the board stands, and it is the board of the generation shown.
    program.key("space");
    s = wait_status(program, [](const std::string& l) { return has(l, "paused"); });
    const long long g = generation_of(s);
    ASSERT_GT(g, 0) << status_of(s);
    std::this_thread::sleep_for(400ms);
    s = program.capture_window();
    EXPECT_EQ(generation_of(s), g) << "paused, nothing moves";
    EXPECT_EQ(differs(s, view, params, g), "");

    // Right and '.' step one on; Left steps back, past where the run had come.
    program.key("Right");
    s = window_until(program, [&](const IndexedImage& i) { return generation_of(i) == g + 1; });
    EXPECT_EQ(differs(s, view, params, g + 1), "");
    program.key("period");
    s = window_until(program, [&](const IndexedImage& i) { return generation_of(i) == g + 2; });
    EXPECT_EQ(differs(s, view, params, g + 2), "");
    for (int i = 0; i < 5; ++i) program.key("Left");
    s = window_until(program, [&](const IndexedImage& i) { return generation_of(i) == g - 3; });
    ASSERT_EQ(generation_of(s), g - 3) << status_of(s);
    EXPECT_EQ(differs(s, view, params, g - 3), "") << "a step back is the board of running forward to it";

    // z zooms in at the pointer, the wheel too, and x out.
    mouse({"mousemove", "--window", program.window(), "333", "222"});
    program.key("z");
    view.zoom_at(333, 222, 1);
    s = wait_status(program, [&](const std::string& l) { return has(l, zoom_text(view.zoom()) + " "); });
    EXPECT_EQ(differs(s, view, params, g - 3), "");
    mouse({"mousemove", "--window", program.window(), "900", "500"});
    mouse({"click", "4"});  // the wheel away from the user
    view.zoom_at(900, 500, 1);
    s = wait_status(program, [&](const std::string& l) { return has(l, zoom_text(view.zoom()) + " "); });
    EXPECT_EQ(view.zoom(), (Zoom{16, 1}));
    EXPECT_EQ(differs(s, view, params, g - 3), "");

    // Dragging pans, and the torus wraps.
    mouse({"mousemove", "--window", program.window(), "700", "400"});
    mouse({"mousedown", "1"});
    mouse({"mousemove", "--window", program.window(), "1100", "150"});
    mouse({"mouseup", "1"});
    view.pan(400, -250);
    s = window_until(program, [&](const IndexedImage& i) { return differs(i, view, params, g - 3).empty(); }, 10s);
    EXPECT_EQ(differs(s, view, params, g - 3), "");

    // Out past the whole board: a small board goes no further out than one pixel a cell.
    for (int i = 0; i < 12; ++i) program.key("x");
    for (int i = 0; i < 12; ++i) view.zoom_at(1100, 150, -1);
    EXPECT_EQ(view.zoom(), (Zoom{1, 1}));
    s = wait_status(program, [&](const std::string& l) { return has(l, " x1 "); });
    EXPECT_EQ(differs(s, view, params, g - 3), "");

    // F1: the keys; Esc quits.
    program.key("F1");
    s = window_until(program, [](const IndexedImage& i) { return has(help_of(i), "run / pause"); });
    EXPECT_EQ(help_of(s).rfind(EXPLORE_KEY_HELP[0], 0), 0u) << help_of(s);
    program.key("Escape");
    EXPECT_EQ(program.wait_exit(10000), 0) << program.stderr_text();
}

TEST_F(ExploreWindow, FasterSlowerNewSeedAndTheStartAgain) {
    WindowProgram program(x_, {"--explore", "--board=200x120", "--states=8", "--seed=4", "--speed=2"});
    ASSERT_FALSE(program.wait_for_window(10000, EXPLORE_TITLE).empty()) << program.stderr_text();
    // --speed starts at the pace nearest below it: two generations a second.
    IndexedImage s = wait_status(program, [](const std::string& l) { return has(l, "2 a second"); });
    ASSERT_TRUE(has(status_of(s), "2 a second")) << status_of(s);
    ASSERT_TRUE(has(status_of(s), "seed 4")) << status_of(s);
    long long a = generation_of(s);
    std::this_thread::sleep_for(2000ms);
    long long b = generation_of(program.capture_window());
    EXPECT_GE(b - a, 2) << "about two a second";
    EXPECT_LE(b - a, 7);

    // Faster: up the rates a second, then generations a frame.
    for (int i = 0; i < 6; ++i) program.key("plus");
    s = wait_status(program, [](const std::string& l) { return has(l, "2 a frame"); });
    ASSERT_TRUE(has(status_of(s), "2 a frame")) << status_of(s);
    a = generation_of(s);
    std::this_thread::sleep_for(1000ms);
    b = generation_of(program.capture_window());
    // Frames drop on a loaded machine (the sanitizer build under a full
    // test run): only clearly more than the rates a second.
    EXPECT_GE(b - a, 12) << "two a frame";
    // Slower, to the bottom: one a second.
    for (int i = 0; i < 20; ++i) program.key("minus");
    s = wait_status(program, [](const std::string& l) { return has(l, "1 a second"); });
    ASSERT_TRUE(has(status_of(s), "1 a second")) << status_of(s);
    a = generation_of(s);
    std::this_thread::sleep_for(1500ms);
    b = generation_of(program.capture_window());
    EXPECT_LE(b - a, 3);

    // n: a new seed from generation 0; r: the start again.
    program.key("space");
    program.key("n");
    const explore::BoardParams next{200, 120, 8, 5};
    View view(200, 120, 1280, 1024);
    view.fit();
    view.resize(200 * view.zoom().in, 120 * view.zoom().in);
    s = wait_status(program, [](const std::string& l) { return has(l, "seed 5") && has(l, "paused"); });
    ASSERT_TRUE(has(status_of(s), "seed 5")) << status_of(s);
    EXPECT_EQ(generation_of(s), 0);
    EXPECT_EQ(differs(s, view, next, 0), "");
    for (int i = 0; i < 3; ++i) program.key("Right");
    s = window_until(program, [](const IndexedImage& i) { return generation_of(i) == 3; });
    EXPECT_EQ(differs(s, view, next, 3), "");
    program.key("r");
    s = window_until(program, [](const IndexedImage& i) { return generation_of(i) == 0; });
    EXPECT_EQ(differs(s, view, next, 0), "");
    ASSERT_TRUE(program.close_window());
    EXPECT_EQ(program.wait_exit(10000), 0) << program.stderr_text();

    // --speed=max starts at the fastest pace.
    WindowProgram fastest(x_, {"--explore", "--board=64x64", "--speed=max"});
    ASSERT_FALSE(fastest.wait_for_window(10000, EXPLORE_TITLE).empty()) << fastest.stderr_text();
    const std::string top = pace_text(pace_ladder(60).back());
    s = window_until(fastest, [&](const IndexedImage& i) { return has(status_of(i), top); });
    EXPECT_TRUE(has(status_of(s), top)) << status_of(s);
}

TEST_F(ExploreWindow, AStopSignalEndsItAsClosingTheWindowDoesWithTheBoardWritten) {
    const std::string shot = (std::filesystem::temp_directory_path() /
                              ("vorlix-explore-signal-" + std::to_string(getpid()) + ".png"))
                                 .string();
    WindowProgram program(x_, {"--explore", "--board=90x70", "--states=5", "--screenshot=" + shot});
    ASSERT_FALSE(program.wait_for_window(10000, EXPLORE_TITLE).empty()) << program.stderr_text();
    program.key("space");
    const IndexedImage s = window_until(program, [](const IndexedImage& i) { return has(status_of(i), "paused"); });
    const long long g = generation_of(s);
    ASSERT_GE(g, 0) << status_of(s);
    kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.wait_exit(10000), 0) << program.stderr_text();
    IndexedImage board;
    ASSERT_TRUE(read_indexed_png(shot.c_str(), board));
    std::vector<std::uint8_t> want = states_at(explore::BoardParams{90, 70, 5, 0}, g);
    for (std::uint8_t& c : want) c = state_colour(c);
    EXPECT_EQ(board.pixels, want) << "the board alone, as it stood";
    std::filesystem::remove(shot);
}

TEST_F(ExploreWindow, SavesTheViewAsAPngAndRecordsAGif) {
    // The program saves into its current folder: a fresh one of the test's own.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vorlix-explore-saves-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    WindowProgram program(x_, {"--explore", "--board=120x80", "--states=7", "--seed=2"});
    std::filesystem::current_path(here);
    ASSERT_FALSE(program.wait_for_window(10000, EXPLORE_TITLE).empty()) << program.stderr_text();
    const explore::BoardParams params{120, 80, 7, 2};
    View view(120, 80, 1280, 1024);
    view.fit();
    view.resize(120 * view.zoom().in, 80 * view.zoom().in);

    program.key("space");
    IndexedImage s = window_until(program, [](const IndexedImage& i) { return has(status_of(i), "paused"); });
    const long long g = generation_of(s);
    ASSERT_GE(g, 0);
    // s: the view without its overlays, named by the board, the seed and the generation.
    program.key("s");
    const std::string name = "vorlix-explore-120x80-s2-g" + std::to_string(g) + ".png";
    s = window_until(program, [&](const IndexedImage& i) { return has(status_of(i), "saved " + name); });
    EXPECT_TRUE(has(status_of(s), "saved " + name)) << status_of(s);
    IndexedImage saved;
    ASSERT_TRUE(read_indexed_png((folder / name).c_str(), saved)) << name;
    IndexedImage want;
    want.width = view.width();
    want.height = view.height();
    want.pixels.resize(static_cast<std::size_t>(want.width) * want.height);
    std::uint8_t colours[256];
    for (int c = 0; c < 256; ++c) colours[c] = state_colour(c);
    render_view(view, states_at(params, g).data(), colours, want.pixels.data(), want.width);
    EXPECT_EQ(saved.width, want.width);
    EXPECT_TRUE(saved.pixels == want.pixels) << "the saved view is the board at generation " << g;
    // A second save of the same generation takes a new name.
    program.key("s");
    const std::string second = "vorlix-explore-120x80-s2-g" + std::to_string(g) + "-2.png";
    window_until(program, [&](const IndexedImage& i) { return has(status_of(i), "saved " + second); });
    EXPECT_TRUE(std::filesystem::exists(folder / second));

    // g starts a GIF, three steps go into it, g stops it.
    program.key("g");
    const std::string gif = "vorlix-explore-120x80-s2-g" + std::to_string(g) + ".gif";
    window_until(program, [&](const IndexedImage& i) { return has(status_of(i), "GIF"); });
    for (int i = 0; i < 3; ++i) {
        program.key("Right");
        window_until(program, [&](const IndexedImage& i2) { return generation_of(i2) == g + 1 + i; });
        std::this_thread::sleep_for(100ms);
    }
    program.key("g");
    window_until(program, [&](const IndexedImage& i) { return has(status_of(i), "saved " + gif); });
    const GifRead read = read_gif((folder / gif).string());
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_GE(read.frames.size(), 4u) << "the generations it stood at";
    // Each frame is the view of a generation from g to g + 3, in order.
    long long at = g;
    for (const GifFrameRead& frame : read.frames) {
        bool found = false;
        for (; at <= g + 3 && !found; ++at) {
            render_view(view, states_at(params, at).data(), colours, want.pixels.data(), want.width);
            found = frame.picture.pixels == want.pixels;
        }
        ASSERT_TRUE(found) << "a frame that is no generation's view from " << g << " to " << g + 3;
        --at;
    }
    EXPECT_EQ(at, g + 3) << "the last frame is the last step";
    program.key("Escape");
    EXPECT_EQ(program.wait_exit(10000), 0) << program.stderr_text();
    std::filesystem::remove_all(folder);
}

TEST_F(ExploreWindow, TheOverlayLineAndTheTitleSayWhenTheBoardSettles) {
    // The batch run's report of the same boards says the outcome.
    const auto outcome_of = [](int seed) {
        const ProcessResult r = run_vorlix({"--explore", "--video=headless", "--board=100x80", "--seed=" + std::to_string(seed),
                                            "--generations=0", "--report=json"});
        const auto number = [&](const std::string& key) {
            const auto at = r.out.find("\"" + key + "\":");
            return at == std::string::npos ? -1LL : std::atoll(r.out.c_str() + at + key.size() + 3);
        };
        const long long g = number("settle_generation"), p = number("period");
        return p == 1 ? "frozen at generation " + std::to_string(g)
                      : "settled at generation " + std::to_string(g) + ", period " + std::to_string(p);
    };
    WindowProgram program(x_, {"--explore", "--board=100x80"});
    ASSERT_FALSE(program.wait_for_window(10000, EXPLORE_TITLE).empty()) << program.stderr_text();
    const std::string first = outcome_of(0);
    IndexedImage s = window_until(program, [&](const IndexedImage& i) { return has(status_of(i), first); });
    EXPECT_TRUE(has(status_of(s), first)) << status_of(s) << " against " << first;
    EXPECT_TRUE(has(x_.tool({"xdotool", "getwindowname", program.window()}), first));
    // A new seed: another course, its own outcome.
    program.key("n");
    const std::string second = outcome_of(1);
    s = window_until(program, [&](const IndexedImage& i) { return has(status_of(i), "seed 1") && has(status_of(i), second); });
    EXPECT_TRUE(has(status_of(s), second)) << status_of(s) << " against " << second;
    EXPECT_TRUE(has(x_.tool({"xdotool", "getwindowname", program.window()}), second));
    program.key("Escape");
    EXPECT_EQ(program.wait_exit(10000), 0) << program.stderr_text();
}
