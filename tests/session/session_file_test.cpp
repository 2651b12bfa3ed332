// The session file: written and read back the same, in the documented text,
// and refused with the line and the reason when it is anything else.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "machine/key_codes.h"
#include "machine/key_names.h"
#include "session/session_file.h"
#include "session/session_recorder.h"
#include "machine/capture.h"
#include "testkit/fresh_platform.h"

namespace {

// The command-line session that several tests start from. Its presses cover what the text has to
// tell apart: two presses at one look, keys with a name, a printable character (0x1E61, written as
// a) and a code without a name (0x332C, written in hex). The looks must not go down, because the
// reader refuses a press that comes before the one above it.
Session command_line_session() {
    Session s;
    s.mode = 18;
    s.speed = 30;
    s.words = {"8", "100", "100"};
    s.presses = {{5000, KEY_F1}, {5000, KEY_F3}, {15000, KEY_F5}, {15001, 0x1E61}, {15001, KEY_F6}, {20000, 0x332C}};
    return s;
}

// Compares the written text as a whole, so a changed item name, order or spelling shows here. The
// round trip further down would not notice it if the writer and the reader changed together.
TEST(SessionText, IsTheDocumentedFormat) {
    EXPECT_EQ(session_text(command_line_session()),
              "vorlix-session 2\n"
              "mode 18\n"
              "speed 30\n"
              "word 8\n"
              "word 100\n"
              "word 100\n"
              "key 5000:F1\n"
              "key 5000:F3\n"
              "key 15000:F5\n"
              "key 15001:a\n"
              "key 15001:F6\n"
              "key 20000:0x332C\n"
              "end\n");
    // A line break in console input is written as the two characters \n, so the last entry, 12,
    // shows input that stopped without one. A speed of 0 is written as max, and cut_short turns
    // the plain end line into one that carries a look and a status.
    Session dialogue;
    dialogue.mode = 16;
    dialogue.lines = {"8\n", "1000\n", "12"};
    dialogue.cut_short = true;
    dialogue.end_look = 1;
    dialogue.speed = 0;
    EXPECT_EQ(session_text(dialogue),
              "vorlix-session 2\n"
              "mode 16\n"
              "speed max\n"
              "line 8\\n\n"
              "line 1000\\n\n"
              "line 12\n"
              "end at 1 status 0\n");
    // A sweep other than 0 adds before-sweep to the end line. Only the tail from the last "end" is
    // compared, as the lines above it are covered by the sessions before.
    Session between;
    between.mode = 18;
    between.words = {"8", "10", "0"};
    between.cut_short = true;
    between.end_look = 1;
    between.end_before_sweep = 4;
    EXPECT_EQ(session_text(between).substr(session_text(between).rfind("end")), "end at 1 status 0 before-sweep 4\n");
    // A default Session stands for a run that got no display mode: its mode is 0, written as none,
    // and its text is nothing but version, mode and end.
    Session none;
    EXPECT_EQ(session_text(none), "vorlix-session 2\nmode none\nend\n") << "no pace known, none written";
}

// The escapes mix both cases on purpose: \x4a is the letter J, so the first word reads as J8, and
// \xC3\xa9 gives the two bytes of one UTF-8 character. The text has no end line, so a test can add
// key lines before closing it.
const std::string WORDS_TEXT_FOR_HEX = "vorlix-session 1\nmode 18\nword \\x4a8\nword \\xC3\\xa9\nword 10\n";

// Each word is written, its line compared with the expected escapes, and the whole text read back,
// so an escape the reader does not know fails here too.
TEST(SessionText, EscapesWhatALineCouldNotHold) {
    struct Case {
        std::string word;
        std::string written;
    };
    // Control characters, DEL and bytes that do not form valid UTF-8 become \xHH with capital
    // digits, while a line break has its own short form. Blanks at the front or in the middle stay
    // as they are. The C++ escapes on the left make real bytes: the third word holds a tab, not a
    // backslash and a t.
    const Case cases[] = {
        {"plain", "plain"},
        {"back\\slash", "back\\\\slash"},
        {"tab\there", "tab\\x09here"},
        {"del\x7f", "del\\x7F"},
        {"\xff\xfe", "\\xFF\\xFE"},                  // not UTF-8
        {"caf\xc3\xa9", "caf\xc3\xa9"},              // UTF-8 stays as it is
        {"\xc3", "\\xC3"},                           // a sequence cut short
        {"\xe0\x80\x80", "\\xE0\\x80\\x80"},         // an overlong form
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},         // a surrogate
        {"\xf0\x9f\x8c\x80", "\xf0\x9f\x8c\x80"},    // beyond the first plane
        {"  8 ", "  8\\x20"},                        // a last blank would not survive an editor
        {"", ""},
        {"a\nb\r", "a\\nb\\x0D"},
    };
    for (const auto& c : cases) {
        // The word under test needs two more beside it, because the reader takes three parameter
        // words or none.
        Session s;
        s.mode = 18;
        s.words = {c.word, "1", "2"};
        const std::string text = session_text(s);
        // Cuts out what follows "word " on the first such line. For plain, the line is 10
        // characters long, so the length is 10 - 5 = 5. Stopping at the first line break is right
        // even for the word that holds one, since it is written there as a backslash and an n.
        const std::string line = text.substr(text.find("word ") + 5, text.find('\n', text.find("word ")) - text.find("word ") - 5);
        EXPECT_EQ(line, c.written) << c.word;
        Session back;
        std::string error;
        ASSERT_TRUE(parse_session(text, back, error)) << error << " for " << c.written;
        EXPECT_EQ(back, s) << c.written;
    }
}

