// The console dialogue typed into a real window: prompts, echo, Backspace,
// an empty line, Ctrl+D for the end of input, then the title line; typed in
// other keyboard layouts and on the number pad; and the blinking cursor.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <signal.h>
#include <unistd.h>

#include "output/png/png_file.h"
#include "testkit/program_texts.h"
#include "testkit/screen_text.h"
#include "testkit/window_test.h"
#include "testkit/xvfb.h"


namespace {

using namespace std::chrono_literals;

// The screen without the window's blinking cursor, once the row reads the text.
IndexedImage capture_row(WindowProgram& p, int row, const std::string& text) {
    return without_cursor(capture_until(p, [&](const IndexedImage& s) { return row_text(without_cursor(s), row) == text; }));
}

}  // namespace

using WindowDialogue = WindowTest;

TEST_F(WindowDialogue, TypedAnswersWithCorrectionsSetTheParameters) {
    Xvfb x;
    ASSERT_TRUE(x.ok());
    WindowProgram program(x, {"--speed=2"});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();

    IndexedImage s = without_cursor(capture_until(program, [](const IndexedImage& i) {
        return text_at(i, 5, 1, static_cast<int>(PROMPT_STATES.size())) == PROMPT_STATES;
    }));
    ASSERT_EQ(text_at(s, 5, 1, static_cast<int>(PROMPT_STATES.size())), PROMPT_STATES);
    EXPECT_EQ(row_text(s, 1), "Vorlix is a cyclic automaton, from Brannock, Lumenal, Aug 1989");
    EXPECT_EQ(row_text(s, 4), "on the command line; eg, vorlix 8 100 100");

    // Typed characters are echoed on the prompt's line; Backspace takes the last one back.
    program.type("129");
    s = capture_row(program, 5, PROMPT_STATES + "129");
    ASSERT_EQ(row_text(s, 5), PROMPT_STATES + "129");
    program.key("BackSpace");
    s = capture_row(program, 5, PROMPT_STATES + "12");
    ASSERT_EQ(row_text(s, 5), PROMPT_STATES + "12") << "the 9 is erased";
    program.key("Return");
    s = capture_until(program, [](const IndexedImage& i) {
        return text_at(i, 6, 1, static_cast<int>(PROMPT_CYCLES.size())) == PROMPT_CYCLES;
    });
    ASSERT_EQ(text_at(s, 6, 1, static_cast<int>(PROMPT_CYCLES.size())), PROMPT_CYCLES);

    // Enter on an empty line answers nothing: the answer then comes on the next row.
    program.key("Return");
    program.type("3");
    s = capture_row(program, 7, "3");
    ASSERT_EQ(row_text(s, 7), "3");
    EXPECT_EQ(row_text(s, 6), PROMPT_CYCLES.substr(0, PROMPT_CYCLES.size() - 1));
    program.key("Return");
    s = capture_row(program, 8, PROMPT_SIZE_1);
    ASSERT_EQ(row_text(s, 8), PROMPT_SIZE_1);
    EXPECT_EQ(text_at(s, 9, 1, static_cast<int>(PROMPT_SIZE_2.size())), PROMPT_SIZE_2);

    program.type("40");
    program.key("Return");
    s = capture_row(program, 1, title(12, 3, 40));
    ASSERT_EQ(row_text(s, 1), title(12, 3, 40));
    for (int row = 3; row <= 7; ++row) EXPECT_EQ(row_text(s, row), "") << "the dialogue is cleared, row " << row;
    int lit = 0;
    for (int y = 120; y < 160; ++y)
        for (int x = 350; x < 390; ++x) lit += pixel(s, x, y) != 0;
    EXPECT_GT(lit, 1200) << "the 40 x 40 pattern is drawn";

    program.key("Escape");
    EXPECT_EQ(program.wait_exit(20000), 0) << program.stderr_text();
}

TEST_F(WindowDialogue, CtrlDAtTheStartOfALineEndsTheInput) {
    Xvfb x;
    ASSERT_TRUE(x.ok());
    WindowProgram program(x, {});
    const std::string window = program.wait_for_window();
    ASSERT_FALSE(window.empty()) << program.stderr_text();

    IndexedImage s = capture_until(program, [](const IndexedImage& i) {
        return text_at(i, 5, 1, static_cast<int>(PROMPT_STATES.size())) == PROMPT_STATES;
    });
    ASSERT_EQ(text_at(s, 5, 1, static_cast<int>(PROMPT_STATES.size())), PROMPT_STATES);
    program.type("9");
    program.key("Return");
    s = capture_until(program, [](const IndexedImage& i) {
        return text_at(i, 6, 1, static_cast<int>(PROMPT_CYCLES.size())) == PROMPT_CYCLES;
    });
    ASSERT_EQ(text_at(s, 6, 1, static_cast<int>(PROMPT_CYCLES.size())), PROMPT_CYCLES);

    // The rest of the parameters stay 0; the third prompt is still written, then cleared.
    program.key("ctrl+d");
    s = capture_row(program, 1, title(9, 0, 0));
    ASSERT_EQ(row_text(s, 1), title(9, 0, 0));
    for (int row = 3; row <= 9; ++row) EXPECT_EQ(row_text(s, row), "") << "row " << row;

    // Closing the window ends the program at once, with status 0.
    ASSERT_TRUE(program.close_window());
    EXPECT_EQ(program.wait_exit(20000), 0) << program.stderr_text();
}

