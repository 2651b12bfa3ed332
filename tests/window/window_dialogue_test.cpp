// The console dialogue typed into a real window: prompts, echo, Backspace,
// an empty line, Ctrl+D for the end of input, then the title line.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "testkit/program_texts.h"
#include "testkit/screen_text.h"
#include "testkit/xvfb.h"


namespace {

using namespace std::chrono_literals;

IndexedImage capture_row(WindowProgram& p, int row, const std::string& text) {
    return capture_until(p, [&](const IndexedImage& s) { return row_text(s, row) == text; });
}

}  // namespace

TEST(WindowDialogue, TypedAnswersWithCorrectionsSetTheParameters) {
    if (!window_tests_possible()) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick missing";
    Xvfb x;
    ASSERT_TRUE(x.ok());
    WindowProgram program(x, {"--speed=2"});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();

    IndexedImage s = capture_until(program, [](const IndexedImage& i) {
        return text_at(i, 5, 1, static_cast<int>(PROMPT_STATES.size())) == PROMPT_STATES;
    });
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

TEST(WindowDialogue, CtrlDAtTheStartOfALineEndsTheInput) {
    if (!window_tests_possible()) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick missing";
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