// A person may write hex digits in either case: in an escape and in a key code.
TEST(SessionText, ReadsHexDigitsInEitherCase) {
    Session back;
    std::string error;
    ASSERT_TRUE(parse_session(WORDS_TEXT_FOR_HEX + "key 5:0x3b00\nkey 6:0x3B00\nkey 7:0x1c0d\nend\n", back, error)) << error;
    // The sizes are asserted, not just expected, because the lines after them index into the
    // lists.
    ASSERT_EQ(back.words.size(), 3u);
    EXPECT_EQ(back.words[0], "J8");
    EXPECT_EQ(back.words[1], "\xc3\xa9");
    ASSERT_EQ(back.presses.size(), 3u);
    EXPECT_EQ(back.presses[0].code, 0x3B00);
    EXPECT_EQ(back.presses[1].code, 0x3B00);
    EXPECT_EQ(back.presses[2].code, 0x1C0D);
}

// Whatever the writer can produce, the reader must take and turn into an equal Session. The
// sessions are chosen for values that could be mistaken for the format itself.
TEST(SessionText, ReadsBackEverythingItWrote) {
    Session dialogue;
    dialogue.mode = 16;
    // The entries stay apart as they were recorded: the 1023 digits have no line break, yet the
    // next entry must not be joined to them. The others bring leading blanks, a backslash, a
    // control character and a byte that is not UTF-8.
    dialogue.lines = {"  -8 \n", "x\\y\x01\n", std::string(1023, '9'), "5\n", "\xff"};
    dialogue.input_ended = true;
    // Four presses share look 7 and must keep their order. The low byte of the last code is a
    // colon, the character that also parts the look from the key in LOOK:KEY, and the one before
    // it is a blank.
    dialogue.presses = {{1, KEY_ESC}, {7, 0x0E08}, {7, 0xFFFF}, {7, 0x0001}, {9, 0x3920}, {9, 0x273A}};
    dialogue.cut_short = true;
    dialogue.end_look = 10;
    dialogue.end_status = 3;
    // The early end must still be one the reader accepts: look 20001 is after the last press at
    // 20000, and 100 cycles have 99 sweeps, so an end before sweep 3 can come.
    Session between = command_line_session();
    between.cut_short = true;
    between.end_look = 20001;
    between.end_before_sweep = 3;
    for (const Session& s : {command_line_session(), dialogue, between, Session{}}) {
        Session back;
        std::string error;
        ASSERT_TRUE(parse_session(session_text(s), back, error)) << error << "\n" << session_text(s);
        EXPECT_EQ(back, s) << session_text(s);
    }
}

