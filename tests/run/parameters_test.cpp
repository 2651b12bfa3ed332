// The three parameters: from the command line, or from the console dialogue
// with its introduction, prompts and read_integer's way with what it leaves unread.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "testkit/fresh_platform.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "machine/screen_image.h"
#include "run/entry.h"
#include "run/shared_state.h"
#include "testkit/program_texts.h"
#include "testkit/headless_run.h"
#include "testkit/screen_text.h"

namespace {

struct Parameters {
    std::vector<SnapshotDisplay::Snapshot> waits;  // the screen each time the console waited for a line
    IndexedImage screen;                           // after read_parameters
    int states = 0, cycles = 0, size = 0;
    int cursor_row = 0, cursor_column = 0;
    std::uint8_t marker = 0;  // a pixel drawn before read_parameters, as it is after
};

// select_display and read_parameters on the headless display, console input from input.
Parameters take_parameters(const std::string& input, std::vector<const char*> words = {}) {
    FreshPlatform platform(Adapter::vga, {}, input);
    SnapshotDisplay snapshots(platform.headless());
    display = &snapshots;
    select_display();
    set_color(14);
    set_pixel(600, 400);
    set_color(15);
    read_parameters(words);
    Parameters p;
    p.waits = snapshots.waits;
    p.screen = screen_image();
    p.states = num_states;
    p.cycles = num_cycles;
    p.size = grid_size;
    p.cursor_row = screen.cursor_row;
    p.cursor_column = screen.cursor_column;
    p.marker = screen.pixels[400][600];
    return p;
}

}  // namespace

TEST(Dialogue, ShowsIntroductionAndPromptsWhereTheAnswersAreTyped) {
    // No line break after the last answer: the end of input is asked for after its echo.
    const Parameters p = take_parameters("8\n100\n250");
    ASSERT_EQ(p.waits.size(), 4u);

    const IndexedImage& first = p.waits[0].image;
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(row_text(first, row), INTRO_LINES[row - 1]);
    EXPECT_EQ(text_at(first, 5, 1, static_cast<int>(PROMPT_STATES.size())), PROMPT_STATES);
    EXPECT_EQ(row_text(first, 6), "");
    EXPECT_EQ(p.waits[0].cursor_row, 5) << "the answer is typed on the prompt's line";
    EXPECT_EQ(p.waits[0].cursor_column, static_cast<int>(PROMPT_STATES.size()) + 1);

    const IndexedImage& second = p.waits[1].image;
    EXPECT_EQ(row_text(second, 5), PROMPT_STATES + "8");
    EXPECT_EQ(text_at(second, 6, 1, static_cast<int>(PROMPT_CYCLES.size())), PROMPT_CYCLES);
    EXPECT_EQ(p.waits[1].cursor_row, 6);
    EXPECT_EQ(p.waits[1].cursor_column, static_cast<int>(PROMPT_CYCLES.size()) + 1);

    const IndexedImage& third = p.waits[2].image;
    EXPECT_EQ(row_text(third, 6), PROMPT_CYCLES + "100");
    EXPECT_EQ(row_text(third, 7), PROMPT_SIZE_1);
    EXPECT_EQ(text_at(third, 8, 1, static_cast<int>(PROMPT_SIZE_2.size())), PROMPT_SIZE_2);
    EXPECT_EQ(p.waits[2].cursor_row, 8);
    EXPECT_EQ(p.waits[2].cursor_column, static_cast<int>(PROMPT_SIZE_2.size()) + 1);
    EXPECT_EQ(row_text(p.waits[3].image, 8), PROMPT_SIZE_2 + "250");

    // Then the screen is cleared and the title line stands alone on row 1.
    EXPECT_EQ(row_text(p.screen, 1), title(8, 100, 200));
    for (int row = 2; row <= 30; ++row) EXPECT_EQ(row_text(p.screen, row), "") << "row " << row;
    EXPECT_EQ(p.marker, 0) << "the dialogue clears the screen";
    EXPECT_EQ(p.cursor_row, 2);
    EXPECT_EQ(p.cursor_column, 1);
}

