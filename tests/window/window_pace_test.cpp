// The pace as the window shows it: at a low speed each sweep is spread over
// its slot, so that captures in the middle of a cycle show it part way down;
// unpaced, a key or a close still takes effect at once; and the colour
// cycling pauses (and sleeps) 0.1 s between passes at every speed.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>

#include "testkit/headless_run.h"
#include "testkit/program_texts.h"
#include "testkit/screen_text.h"
#include "testkit/window_test.h"
#include "testkit/xvfb.h"

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

constexpr int SIZE = 100;
constexpr int GRID_X = 350, GRID_Y = 120;  // the grid's cell (0, 0) on the 480-line screen

class WindowPace : public WindowTest {};

bool same_row(const IndexedImage& a, const IndexedImage& b, int y) {
    for (int x = 0; x < SIZE; ++x)
        if (pixel(a, GRID_X + x, GRID_Y + y) != pixel(b, GRID_X + x, GRID_Y + y)) return false;
    return true;
}

// The rows of the grid that show cycle k + 1 above the rows that still show
// cycle k: the number of rows done (one row may be part done), or -1 when the
// picture is no such mix.
int rows_done(const IndexedImage& shown, const IndexedImage& before, const IndexedImage& after) {
    int done = 0;
    while (done < SIZE && same_row(shown, after, done)) ++done;
    int rest = done + 1;  // a row the sweep is in
    if (done < SIZE && same_row(shown, before, done)) rest = done;
    for (int y = rest; y < SIZE; ++y)
        if (!same_row(shown, before, y)) return -1;
    return done;
}

}  // namespace

// At 5 cycles a second a sweep of 100 x 100 cells takes 0.2 s, spread evenly
// over its slot: a capture then mostly finds the new cycle drawn down to some
// row and the old one below it. (Told the wrong number of cells, the pace
// would let each sweep through at once and no capture would find it part way.)
TEST_F(WindowPace, AtLowSpeedsTheSweepRunsDownTheScreenOverItsSlot) {
    constexpr int CYCLES = 12;
    std::vector<IndexedImage> cycle;  // the screen after k cycles, computed without a window
    for (int k = 0; k <= CYCLES; ++k) cycle.push_back(run_headless({"8", std::to_string(k), std::to_string(SIZE)}).screen);
    ASSERT_FALSE(same_row(cycle[1], cycle[2], 0)) << "the rows must tell the cycles apart";

    Xvfb x;
    ASSERT_TRUE(x.ok());
    WindowProgram program(x, {"--speed=5", "8", std::to_string(CYCLES), std::to_string(SIZE)});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    int part_way = 0, whole = 0, captures = 0;
    std::string seen;
    const auto deadline = Steady::now() + 20s;
    while (part_way < 3 && Steady::now() < deadline && program.running()) {
        const IndexedImage shown = program.capture();
        ++captures;
        for (int k = 0; k < CYCLES; ++k) {
            const int done = rows_done(shown, cycle[k], cycle[k + 1]);
            if (done < 0) continue;
            if (done > 5 && done < SIZE - 5) {
                ++part_way;
                seen += " " + std::to_string(done);
            } else {
                ++whole;
            }
            break;
        }
    }
    EXPECT_GE(part_way, 3) << captures << " captures: " << whole << " between two sweeps, part way at rows" << seen;
    program.key("Escape");
    EXPECT_EQ(program.wait_exit(10000), 0) << program.stderr_text();
}