// Goes through every 16-bit code but 0. As each name must read back as its own code, no two codes
// can share a name. The counter is wider than 16 bits so that it can pass 0xFFFF and end the loop.
TEST(KeyScriptName, EveryCodeReadsBackAsItself) {
    for (unsigned code = 1; code <= 0xFFFF; ++code) {
        const std::string name = key_script_name(static_cast<KeyCode>(code));
        ASSERT_EQ(key_from_name(name), code) << name;
        ASSERT_EQ(name.find(','), std::string::npos) << "a comma would split a script";
    }
    EXPECT_EQ(key_script_name(KEY_F10), "F10");
    EXPECT_EQ(key_script_name(0x1E41), "A");
    EXPECT_EQ(key_script_name(0x1E01), "0x1E01") << "Ctrl+A has no name";
}

// One text the reader must turn down, with the message it must give.
struct Refusal {
    const char* what;
    std::string text;
    const char* error;  // the whole message, or its start when it ends in "..."
};

void expect_refused(const Refusal& r, const std::string& error) {
    const std::string want = r.error;
    if (want.ends_with("..."))
        EXPECT_TRUE(error.starts_with(want.substr(0, want.size() - 3))) << r.what << ": " << error;
    else
        EXPECT_EQ(error, want) << r.what;
}

const std::string HEAD = "vorlix-session 1\nmode 18\n";
const std::string WORDS = HEAD + "word 8\nword 10\nword 10\n";