TEST(Dialogue, AnswersAndWhatTheyLeaveUnread) {
    struct Case {
        const char* input;
        std::size_t waits;  // lines the console was asked for
        int states, cycles, size;
    };
    const Case cases[] = {
        {"8\n100\n120\n", 3, 8, 100, 120},
        // The stopping character stays unread, and every later read stops at it without waiting.
        {"abc\n9\n9\n", 1, 0, 0, 0},
        {"8x\n5\n5\n", 1, 8, 0, 0},
        // Three numbers on one line answer all three prompts.
        {"8 100 120\n", 1, 8, 100, 120},
        // Empty and blank lines answer nothing: the prompt goes on waiting.
        {"\n\n  \n8\n50\n60\n", 6, 8, 50, 60},
        // The end of input leaves what is not yet read at 0.
        {"", 1, 0, 0, 0},
        {"12\n", 2, 12, 0, 0},
        {"12\n40", 3, 12, 40, 0},
        {"8\n100\n250\n", 3, 8, 100, 200},
        {"8\n100\n200\n", 3, 8, 100, 200},
        {"8\n100\n-5\n", 3, 8, 100, -5},
        {"70000\n-1\n+3\n", 3, 4464, -1, 3},
        {"-8\n10\n10 junk\n", 3, -8, 10, 10},
        // A sign without digits stores nothing; the line break after it is passed over next time.
        {"8\n-\n5\n", 3, 8, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "input \"" << c.input << '"');
        const Parameters p = take_parameters(c.input);
        EXPECT_EQ(p.waits.size(), c.waits);
        EXPECT_EQ(p.states, c.states);
        EXPECT_EQ(p.cycles, c.cycles);
        EXPECT_EQ(p.size, c.size);
        EXPECT_EQ(row_text(p.screen, 1), title(c.states, c.cycles, c.size));
        EXPECT_EQ(row_text(p.screen, 2), "");
    }
}

TEST(Dialogue, PromptsThatDoNotWaitAreStillWritten) {
    SKIP_WITHOUT_STDOUT_CAPTURE();
    // In the mode of the start nothing clears the console, so the whole
    // sequence of writes and echoes can be read back from standard output.
    struct Case {
        const char* input;
        std::string transcript_after_intro;
    };
    const Case cases[] = {
        {"8x\n5\n", PROMPT_STATES + "8x\n" + PROMPT_CYCLES + PROMPT_SIZE_1 + "\n" + PROMPT_SIZE_2 + title(8, 0, 0) + "\n"},
        {"8 1 20\n", PROMPT_STATES + "8 1 20\n" + PROMPT_CYCLES + PROMPT_SIZE_1 + "\n" + PROMPT_SIZE_2 + title(8, 1, 20) + "\n"},
        {"\n7\n", PROMPT_STATES + "\n7\n" + PROMPT_CYCLES + PROMPT_SIZE_1 + "\n" + PROMPT_SIZE_2 + title(7, 0, 0) + "\n"},
        // Backspace echoes as a terminal's does.
        {"12\b\n5\n", PROMPT_STATES + "12\b \b\n" + PROMPT_CYCLES + "5\n" + PROMPT_SIZE_1 + "\n" + PROMPT_SIZE_2 + title(1, 5, 0) + "\n"},
    };
    for (const auto& c : cases) {
        FreshPlatform platform(Adapter::vga, {}, c.input);
        testing::internal::CaptureStdout();
        read_parameters({});
        std::string expected;
        for (const auto& line : INTRO_LINES) expected += line + "\n";
        EXPECT_EQ(testing::internal::GetCapturedStdout(), expected + c.transcript_after_intro) << c.input;
    }
}