namespace {

// xdotool's own key names for the pad (its keys as they are with Num Lock
// off; the server's lock decides what they type). xdotool presses Num Lock
// itself to reach a digit's name, so digits are never named.
const char* const PAD[10] = {"KP_Insert", "KP_End", "KP_Down", "KP_Next", "KP_Left",
                             "KP_Begin",  "KP_Right", "KP_Home", "KP_Up", "KP_Prior"};

struct LayoutCase {
    const char* layout;
    const char* letters;  // typed, then taken back (with descenders, which reach into the cursor's lines)
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.layout; }

class LayoutDialogue : public WindowTestWithParam<LayoutCase> {};

}  // namespace

// Characters are what the desktop's layout types (French digits need Shift,
// German Y and Z trade places), and the number pad types digits with Num Lock
// on and nothing (its cursor keys) with it off.
TEST_P(LayoutDialogue, TypedInTheLayoutAndOnTheNumberPad) {
    const LayoutCase& c = GetParam();
    Xvfb x;
    ASSERT_TRUE(x.ok());
    x.tool({"setxkbmap", "-layout", c.layout});
    WindowProgram program(x, {"--speed=2"});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    ASSERT_TRUE(shows(program, 5, 1, PROMPT_STATES));
    const auto pad = [&](int digit) { x.tool({"xdotool", "key", PAD[digit]}); };

    program.type(c.letters);
    IndexedImage s = capture_row(program, 5, PROMPT_STATES + c.letters);
    ASSERT_EQ(row_text(s, 5), PROMPT_STATES + c.letters);
    program.key("BackSpace");
    program.key("BackSpace");
    pad(8);  // Num Lock is off: the Up key, which types nothing
    program.type("1");
    x.tool({"xdotool", "key", "Num_Lock"});
    pad(2);
    s = capture_row(program, 5, PROMPT_STATES + "12");
    ASSERT_EQ(row_text(s, 5), PROMPT_STATES + "12");
    x.tool({"xdotool", "key", "KP_Enter"});
    ASSERT_TRUE(shows(program, 6, 1, PROMPT_CYCLES));

    program.type("3 4");
    pad(0);
    s = capture_row(program, 6, PROMPT_CYCLES + "3 40");
    ASSERT_EQ(row_text(s, 6), PROMPT_CYCLES + "3 40");
    program.key("Return");
    s = capture_row(program, 1, title(12, 3, 40));
    ASSERT_EQ(row_text(s, 1), title(12, 3, 40));

    program.key("Escape");
    EXPECT_EQ(program.wait_exit(20000), 0) << program.stderr_text();
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutDialogue,
                         testing::Values(LayoutCase{"us", "gq"}, LayoutCase{"fr", "qa"}, LayoutCase{"de", "yz"}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.layout); });

// The three answers typed in one go, each Enter followed at once by the next
// answer's keys: what was typed after an Enter belongs to the next prompt and
// is never lost.
using TypedAhead = WindowTest;

TEST_F(TypedAhead, AnswersTypedAfterAnEnterGoToTheNextPrompt) {
    Xvfb x;
    ASSERT_TRUE(x.ok());
    WindowProgram program(x, {"--speed=2"});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    ASSERT_TRUE(shows(program, 5, 1, PROMPT_STATES));
    x.tool({"xdotool", "key", "--delay", "0", "9", "Return", "4", "Return", "3", "0", "Return"});
    const IndexedImage s = capture_row(program, 1, title(9, 4, 30));
    EXPECT_EQ(row_text(s, 1), title(9, 4, 30)) << row_text(s, 5) << "|" << row_text(s, 6) << "|" << row_text(s, 7) << "|" << row_text(s, 8);
    program.key("Escape");
    EXPECT_EQ(program.wait_exit(20000), 0) << program.stderr_text();
}

// The same keys all waiting at once: typed while the program was stopped,
// so that one look at the events finds the Enter and everything after it.
TEST_F(TypedAhead, AnswersWaitingBehindAnEnterAllAtOnceGoToTheNextPrompts) {
    Xvfb x;
    ASSERT_TRUE(x.ok());
    WindowProgram program(x, {"--speed=2"});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    ASSERT_TRUE(shows(program, 5, 1, PROMPT_STATES));
    ASSERT_EQ(kill(program.pid(), SIGSTOP), 0);
    x.tool({"xdotool", "key", "--delay", "0", "9", "Return", "4", "Return", "3", "0", "Return"});
    std::this_thread::sleep_for(300ms);  // the server has handed the events on (later only makes the case weaker)
    ASSERT_EQ(kill(program.pid(), SIGCONT), 0);
    const IndexedImage s = capture_row(program, 1, title(9, 4, 30));
    EXPECT_EQ(row_text(s, 1), title(9, 4, 30)) << row_text(s, 5) << "|" << row_text(s, 6) << "|" << row_text(s, 7) << "|" << row_text(s, 8);
    program.key("Escape");
    EXPECT_EQ(program.wait_exit(20000), 0) << program.stderr_text();
}

