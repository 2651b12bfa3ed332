// The window on a desktop, with and without a window manager, on screens
// from 640x480 to 3840x2160: its size and place with its frame, full screen
// and back, resized by hand, its minimum size, its icon and the pointer.
// Every picture is checked pixel for pixel from one grab of the X server:
// each window pixel the colour of its screen pixel at the whole-factor
// scale, black around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "display/window/app_icon.h"
#include "machine/palette.h"
#include "output/png/png_file.h"
#include "testkit/headless_run.h"
#include "testkit/program_texts.h"
#include "testkit/screen_text.h"
#include "testkit/window_test.h"
#include "testkit/xvfb.h"

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

const std::vector<std::string> SLOW_RUN = {"--speed=1", "8", "100", "100"};

bool same(const Geometry& a, const Geometry& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string text(const Geometry& g) {
    return std::to_string(g.width) + "x" + std::to_string(g.height) + "@" + std::to_string(g.x) + "," + std::to_string(g.y);
}

// Waits until the window's inside has the geometry (or the limit passes); the last one seen.
Geometry wait_geometry(const WindowProgram& p, const Geometry& want, std::chrono::milliseconds limit = 10s) {
    const auto deadline = Steady::now() + limit;
    Geometry g = p.geometry();
    while (!same(g, want) && Steady::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        g = p.geometry();
    }
    return g;
}

// Waits until the window's inside has the size; the last size seen.
Geometry wait_size(const WindowProgram& p, int width, int height, std::chrono::milliseconds limit = 10s) {
    const auto deadline = Steady::now() + limit;
    Geometry g = p.geometry();
    while ((g.width != width || g.height != height) && Steady::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        g = p.geometry();
    }
    return g;
}

// Grabs the window until its picture reads the title line and shows the
// screen exactly as a whole-factor picture; the fault of the last grab, or "".
std::string wait_exact_picture(const WindowProgram& p, const std::string& title_line, int lines = 480,
                               Fit fit = Fit::integer, std::chrono::milliseconds limit = 10s) {
    const auto deadline = Steady::now() + limit;
    std::string fault = "no grab";
    IndexedImage last;
    do {
        const IndexedImage window = p.capture_window();
        const IndexedImage screen = screen_of(window, lines, fit);
        if (screen.width == 640 && row_text(screen, 1) != title_line)
            fault = "row 1 reads '" + row_text(screen, 1) + "'";
        else
            fault = compare_window(window, screen, fit);
        if (fault.empty()) return fault;
        std::this_thread::sleep_for(50ms);
        last = window;
    } while (Steady::now() < deadline);
    // Kept for a person to look at.
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : name)
        if (ch == '/') ch = '-';
    const std::string kept = testing::TempDir() + "vorlix-" + name + ".png";
    if (write_indexed_png(kept.c_str(), last) == 0) fault += " (the window: " + kept + ")";
    return fault;
}

// --- Opening: the largest whole scale that fits the usable area with its frame.

struct OpeningCase {
    const char* name;
    XvfbScreen screen;
    std::vector<std::string> options;
    int width, height;  // the window's inside
    const char* note;   // on standard error, or ""
};

void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }

const OpeningCase OPENINGS[] = {
    {"Screen800x600", {800, 600, false}, {}, 640, 480, ""},
    {"Screen800x600Managed", {800, 600, true}, {}, 640, 480, ""},
    {"Screen1024x768Scale2", {1024, 768, false}, {"--scale=2"}, 640, 480, "--scale=2 does not fit the desktop; using 1"},
    {"Screen1280x1024", {1280, 1024, false}, {}, 1280, 960, ""},
    // 2x with its frame is two pixels too wide.
    {"Screen1280x1024Managed", {1280, 1024, true}, {}, 640, 480, ""},
    {"Screen1920x1080ManagedScale3", {1920, 1080, true}, {"--scale=3"}, 1280, 960,
     "--scale=3 does not fit the desktop; using 2"},
    // The 350-line screen at 4:3 and at least 640 wide: whole factors of 640 x 480.
    {"Screen1920x1080ManagedEga", {1920, 1080, true}, {"--adapter=ega"}, 1280, 960, ""},
    {"Screen1280x1024Ega", {1280, 1024, false}, {"--adapter=ega"}, 1280, 960, ""},
    {"Screen800x600ManagedEgaScale2", {800, 600, true}, {"--adapter=ega", "--scale=2"}, 640, 480,
     "--scale=2 does not fit the desktop; using 1"},
    {"Screen2560x1440", {2560, 1440, false}, {}, 1920, 1440, ""},
    {"Screen2560x1440Managed", {2560, 1440, true}, {}, 1280, 960, ""},
    {"Screen3840x2160Managed", {3840, 2160, true}, {}, 2560, 1920, ""},
    {"Screen3840x2160Scale16", {3840, 2160, false}, {"--scale=16"}, 2560, 1920,
     "--scale=16 does not fit the desktop; using 4"},
    // Smaller than the 1x window with its frame: the title bar stays on the screen.
    {"Screen640x480Managed", {640, 480, true}, {}, 640, 480, ""},
};

class Opening : public WindowTestWithParam<OpeningCase> {};

TEST_P(Opening, LargestWholeScaleThatFitsWithItsFrameCentredOnTheScreen) {
    const OpeningCase& c = GetParam();
    Xvfb x(c.screen);
    ASSERT_TRUE(x.ok());
    std::vector<std::string> args = c.options;
    args.insert(args.end(), SLOW_RUN.begin(), SLOW_RUN.end());
    WindowProgram program(x, args);
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    const bool ega = !c.options.empty() && c.options[0] == "--adapter=ega";
    EXPECT_EQ(wait_exact_picture(program, title(8, 100, 100), ega ? 350 : 480), "");

    const Geometry inside = program.geometry();
    EXPECT_EQ(inside.width, c.width);
    EXPECT_EQ(inside.height, c.height);
    const Geometry frame = program.frame();
    EXPECT_GE(frame.x, 0) << text(frame);
    EXPECT_GE(frame.y, 0) << "the title bar is off the screen: " << text(frame);
    if (c.screen.window_manager) {
        EXPECT_GT(frame.height, inside.height) << "a frame with a title bar";
    }
    if (frame.width <= c.screen.width && frame.height <= c.screen.height) {
        const int right = c.screen.width - frame.x - frame.width;
        const int bottom = c.screen.height - frame.y - frame.height;
        EXPECT_GE(right, 0) << text(frame);
        EXPECT_GE(bottom, 0) << text(frame);
        EXPECT_LE(std::abs(right - frame.x), 1) << "centred: " << text(frame);
        EXPECT_LE(std::abs(bottom - frame.y), 1) << "centred: " << text(frame);
    }
    const std::string err = program.stderr_text();
    if (*c.note != '\0') {
        EXPECT_NE(err.find(c.note), std::string::npos) << err;
    } else {
        EXPECT_EQ(err, "");
    }

    program.key("Escape");
    EXPECT_EQ(program.wait_exit(10000), 0) << program.stderr_text();
}

INSTANTIATE_TEST_SUITE_P(Screens, Opening, testing::ValuesIn(OPENINGS),
                         [](const testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.name); });

// --- Full screen: Alt+Enter (and not Ctrl+Enter) on and off, with and without
// a window manager, the picture at the whole factor of the real size.

struct FullScreenCase {
    const char* name;
    bool managed;
    bool start_full;
    Fit fit;
};

void PrintTo(const FullScreenCase& c, std::ostream* os) { *os << c.name; }

const FullScreenCase FULL_SCREENS[] = {
    {"NoManager", false, false, Fit::integer},
    {"NoManagerStartedFull", false, true, Fit::integer},
    {"Managed", true, false, Fit::integer},
    {"ManagedStartedFull", true, true, Fit::integer},
    {"NoManagerFitted", false, false, Fit::height},
};

class FullScreen : public WindowTestWithParam<FullScreenCase> {};

