// Hostile input to the built program, headless: what a user could type or pass
// that the prompts do not ask for. Every case must end normally, with nothing
// on standard error but the notes of a number read in 16 bits or an input
// that ended early, and show the parameters on the title line as the reading
// rules make them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "output/png/png_file.h"
#include "testkit/screen_text.h"
#include "testkit/subprocess.h"

namespace {

enum class Stdin { given, closed };

struct HostileCase {
    std::string name;
    std::vector<std::string> args;  // after --video=headless and --screenshot
    std::string input;
    Stdin stdin_kind = Stdin::given;
    int status = 0;
    std::string title;      // row 1; empty: no screen is written at all (usage error)
    bool finished = true;   // row 2 holds the finishing line (the run went through to the end)
    std::string notes{};    // standard error of a run that ended normally
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

const std::string FINISHED = "    Finished; Colors (not cell states) will cycle; press any key to exit";

std::string title(const std::string& states, const std::string& cycles, const std::string& size) {
    return "The Vorlix Automaton (Lumenal, Aug 89): states=" + states + ", cycles=" + cycles + ", size=" + size;
}

std::vector<std::string> thousands_of_words() {
    std::vector<std::string> words;
    for (int i = 0; i < 2500; ++i) words.emplace_back("--adapter=vga");
    words.insert(words.end(), {"8", "3", "50"});
    for (int i = 0; i < 2500; ++i) words.push_back(std::to_string(i));
    return words;
}

std::string read_as(const std::string& written, int value) {
    return "vorlix: note: " + written + " is read as " + std::to_string(value) +
           " (in 16 bits, as the original read it)\n";
}

const std::string INPUT_ENDED =
    "vorlix: note: the input ended before all three answers were given; the missing ones are 0\n";

std::vector<HostileCase> with_notes(std::vector<HostileCase> cases) {
    const std::string thirty = read_as("123456789012345678901234...", 2770) +
                               read_as("100000000000000000000000...", 3) + read_as("-99999999999999999999999...", 1);
    for (auto& c : cases) {
        if (c.name == "EmptyInput" || c.name == "ClosedInput" || c.name == "InputEndsInsideTheDialogue")
            c.notes = INPUT_ENDED;
        if (c.name == "HundredThousandDigitAnswer") c.notes = read_as(std::string(24, '9') + "...", -1);
        if (c.name == "NumberAcrossALongLine") c.notes = read_as("123456", -7616);
        if (c.name == "ThirtyDigitAnswers" || c.name == "ThirtyDigitWords") c.notes = thirty;
    }
    return cases;
}

std::vector<HostileCase> dialogue_and_word_cases() {
    const std::string nines(100000, '9');
    return with_notes({
        {"EmptyInput", {}, "", Stdin::given, 0, title("0", "0", "0")},
        {"ClosedInput", {}, "", Stdin::closed, 0, title("0", "0", "0")},
        // 10^100000 - 1 is -1 in 16 bits.
        {"HundredThousandDigitAnswer", {}, nines + "\n3\n50\n", Stdin::given, 0, title("-1", "3", "50")},
        {"HundredThousandBlanksBeforeTheAnswers", {}, std::string(100000, ' ') + "8 3 50\n", Stdin::given, 0,
         title("8", "3", "50")},
        {"HundredThousandLettersStopEveryAnswer", {}, std::string(100000, 'x') + "\n8\n3\n", Stdin::given, 0,
         title("0", "0", "0")},
        // A number that straddles the point where a long line is read in parts.
        {"NumberAcrossALongLine", {}, std::string(1020, ' ') + "123456 3 50\n", Stdin::given, 0,
         title("-7616", "3", "50")},
        {"NonUtf8BytesFirst", {}, "\xff\xfe\xfd\n8\n3\n50\n", Stdin::given, 0, title("0", "0", "0")},
        {"NonUtf8BytesAfterDigits", {}, "8\xc3\x28\n3\n50\n", Stdin::given, 0, title("8", "0", "0")},
        // 10^29 + 3 wraps to 3; -(10^29 - 1) to 1.
        {"ThirtyDigitAnswers", {},
         "123456789012345678901234567890\n100000000000000000000000000003\n-99999999999999999999999999999\n",
         Stdin::given, 0, title("2770", "3", "1")},
        {"SignsAloneAnswerNothing", {}, "+\n-\n5\n", Stdin::given, 0, title("0", "0", "5")},
        {"NulByteStopsTheReading", {}, std::string("8\0\n3\n50\n", 9), Stdin::given, 0, title("8", "0", "0")},
        {"InputEndsInsideTheDialogue", {}, "8\n3", Stdin::given, 0, title("8", "3", "0")},
        {"ThirtyDigitWords",
         {"123456789012345678901234567890", "100000000000000000000000000003", "-99999999999999999999999999999"}, "",
         Stdin::given, 0, title("2770", "3", "1")},
        {"SignsAloneAsWords", {"+", "-", "5"}, "", Stdin::given, 0, title("0", "0", "5")},
        {"EmptyWords", {"", "", ""}, "", Stdin::given, 0, title("0", "0", "0")},
        {"NonUtf8Word", {"\xff" "8", "3", "50"}, "", Stdin::given, 0, title("0", "3", "50")},
        {"ThousandsOfWords", thousands_of_words(), "", Stdin::given, 0, title("8", "3", "50")},
        {"HugeSpeedValue", {"--speed=99999999999999999999", "8", "3", "50"}, "", Stdin::given, 2, ""},
        {"NonUtf8Option", {"--\xff\xfe", "8", "3", "50"}, "", Stdin::given, 2, ""},
        {"KeyScriptLookZero", {"--keys=0:Esc", "8", "3", "50"}, "", Stdin::given, 2, ""},
        {"OptionWithLineBreakAndTerminalEscape", {"--fo\no\x1b[2J", "8", "3", "50"}, "", Stdin::given, 2, ""},
        {"KeyScriptWithLineBreak", {"--keys=1:F1,2\n:x", "8", "3", "50"}, "", Stdin::given, 2, ""},
    });
}

// Every mix of 0, negative and huge for states, cycles and size. Huge cycles
// on the largest grid end with Esc at the first cell, which keeps them quick;
// the title line is the same.
std::vector<HostileCase> parameter_mixes() {
    struct Value {
        const char* label;
        const char* word;
        const char* shown;
    };
    const Value states[] = {{"ZeroStates", "0", "0"}, {"NegativeStates", "-7", "-7"}, {"HugeStates", "32767", "32767"}};
    const Value cycles[] = {{"ZeroCycles", "0", "0"}, {"NegativeCycles", "-3", "-3"}, {"HugeCycles", "32767", "32767"}};
    const Value sizes[] = {{"ZeroSize", "0", "0"}, {"NegativeSize", "-4", "-4"}, {"HugeSize", "32767", "200"}};
    std::vector<HostileCase> cases;
    for (const auto& s : states)
        for (const auto& c : cycles)
            for (const auto& z : sizes) {
                HostileCase k{std::string(s.label) + c.label + z.label, {s.word, c.word, z.word}, "", Stdin::given, 0,
                              title(s.shown, c.shown, z.shown)};
                if (std::string(c.label) == "HugeCycles" && std::string(z.label) == "HugeSize") {
                    k.args.insert(k.args.begin(), "--keys=1:Esc");
                    k.finished = false;
                }
                cases.push_back(k);
            }
    return cases;
}

class HostileInput : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, EndsNormallyAndShowsTheParametersAsRead) {
    const HostileCase& c = GetParam();
    const auto shot = std::filesystem::temp_directory_path() /
                      ("vorlix-hostile-" + std::to_string(::getpid()) + "-" + c.name + ".png");
    std::filesystem::remove(shot);
    std::vector<std::string> argv;
    if (c.stdin_kind == Stdin::closed) argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" <&-", VORLIX_BINARY};
    else argv = {VORLIX_BINARY};
    argv.insert(argv.end(), {"--video=headless", "--screenshot=" + shot.string()});
    argv.insert(argv.end(), c.args.begin(), c.args.end());