// While a console line is read, an underscore blinks at the text cursor,
// drawn over the window's picture only: the screen (and so a screenshot)
// never holds it. In both modes: the 350-line cells are 14 lines high.
class Cursor : public WindowTestWithParam<const char*> {};

TEST_P(Cursor, BlinksAtTheTextCursorAndIsNeverPartOfTheScreen) {
    const std::string adapter = GetParam();
    const int lines = adapter == "ega" ? 350 : 480;
    Xvfb x;
    ASSERT_TRUE(x.ok());
    const std::string shot = testing::TempDir() + "vorlix-cursor-" + adapter + "-" + std::to_string(getpid()) + ".png";
    WindowProgram program(x, {"--adapter=" + adapter, "--screenshot=" + shot});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    const int after_prompt = static_cast<int>(PROMPT_STATES.size()) + 1;
    const auto blinks_at = [&](int column) {
        bool on = false, off = false;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!(on && off) && std::chrono::steady_clock::now() < deadline) {
            const IndexedImage s = program.capture(lines);
            if (text_at(without_cursor(s), 5, 1, static_cast<int>(PROMPT_STATES.size())) != PROMPT_STATES) continue;
            const CellPlace at = cursor_cell(s);
            if (at.row == 5 && at.column == column) on = true;
            else if (at.row == 0) off = true;
            else ADD_FAILURE() << "an underscore at row " << at.row << ", column " << at.column;
            std::this_thread::sleep_for(40ms);
        }
        return on && off;
    };
    EXPECT_TRUE(blinks_at(after_prompt)) << "on and off behind the prompt";
    program.type("12");
    EXPECT_TRUE(blinks_at(after_prompt + 2)) << "behind what was typed";
    // Ended while the line is read: the screenshot is the screen, with no underscore.
    ASSERT_TRUE(program.close_window());
    EXPECT_EQ(program.wait_exit(20000), 0) << program.stderr_text();
    IndexedImage written;
    ASSERT_TRUE(read_indexed_png(shot.c_str(), written));
    std::remove(shot.c_str());
    EXPECT_EQ(written.height, lines);
    EXPECT_EQ(row_text(written, 5), PROMPT_STATES + "12");
    EXPECT_EQ(cursor_cell(written).row, 0) << "the underscore is not in the screen";
}

INSTANTIATE_TEST_SUITE_P(Modes, Cursor, testing::Values("vga", "ega"));

// An echo moves the cursor, and the underscore shows at once at its new
// place, for a whole blink's phase. Only pictures known to be taken within
// 200 ms of the echo count: it came after the last picture without it began.
using CursorEcho = WindowTest;

TEST_F(CursorEcho, TheUnderscoreShowsAtOnceBehindEachEcho) {
    Xvfb x;
    ASSERT_TRUE(x.ok());
    WindowProgram program(x, {});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    ASSERT_TRUE(shows(program, 5, 1, PROMPT_STATES));
    const int after_prompt = static_cast<int>(PROMPT_STATES.size()) + 1;
    int timely = 0, shown = 0;
    for (int attempt = 0; attempt < 16 && timely < 3; ++attempt) {
        // A digit typed, then taken back: each moves the cursor.
        const bool typing = attempt % 2 == 0;
        const std::string text = PROMPT_STATES + (typing ? "1 " : " ");  // and nothing after it
        auto without_echo = std::chrono::steady_clock::now();
        if (typing) program.type("1");
        else program.key("BackSpace");
        for (const auto deadline = without_echo + 10s; std::chrono::steady_clock::now() < deadline;) {
            const auto start = std::chrono::steady_clock::now();
            const IndexedImage s = program.capture();
            const auto end = std::chrono::steady_clock::now();
            if (text_at(without_cursor(s), 5, 1, static_cast<int>(text.size())) != text) {
                without_echo = start;
                continue;
            }
            if (end - without_echo < 200ms) {
                ++timely;
                const CellPlace at = cursor_cell(s);
                if (at.row == 5 && at.column == after_prompt + (typing ? 1 : 0)) ++shown;
            }
            break;
        }
    }
    if (timely < 3) GTEST_SKIP() << "no three pictures within 200 ms of an echo (a loaded machine)";
    EXPECT_GE(shown, 2) << "the underscore was shown in " << shown << " of 3 pictures taken just after an echo";
    ASSERT_TRUE(program.close_window());
    EXPECT_EQ(program.wait_exit(20000), 0) << program.stderr_text();
}