TEST(SessionRefused, NamesTheLineAndTheReason) {
    const Refusal cases[] = {
        {"empty", "", "line 1: an empty file, not a vorlix session"},
        {"another file", "GIF89a\n", "line 1: not a vorlix session (the first line is not 'vorlix-session VERSION')"},
        {"no version", "vorlix-session\n", "line 1: not a vorlix session..."},
        {"newer", "vorlix-session 3\nmode 18\nend\n", "line 1: session version 3 is newer than this program reads (2)"},
        {"a pace in version 1", HEAD + "speed 30\n", "line 3: a speed line in a version 1 session (version 2 has one)"},
        {"pace twice", "vorlix-session 2\nmode 18\nspeed 30\nspeed 30\n", "line 4: a second speed line"},
        {"pace after the words", "vorlix-session 2\nmode 18\nword 8\nspeed 30\n",
         "line 4: the speed line must come right after the mode line"},
        {"pace out of range", "vorlix-session 2\nmode 18\nspeed 0\n", "line 3: the speed is 1 to 10000 or max"},
        {"pace not a number", "vorlix-session 2\nmode 18\nspeed fast\n", "line 3: the speed is 1 to 10000 or max"},
        {"bad version", "vorlix-session one\n", "line 1: a bad version 'one'"},
        {"version 0", "vorlix-session 0\n", "line 1: a bad version '0'"},
        {"cut inside a line", WORDS + "key 50", "line 6: the file stops inside this line (cut short?)"},
        {"cut at a line", WORDS + "key 50:F1\n", "line 7: the file stops before its end line (cut short?)"},
        {"only the version", "vorlix-session 1\n", "line 2: the file stops before its end line (cut short?)"},
        {"no mode", "vorlix-session 1\nword 8\n", "line 2: the mode line must come second"},
        {"bad mode", "vorlix-session 1\nmode 13\n", "line 2: the mode is 18, 16 or none"},
        {"mode twice", HEAD + "mode 16\n", "line 3: a second mode line"},
        {"version twice", HEAD + "vorlix-session 1\n", "line 3: a second vorlix-session line"},
        {"unknown", HEAD + "keys 1:F1\n", "line 3: unknown item 'keys'"},
        {"two words", HEAD + "word 8\nword 10\nkey 1:F1\n", "line 5: 2 parameter words before it; a session holds three or none"},
        {"four words", WORDS + "word 1\n", "line 6: a fourth parameter word"},
        {"words and lines", HEAD + "word 8\nline 8\\n\n", "line 4: console input besides parameter words"},
        {"lines and words", HEAD + "line 8\\n\nword 8\n", "line 4: a parameter word besides console input"},
        {"line after end of input", HEAD + "end-of-input\nline 8\n", "line 4: console input after its end"},
        {"end of input twice", HEAD + "end-of-input\nend-of-input\n", "line 4: the end of input twice"},
        {"end of input with text", HEAD + "end-of-input now\n", "line 3: end-of-input takes nothing after it"},
        {"line break inside", HEAD + "line 8\\n9\n", "line 3: a line break inside a console line"},
        {"empty console line", HEAD + "line \n", "line 3: an empty console line (the program never reads one)"},
        {"word after keys", WORDS + "key 1:F1\nword 8\n", "line 7: word after the key presses"},
        {"line after keys", HEAD + "line 8\\n\nkey 1:F1\nline 9\\n\n", "line 5: line after the key presses"},
        {"looks out of order", WORDS + "key 50:F1\nkey 49:F2\nend\n",
         "line 7: look 49 comes after look 50 of the press before it (out of order)"},
        {"end before the last press", WORDS + "key 50:F1\nend at 49 status 0\n",
         "line 7: the end at look 49 comes before the last press, at look 50 (out of order)"},
        {"bad key", WORDS + "key 50:Foo\n", "line 6: not a key press LOOK:KEY: 'Foo' is not a key"},
        {"two keys on a line", WORDS + "key 50:F1,51:F2\n", "line 6: not a key press LOOK:KEY"},
        {"look 0", WORDS + "key 0:F1\n", "line 6: not a key press LOOK:KEY: '0' is not a look number (1 to 18446744073709551615)"},
        {"bad end", WORDS + "end now\n", "line 6: not 'end' nor 'end at LOOK status S [before-sweep C]'"},
        {"status too big", WORDS + "end at 5 status 256\n", "line 6: not 'end' nor..."},
        {"status of a usage error", WORDS + "end at 5 status 2\n", "line 6: status 2 is not one a run ends with early (0, 1 or 3)"},
        {"status of a failed write", WORDS + "end at 5 status 4\n", "line 6: status 4 is not one..."},
        {"status 255", WORDS + "end at 5 status 255 before-sweep 2\n", "line 6: status 255 is not one..."},
        {"sweep 0", WORDS + "end at 5 status 0 before-sweep 0\n", "line 6: not 'end' nor..."},
        {"after the end", WORDS + "end\nkey 5:F1\n", "line 7: nothing may follow the end line"},
        {"no parameters", HEAD + "end\n", "line 3: the run ended on its own, but the session holds no parameters"},
        {"no mode, but input", "vorlix-session 1\nmode none\nword 8\n",
         "line 3: a run that got no display mode reads nothing: only the end line may follow"},
        {"no mode, ended early", "vorlix-session 1\nmode none\nend at 1 status 0\n",
         "line 3: a run that got no display mode cannot end early"},
        {"raw tab", HEAD + "line 8\t\n", "line 3: a control character 0x09 (write it as \\x09)"},
        {"windows line ends", "vorlix-session 1\r\n", "line 1: a control character 0x0D (write it as \\x0D)"},
        {"not UTF-8", HEAD + "line 8\xff\\n\n", "line 3: a byte that is not UTF-8 at column 7"},
        {"bad escape", HEAD + "line 8\\t\n", "line 3: a bad escape (only \\\\, \\n and \\xHH are known)"},
        {"short hex escape", HEAD + "line 8\\x4\n", "line 3: a bad escape..."},
        {"backslash at the end", HEAD + "line 8\\\n", "line 3: a backslash at the end of the line (write it as \\\\)"},
        {"NUL in a word", HEAD + "word 8\\x00\n", "line 3: a command-line word cannot hold a NUL byte"},
        {"a 10 MB line", HEAD + "line " + std::string(10'000'000, '8') + "\n", "line 3: longer than 1048576 bytes"},
    };
    for (const auto& r : cases) {
        // A new session and message for each case, so a message left from the case before cannot
        // pass for this one.
        Session s;
        std::string error;
        EXPECT_FALSE(parse_session(r.text, s, error)) << r.what;
        expect_refused(r, error);
    }
}