namespace {

// Watches the program's window from a connection of the test's own: the
// moment a key press reaches it, and the moment it goes.
class WindowWatch {
public:
    WindowWatch(const std::string& display, const std::string& window)
        : d_(XOpenDisplay(display.c_str())), w_(static_cast<Window>(std::stoul(window))) {
        if (d_ == nullptr) return;
        XSelectInput(d_, w_, KeyPressMask | StructureNotifyMask);
        XSync(d_, False);
    }
    ~WindowWatch() {
        if (d_ != nullptr) XCloseDisplay(d_);
    }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // Waits for an event of the type on the window, up to the limit: when it came.
    std::optional<Steady::time_point> wait_for(int type, std::chrono::milliseconds limit) {
        const auto deadline = Steady::now() + limit;
        for (;;) {
            while (XPending(d_) > 0) {
                XEvent e;
                XNextEvent(d_, &e);
                if (e.type == type || (type == UnmapNotify && e.type == DestroyNotify)) return Steady::now();
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
            if (left <= 0) return std::nullopt;
            pollfd p{ConnectionNumber(d_), POLLIN, 0};
            poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
        }
    }

private:
    ::Display* d_;
    Window w_;
};

enum class Stop { esc, close };
void PrintTo(Stop s, std::ostream* os) { *os << (s == Stop::esc ? "Esc" : "Close"); }

// How long an unpaced sweep takes to let its window go once a press of Esc
// reaches it, or a close is asked for; -1 when it did not.
long long milliseconds_to_stop(Stop how) {
    Xvfb x;
    if (!x.ok()) return -1;
    WindowProgram program(x, {"--speed=max", "8", "30000", "200"});
    const std::string window = program.wait_for_window();
    if (window.empty() || !shows(program, 25, 1, KEY_LEGEND)) return -1;
    WindowWatch watch(x.display(), window);
    std::optional<Steady::time_point> start;
    if (how == Stop::esc) {
        x.tool({"xdotool", "key", "--delay", "0", "Escape"});
        start = watch.wait_for(KeyPress, 5s);
    } else {
        start = Steady::now();
        program.close_window();
    }
    const auto gone = watch.wait_for(UnmapNotify, 5s);
    program.wait_exit(10000);
    if (!start || !gone) return -1;
    return std::chrono::duration_cast<std::chrono::milliseconds>(*gone - *start).count();
}

class UnpacedStop : public WindowTestWithParam<Stop> {};

}  // namespace

// The sweep looks at the window every few milliseconds however fast it runs.
// The best of three tries, so that a machine busy for a moment does not
// count: a fault that looks only now and then fails all three.
TEST_P(UnpacedStop, TakesEffectWithinFiftyMilliseconds) {
    long long best = -1;
    std::string tries;
    for (int i = 0; i < 3 && (best < 0 || best > 50); ++i) {
        const long long ms = milliseconds_to_stop(GetParam());
        tries += " " + std::to_string(ms);
        if (ms >= 0 && (best < 0 || ms < best)) best = ms;
    }
    ASSERT_GE(best, 0) << "never stopped:" << tries;
    EXPECT_LE(best, 50) << "milliseconds:" << tries;
}

INSTANTIATE_TEST_SUITE_P(Ways, UnpacedStop, testing::Values(Stop::esc, Stop::close),
                         [](const testing::TestParamInfo<Stop>& info) { return info.param == Stop::esc ? "Esc" : "Close"; });

namespace {

// The processor time (user and system) the process has used so far.
double cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

// Unpaced, the colour cycling still pauses 0.1 s between passes and sleeps
// through it: it neither burns a core nor strobes.
TEST_F(WindowPace, UnpacedColourCyclingSleepsThroughItsPauses) {
    Xvfb x;
    ASSERT_TRUE(x.ok());
    WindowProgram program(x, {"--speed=max", "8", "1", "100"});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    ASSERT_TRUE(shows(program, 2, 5, FINISHING_LINE));
    const double before = cpu_seconds(program.pid());
    const auto start = Steady::now();
    std::this_thread::sleep_for(2s);
    const double used = cpu_seconds(program.pid()) - before;
    const std::chrono::duration<double> wall = Steady::now() - start;
    EXPECT_LT(used, 0.5 * wall.count()) << used << " s of processor time in " << wall.count() << " s";
    program.key("space");
    EXPECT_EQ(program.wait_exit(10000), 0) << program.stderr_text();
}