TEST(ReadInteger, StopsAtTheFirstOtherCharacterAndLeavesItUnread) {
    struct Case {
        const char* input;
        std::vector<std::optional<std::int16_t>> reads;  // nullopt: nothing stored
    };
    const Case cases[] = {
        {"  -12x 7\n", {-12, std::nullopt, std::nullopt}},
        {"12 34\n56\n", {12, 34, 56, std::nullopt}},
        {"+\n7\n", {std::nullopt, 7, std::nullopt}},
        {"70000\n", {4464, std::nullopt}},
        {"\t\n \n-32768", {-32768, std::nullopt}},
        {"9999999999\n", {static_cast<std::int16_t>(9999999999ull % 65536), std::nullopt}},
    };
    for (const auto& c : cases) {
        FreshPlatform platform(Adapter::vga, {}, c.input);
        ASSERT_NE(set_video_mode(18), 0);
        for (std::size_t i = 0; i < c.reads.size(); ++i) {
            std::int16_t value = 777;
            const std::int16_t stored = read_integer("%d", &value);
            EXPECT_EQ(stored != 0, c.reads[i].has_value()) << c.input << " read " << i;
            EXPECT_EQ(value, c.reads[i].value_or(777)) << c.input << " read " << i;
        }
    }
}

TEST(CommandLine, ThreeWordsOrMoreSetTheParametersWithoutADialogue) {
    struct Case {
        std::vector<const char*> words;
        int states, cycles, size;
    };
    const Case cases[] = {
        {{"8", "100", "100"}, 8, 100, 100},
        {{"8", "100", "250"}, 8, 100, 200},
        {{"8", "100", "200"}, 8, 100, 200},
        {{"8", "1", "-5"}, 8, 1, -5},
        {{"abc", "1x", " \t7", "99", "junk"}, 0, 1, 7},
        {{"70000", "-70000", "+3"}, 4464, -4464, 3},
        {{"-8", "1", "300"}, -8, 1, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.words[0] << ' ' << c.words[1] << ' ' << c.words[2]);
        const Parameters p = take_parameters("9\n9\n9\n", c.words);
        EXPECT_TRUE(p.waits.empty()) << "the console is not read";
        EXPECT_EQ(p.states, c.states);
        EXPECT_EQ(p.cycles, c.cycles);
        EXPECT_EQ(p.size, c.size);
        EXPECT_EQ(row_text(p.screen, 1), title(c.states, c.cycles, c.size));
        EXPECT_EQ(p.marker, 14) << "the screen is not cleared";
    }
}

TEST(CommandLine, FewerThanThreeWordsRunTheDialogue) {
    const std::vector<std::vector<const char*>> word_lists = {{}, {"5"}, {"5", "6"}};
    for (const auto& words : word_lists) {
        const Parameters p = take_parameters("9\n1\n10\n", words);
        EXPECT_EQ(p.waits.size(), 3u) << words.size() << " words";
        EXPECT_EQ(row_text(p.screen, 1), title(9, 1, 10)) << words.size() << " words";
    }
}

TEST(WholeProgram, DialogueThroughStandardInput) {
    struct Case {
        std::vector<std::string> words;
        const char* input;
        std::string title;
    };
    const Case cases[] = {
        {{}, "8\n1\n250\n", title(8, 1, 200)},
        {{"8", "1"}, "9\n1\n30\n", title(9, 1, 30)},
        {{}, "abc\n", title(0, 0, 0)},
        {{}, "", title(0, 0, 0)},
        {{"--adapter=ega"}, "8 1 20\n", title(8, 1, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const HeadlessRun run = run_headless(c.words, c.input);
        EXPECT_EQ(run.status, 0);
        ASSERT_GT(run.screen.height, 0);
        EXPECT_EQ(row_text(run.screen, 1), c.title);
        // Rows 3 to 7 held the dialogue; none of it is left beside the grid.
        for (int row = 3; row <= 7; ++row) EXPECT_EQ(text_at(run.screen, row, 1, 43), std::string(43, ' ')) << "row " << row;
    }
}