    const ProcessResult r = run_process(argv, c.input, 120000);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.title.empty()) {
        EXPECT_FALSE(std::filesystem::exists(shot)) << "a usage error opens no display";
        EXPECT_NE(r.err.find("Try 'vorlix --help'"), std::string::npos) << r.err;
        // One line naming the word, then the hint; no control character gets through.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
        const auto control = [](char ch) { return ch != '\n' && static_cast<unsigned char>(ch) < 0x20; };
        EXPECT_EQ(std::count_if(r.err.begin(), r.err.end(), control), 0) << r.err;
        return;
    }
    EXPECT_EQ(r.err, c.notes);
    IndexedImage screen;
    ASSERT_TRUE(read_indexed_png(shot.c_str(), screen)) << "no screenshot";
    std::filesystem::remove(shot);
    EXPECT_EQ(row_text(screen, 1), c.title);
    if (c.finished) EXPECT_EQ(row_text(screen, 2), FINISHED);
    else EXPECT_EQ(text_at(screen, 20, 45, 17), "2 cycles finished");
}

std::string case_name(const testing::TestParamInfo<HostileCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(DialogueAndWords, HostileInput, testing::ValuesIn(dialogue_and_word_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(ParameterMixes, HostileInput, testing::ValuesIn(parameter_mixes()), case_name);

}  // namespace