TEST_P(FullScreen, AltEnterTogglesItAndThePictureFollowsTheRealSize) {
    const FullScreenCase& c = GetParam();
    Xvfb x({1920, 1080, c.managed});
    ASSERT_TRUE(x.ok());
    std::vector<std::string> args = SLOW_RUN;
    if (c.start_full) args.insert(args.begin(), "--fullscreen");
    if (c.fit == Fit::height) args.insert(args.begin(), "--scaling=fit");
    WindowProgram program(x, args);
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    const std::string line = title(8, 100, 100);
    const Geometry full{0, 0, 1920, 1080};
    // The window as it opens on this screen: 2x, its frame centred.
    const Geometry windowed{320, c.managed ? 67 : 60, 1280, 960};

    if (!c.start_full) {
        EXPECT_TRUE(same(wait_geometry(program, windowed), windowed)) << text(program.geometry());
        EXPECT_EQ(wait_exact_picture(program, line, 480, c.fit), "");
        EXPECT_GT(program.pointer_pixels_over_window(), 0) << "the pointer shows over the window";
        program.key("alt+Return");
    }
    EXPECT_TRUE(same(wait_geometry(program, full), full)) << text(program.geometry());
    EXPECT_EQ(wait_exact_picture(program, line, 480, c.fit), "");
    const Geometry picture = expected_picture(1920, 1080, 480, c.fit);
    EXPECT_EQ(text(picture), c.fit == Fit::integer ? "1280x960@320,60" : "1440x1080@240,0") << "2x, not 2.25x";
    EXPECT_EQ(program.pointer_pixels_over_window(), 0) << "the pointer hides in full screen";

    program.key("ctrl+Return");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(same(program.geometry(), full)) << "Ctrl+Enter is no full-screen key: " << text(program.geometry());

    program.key("alt+Return");
    EXPECT_TRUE(same(wait_geometry(program, windowed), windowed)) << text(program.geometry());
    EXPECT_EQ(wait_exact_picture(program, line, 480, c.fit), "");
    EXPECT_GT(program.pointer_pixels_over_window(), 0) << "the pointer shows again";

    program.key("alt+Return");
    EXPECT_TRUE(same(wait_geometry(program, full), full)) << "and full screen once more: " << text(program.geometry());
    EXPECT_EQ(wait_exact_picture(program, line, 480, c.fit), "");

    program.key("Escape");
    EXPECT_EQ(program.wait_exit(10000), 0) << program.stderr_text();
    EXPECT_EQ(program.stderr_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Managers, FullScreen, testing::ValuesIn(FULL_SCREENS),
                         [](const testing::TestParamInfo<FullScreenCase>& info) { return std::string(info.param.name); });

// --- Resized by hand: the picture follows at once, whatever the program
// waits for, and the window is never smaller than the 1x picture.

struct ResizeCase {
    const char* name;
    bool managed;
    bool frozen;  // a freeze, else the dialogue
    Fit fit;
};

void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

const ResizeCase RESIZES[] = {
    {"FrozenNoManager", false, true, Fit::integer},
    {"FrozenManaged", true, true, Fit::integer},
    {"DialogueNoManager", false, false, Fit::integer},
    {"FrozenFitted", false, true, Fit::height},
};

class Resized : public WindowTestWithParam<ResizeCase> {};

TEST_P(Resized, ThePictureFollowsAtOnceAndTheWindowStaysAtLeastOneX) {
    const ResizeCase& c = GetParam();
    Xvfb x({1280, 1024, c.managed});
    ASSERT_TRUE(x.ok());
    std::vector<std::string> args;
    if (c.fit == Fit::height) args.push_back("--scaling=fit");
    if (c.frozen) args.insert(args.end(), SLOW_RUN.begin(), SLOW_RUN.end());
    WindowProgram program(x, args);
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    std::string line = INTRO_LINES[0];
    if (c.frozen) {
        line = title(8, 100, 100);
        ASSERT_TRUE(shows(program, 20, 45, "2 cycles finished"));
        program.key("F5");
        ASSERT_TRUE(shows(program, 2, 2, FROZEN_NOTICE));
    } else {
        ASSERT_TRUE(shows(program, 5, 1, PROMPT_STATES));
    }

    // Nothing changes on the screen now: only the new size can bring a new frame.
    ASSERT_TRUE(program.resize(1000, 700));
    const Geometry g1000 = wait_size(program, 1000, 700);
    EXPECT_EQ(g1000.width, 1000) << text(g1000);
    EXPECT_EQ(g1000.height, 700) << text(g1000);
    EXPECT_EQ(wait_exact_picture(program, line, 480, c.fit), "") << "the picture of the new size";
    EXPECT_EQ(text(expected_picture(1000, 700, 480, c.fit)), c.fit == Fit::integer ? "640x480@180,110" : "933x700@33,0");

    // Held to the 1x picture: by the manager, or by the program when there is none.
    ASSERT_TRUE(program.resize(300, 200));
    const Geometry g = wait_size(program, 640, 480);
    EXPECT_EQ(g.width, 640) << text(g);
    EXPECT_EQ(g.height, 480) << text(g);
    EXPECT_EQ(wait_exact_picture(program, line, 480, c.fit), "");

    // Too small in one direction only: held there, the other kept.
    ASSERT_TRUE(program.resize(1000, 200));
    const Geometry low = wait_size(program, 1000, 480);
    EXPECT_EQ(low.width, 1000) << text(low);
    EXPECT_EQ(low.height, 480) << text(low);
    ASSERT_TRUE(program.resize(300, 700));
    const Geometry narrow = wait_size(program, 640, 700);
    EXPECT_EQ(narrow.width, 640) << text(narrow);
    EXPECT_EQ(narrow.height, 700) << text(narrow);
    EXPECT_EQ(wait_exact_picture(program, line, 480, c.fit), "");

    EXPECT_TRUE(program.close_window());
    EXPECT_EQ(program.wait_exit(10000), 0) << program.stderr_text();
}

INSTANTIATE_TEST_SUITE_P(States, Resized, testing::ValuesIn(RESIZES),
                         [](const testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

// --- The icon: the program's own spiral, with and without a manager.

class Icon : public WindowTestWithParam<bool> {};

TEST_P(Icon, TheWindowCarriesTheSpiral) {
    Xvfb x({1280, 1024, GetParam()});
    ASSERT_TRUE(x.ok());
    WindowProgram program(x, {});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    const std::vector<unsigned long> icon = program.icon();
    ASSERT_EQ(icon.size(), 2u + APP_ICON_SIZE * APP_ICON_SIZE);
    EXPECT_EQ(icon[0], static_cast<unsigned long>(APP_ICON_SIZE));
    EXPECT_EQ(icon[1], static_cast<unsigned long>(APP_ICON_SIZE));
    int differ = 0;
    for (int i = 0; i < APP_ICON_SIZE * APP_ICON_SIZE; ++i) {
        const std::uint8_t* p = &APP_ICON_RGBA[i * 4];
        const unsigned long argb = static_cast<unsigned long>(p[3]) << 24 | static_cast<unsigned long>(p[0]) << 16 |
                                   static_cast<unsigned long>(p[1]) << 8 | p[2];
        differ += (icon[2 + static_cast<std::size_t>(i)] & 0xFFFFFFFFul) != argb;
    }
    EXPECT_EQ(differ, 0) << "pixels unlike the spiral";
    EXPECT_TRUE(program.close_window());
    EXPECT_EQ(program.wait_exit(10000), 0) << program.stderr_text();
}

INSTANTIATE_TEST_SUITE_P(Managers, Icon, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Managed" : "NoManager"; });

// --- The 350-line screen: every column and line at every scale.

class EveryLine : public WindowTestWithParam<int> {};

// At --scale=1 and 2 the 350-line window is 640 x 480 times the scale: every
// one of the 640 columns and 350 lines has window pixels of its own, each
// showing that screen pixel (a 467-pixel window dropped 173 columns).
TEST_P(EveryLine, The350LineWindowShowsEveryColumnAndLine) {
    const int scale = GetParam();
    // No cells: the finish cycles nothing, and the screen stays as the headless one ends.
    const std::vector<std::string> run = {"--adapter=ega", "--speed=max", "8", "5", "0"};
    const HeadlessRun reference = run_headless(run);
    ASSERT_EQ(reference.screen.height, 350);
    Xvfb x({1920, 1080, false});
    ASSERT_TRUE(x.ok());
    std::vector<std::string> args = {"--scale=" + std::to_string(scale)};
    args.insert(args.end(), run.begin(), run.end());
    WindowProgram program(x, args);
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    const Geometry inside = wait_size(program, 640 * scale, 480 * scale);
    ASSERT_EQ(inside.width, 640 * scale);
    ASSERT_EQ(inside.height, 480 * scale);
    IndexedImage window;
    std::string fault = "no grab";
    for (int i = 0; i < 100 && !fault.empty(); ++i) {
        window = program.capture_window();
        fault = compare_window(window, reference.screen);
        if (!fault.empty()) std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(fault, "") << "the window is not the headless screen, stretched";
    ASSERT_EQ(window.width, 640 * scale);
    // Which screen column and line each window pixel shows, read back from the
    // capture: every one of them is somewhere, in its own colours.
    std::vector<int> columns(640, 0), lines(350, 0);
    for (int u = 0; u < window.width; ++u) ++columns[static_cast<std::size_t>(u * 640 / window.width)];
    for (int v = 0; v < window.height; ++v) ++lines[static_cast<std::size_t>(v * 350 / window.height)];
    for (int c = 0; c < 640; ++c) EXPECT_EQ(columns[static_cast<std::size_t>(c)], scale) << "column " << c;
    for (int l = 0; l < 350; ++l) EXPECT_GE(lines[static_cast<std::size_t>(l)], scale) << "line " << l;
    for (int l = 0; l < 350; ++l) {
        const int v = (l * window.height + 349) / 350;  // the first window row showing line l
        for (int c = 0; c < 640; ++c)
            ASSERT_EQ(pixel(window, c * scale, v), pixel(reference.screen, c, l)) << "column " << c << ", line " << l;
    }
    program.key("space");
    EXPECT_EQ(program.wait_exit(10000), 0) << program.stderr_text();
}

INSTANTIATE_TEST_SUITE_P(Scales, EveryLine, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) { return "Scale" + std::to_string(info.param); });

// --- Sharp scaling on a screen no whole factor suits: 1366 x 768 full screen,
// the picture 1024 x 768 (1.6x the 480-line screen, 2.19x the 350-line one
// upright). Every window pixel wholly inside one screen pixel is its exact
// colour, one an edge crosses lies between the screen pixels it overlaps,
// black around the picture, and every column and line has a window column
// and row of its own exact colours.

class SharpScaling : public WindowTestWithParam<int> {};

// The screen pixels [first, last] window pixel u of `length` overlaps, of `count`.
std::pair<int, int> overlapped(int u, int count, int length) {
    const long long a = static_cast<long long>(u) * count;
    return {static_cast<int>(a / length), static_cast<int>((a + count - 1) / length)};
}

TEST_P(SharpScaling, EveryColumnAndLineShowsOnAScreenNoWholeFactorSuits) {
    const int lines = GetParam();
    const std::vector<std::string> run = {lines == 350 ? "--adapter=ega" : "--adapter=vga", "--speed=max", "8", "5", "0"};
    const HeadlessRun reference = run_headless(run);
    ASSERT_EQ(reference.screen.height, lines);
    Xvfb x({1366, 768, false});
    ASSERT_TRUE(x.ok());
    std::vector<std::string> args = {"--fullscreen", "--scaling=sharp"};
    args.insert(args.end(), run.begin(), run.end());
    WindowProgram program(x, args);
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    ASSERT_EQ(text(wait_size(program, 1366, 768)), "1366x768@0,0");
    const int px = 171, pw = 1024, ph = 768;  // the largest 4:3 picture, centred
    const auto colour = [&](int c, int l) {
        const Rgb& rgb = (reference.screen.palette.empty() ? PALETTE[pixel(reference.screen, c, l)]
                                                             : reference.screen.palette[pixel(reference.screen, c, l)]);
        return static_cast<std::uint32_t>(rgb.r) << 16 | static_cast<std::uint32_t>(rgb.g) << 8 | rgb.b;
    };
    const auto check = [&](const WindowProgram::RgbImage& window) -> std::string {
        if (window.width != 1366 || window.height != 768) return "no grab";
        for (int v = 0; v < ph; ++v) {
            const auto [l0, l1] = overlapped(v, lines, ph);
            for (int u = -px; u < 1366 - px; ++u) {
                const std::uint32_t got = window.at(px + u, v);
                const std::string at = "(" + std::to_string(px + u) + ", " + std::to_string(v) + ")";
                if (u < 0 || u >= pw) {
                    if (got != 0) return "not black around the picture at " + at;
                    continue;
                }
                const auto [c0, c1] = overlapped(u, 640, pw);
                if (c0 == c1 && l0 == l1 && got != colour(c0, l0)) return "not the screen pixel's colour at " + at;
                for (const int shift : {16, 8, 0}) {
                    const auto ch = [&](std::uint32_t c) { return (c >> shift) & 0xFF; };
                    const std::uint32_t lo = std::min({ch(colour(c0, l0)), ch(colour(c1, l0)), ch(colour(c0, l1)), ch(colour(c1, l1))});
                    const std::uint32_t hi = std::max({ch(colour(c0, l0)), ch(colour(c1, l0)), ch(colour(c0, l1)), ch(colour(c1, l1))});
                    if (ch(got) < lo || ch(got) > hi) return "a colour outside its neighbours' at " + at;
                }
            }
        }
        return "";
    };
    WindowProgram::RgbImage window;
    std::string fault = "no grab";
    for (int i = 0; i < 100 && !fault.empty(); ++i) {
        window = program.capture_window_rgb();
        fault = check(window);
        if (!fault.empty()) std::this_thread::sleep_for(50ms);
    }
    ASSERT_EQ(fault, "");
    // Each column: a window column that, on every window row wholly inside
    // a line, is that line's pixel of the column; each line so too.
    int blended = 0;
    for (int c = 0; c < 640; ++c) {
        bool found = false;
        for (int u = (c * pw) / 640; u <= ((c + 1) * pw - 1) / 640 && !found; ++u) {
            bool exact = true;
            for (int v = 0; v < ph && exact; ++v) {
                const auto [l0, l1] = overlapped(v, lines, ph);
                if (l0 == l1) exact = window.at(px + u, v) == colour(c, l0);
            }
            found = exact;
        }
        EXPECT_TRUE(found) << "column " << c;
    }
    for (int l = 0; l < lines; ++l) {
        bool found = false;
        for (int v = (l * ph) / lines; v <= ((l + 1) * ph - 1) / lines && !found; ++v) {
            bool exact = true;
            for (int u = 0; u < pw && exact; ++u) {
                const auto [c0, c1] = overlapped(u, 640, pw);
                if (c0 == c1) exact = window.at(px + u, v) == colour(c0, l);
            }
            found = exact;
        }
        EXPECT_TRUE(found) << "line " << l;
    }
    // And the edges are blended, not nearest: some pixel holds no palette colour.
    for (const std::uint32_t p : window.pixels) {
        bool in_palette = false;
        for (const Rgb& rgb : PALETTE)
            in_palette = in_palette || p == (static_cast<std::uint32_t>(rgb.r) << 16 | static_cast<std::uint32_t>(rgb.g) << 8 | rgb.b);
        blended += !in_palette;
    }
    EXPECT_GT(blended, 0) << "no blended pixel";
    program.key("space");
    EXPECT_EQ(program.wait_exit(10000), 0) << program.stderr_text();
}

INSTANTIATE_TEST_SUITE_P(Lines, SharpScaling, testing::Values(480, 350),
                         [](const testing::TestParamInfo<int>& info) { return "Lines" + std::to_string(info.param); });

}  // namespace