// Gives each test a path of its own in the temporary directory, for checking that reading a file
// accepts and refuses as reading the text does.
class SessionFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test's name keep the paths apart when several test processes
        // run at once.
        path_ = (std::filesystem::temp_directory_path() / ("vorlix-session-" + std::to_string(getpid()) + "-" +
                                                          ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                    .string();
    }
    // Removing a file that is not there is no error, so a test that wrote nothing ends cleanly as
    // well.
    void TearDown() override { std::filesystem::remove(path_); }
    // Binary mode keeps each byte as given. The unnamed stream closes at the end of the statement,
    // so the text is in the file before anyone reads it, and opening it again drops the text of
    // the case before.
    void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    std::string path_;
};

TEST_F(SessionFile, ReadsAsTheTextDoes) {
    const Session s = command_line_session();
    write(session_text(s));
    Session back;
    std::string error;
    ASSERT_TRUE(read_session_file(path_.c_str(), back, error)) << error;
    EXPECT_EQ(back, s);
}

TEST_F(SessionFile, RefusesAsTheTextDoesWithoutHoldingAHugeLine) {
    // The limit counts the whole line without its break: "line " has 5 characters, so
    // SESSION_MAX_LINE - 4 digits make a line one byte too long.
    const Refusal cases[] = {
        {"a 10 MB line", HEAD + "line " + std::string(10'000'000, '8') + "\n", "line 3: longer than 1048576 bytes"},
        {"a line just too long", HEAD + "line " + std::string(SESSION_MAX_LINE - 4, '8') + "\n", "line 3: longer than..."},
        {"cut inside a line", WORDS + "key 50", "line 6: the file stops inside this line (cut short?)"},
        {"out of order", WORDS + "key 50:F1\nkey 49:F2\nend\n", "line 7: look 49 comes after..."},
    };
    for (const auto& r : cases) {
        write(r.text);
        Session s;
        std::string error;
        EXPECT_FALSE(read_session_file(path_.c_str(), s, error)) << r.what;
        expect_refused(r, error);
    }
    // The longest line it takes.
    write(HEAD + "line " + std::string(SESSION_MAX_LINE - 5, '8') + "\nend\n");
    // Five characters and SESSION_MAX_LINE - 5 digits are exactly the limit, which is still
    // accepted.
    Session s;
    std::string error;
    EXPECT_TRUE(read_session_file(path_.c_str(), s, error)) << error;
}

// A file that cannot be opened has no line to name, so the message is the system's text alone,
// without "line N: ".
TEST(SessionFileMissing, GivesTheSystemsReason) {
    Session s;
    std::string error;
    EXPECT_FALSE(read_session_file("/nonexistent/session", s, error));
    EXPECT_EQ(error, "No such file or directory");
}

// A run that got no display mode read nothing the program kept: whatever the
// recorder saw before (a press, a console line), its session holds neither.
std::string recorded_text;
TEST(SessionRecorder, ARunWithNoModeKeepsNoPressesAndNoLines) {
    FreshPlatform platform(Adapter::none);
    // The receiver captures nothing and leaves the text in a variable outside the test, which is
    // emptied first so that only this recorder's text is judged.
    recorded_text.clear();
    session_recorder_into(OutputSettings{}, [](const std::string& text) { recorded_text = text; });
    // The moments are fired by hand in the order a run would bring them: a press, a console line,
    // then the end. The length of 2 counts the digit and its line break.
    capture_fire({.moment = CaptureMoment::key_entered, .look = 1, .key = KEY_ESC});
    capture_fire({.moment = CaptureMoment::console_read, .look = 1, .text = "8\n", .length = 2});
    capture_fire({.moment = CaptureMoment::run_over, .look = 1});
    // The line break in front ties the search to the start of a line, so the same letters inside
    // another line would not count.
    EXPECT_EQ(recorded_text.find("\nkey "), std::string::npos) << recorded_text;
    EXPECT_EQ(recorded_text.find("\nline "), std::string::npos) << recorded_text;
    // Reading the text back is the stronger check: with mode none, the reader accepts nothing but
    // the end line after it.
    Session back;
    std::string error;
    EXPECT_TRUE(parse_session(recorded_text, back, error)) << error << "\n" << recorded_text;
    EXPECT_EQ(back.mode, 0);
}

}  // namespace
