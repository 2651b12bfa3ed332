// The built program's command line: options, usage errors, positional words,
// and the end without a display mode.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/program_texts.h"
#include "testkit/headless_run.h"
#include "testkit/screen_text.h"
#include "testkit/subprocess.h"

namespace {

std::string temp_png(const std::string& what) {
    return (std::filesystem::temp_directory_path() / ("vorlix-" + what + "-" + std::to_string(::getpid()) + ".png"))
        .string();
}

}  // namespace

TEST(Options, HelpAndVersionPrintAndExitZero) {
    const ProcessResult help = run_vorlix({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: vorlix [OPTION]... [STATES CYCLES SIZE]\n", 0), 0u) << help.out;
    // Every option, the keys, the key script's names, where headless answers
    // come from, and every exit status.
    for (const char* part :
         {"--video=", "--adapter=", "--speed=", "--scale=", "--scaling=integer|fit|sharp", "--fullscreen", "--keys=",
          "--screenshot=", "not with --keys, --adapter or number", "--help", "--version", " -- ", "F1/F2", "F5/F6", "Esc", "Alt+Enter", "Ctrl+C", "Ctrl+Break",
          "Backspace", "Ctrl+D", "F1 to F12", "PgUp", "PgDn", "Ins", "Del", "0x332C", "0x3B00", "standard input",
          "Exit status: 0", "1 when", "2 for", "3 when", "4 when"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    for (std::size_t start = 0, end; (end = help.out.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 79u) << "a line wider than a terminal: " << help.out.substr(start, end - start);
    EXPECT_EQ(help.err, "");

    const ProcessResult version = run_vorlix({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind(std::string("vorlix ") + VORLIX_VERSION + "\n", 0), 0u) << version.out;
    for (const char* credit : {"Licence: MIT", "Terminus Font", "SIL Open Font License 1.1"})
        EXPECT_NE(version.out.find(credit), std::string::npos) << credit;
    EXPECT_EQ(version.err, "");

    // They win over the run: no display, no dialogue, wherever they stand.
    const std::string shot = temp_png("help");
    const ProcessResult late = run_vorlix({"--video=headless", "--screenshot=" + shot, "8", "1", "10", "--help"});
    EXPECT_EQ(late.status, 0);
    EXPECT_EQ(late.out, help.out);
    EXPECT_FALSE(std::filesystem::exists(shot));
}

// Standard output into a file of the test's own that takes only 10 bytes (a
// file-size limit, as `ulimit -f` sets): what was printed did not all get
// there, and the program says so with status 4, never 0.
TEST(Options, TextThatCannotAllBeWrittenToStandardOutputIsAFailure) {
    const std::string out = (std::filesystem::temp_directory_path() / ("vorlix-stdout-" + std::to_string(::getpid()))).string();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;
    };
    const Case cases[] = {
        {"the help", {"--help"}, ""},
        {"the version", {"--version"}, ""},
        {"a run's message with no display mode", {"--video=headless", "--adapter=none", "8", "3", "20"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > " + out, VORLIX_BINARY};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const ProcessResult r = run_process(argv, c.input, 60000, {}, 10);
        EXPECT_EQ(r.status, 4) << r.err;
        EXPECT_TRUE(r.err == "vorlix: cannot write standard output: File too large\n" ||
                    r.err == "vorlix: cannot write standard output: some of the text did not reach it\n")
            << r.err;
        EXPECT_EQ(std::filesystem::file_size(out), 10u);
        // With room, the same words succeed (no mode: status 1).
        EXPECT_EQ(run_process(argv, c.input).status, c.args.size() > 1 ? 1 : 0);
    }
    std::filesystem::remove(out);
}

// Words from outside reach the terminal with every control character
// escaped: C0, DEL, the C1 controls (U+009B opens a terminal command as
// ESC [ does) and bytes that are not UTF-8 (a lone 0x9B is the same to an
// 8-bit terminal); other characters as they are.
TEST(Messages, ControlCharactersOfEveryKindAreEscaped) {
    struct Case {
        std::string word;  // after "--bad="
        std::string shown;
    };
    const Case cases[] = {
        {"a\nb\x1b[2J", "a\\x0Ab\\x1B[2J"},
        {"del\x7f", "del\\x7F"},
        {"c1\xc2\x9b" "2J", "c1\\xC2\\x9B2J"},
        {"c1first\xc2\x80last\xc2\x9f", "c1first\\xC2\\x80last\\xC2\\x9F"},
        {"raw\x9b" "2J", "raw\\x9B2J"},
        {"cut\xe2\x82", "cut\\xE2\\x82"},
        {"third\xe2\x82(", "third\\xE2\\x82("},
        {"kept \xc2\xa0\xc3\xa9\xe2\x82\xac", "kept \xc2\xa0\xc3\xa9\xe2\x82\xac"},  // U+00A0, U+00E9, U+20AC
    };
    for (const auto& c : cases) {
        const ProcessResult r = run_vorlix({"--video=" + c.word});
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.starts_with("vorlix: invalid value for --video: '" + c.shown + "'")) << r.err;
    }
    // A path in a failed write's message (over a 10-byte file-size limit).
    const std::string dir = (std::filesystem::temp_directory_path() / ("vorlix-escape-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    const ProcessResult r =
        run_process({VORLIX_BINARY, "--video=headless", "--screenshot=" + dir + "/x\xc2\x9b" "2J\x1b", "8", "3", "20"}, "", 60000, {}, 10);
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "vorlix: cannot write screenshot " + dir + "/x\\xC2\\x9B2J\\x1B: File too large\n");
    std::filesystem::remove_all(dir);
}

// The ends of each range are values the options take.
TEST(Options, TheEndsOfEachRangeAreTaken) {
    for (const char* option : {"--speed=1", "--speed=10000", "--speed=max", "--scale=1", "--scale=16", "--gif-fps=1", "--gif-fps=50"}) {
        const ProcessResult r = run_vorlix({"--video=headless", option, "8", "1", "10"});
        EXPECT_EQ(r.status, 0) << option << ": " << r.err;
        EXPECT_EQ(r.err, "") << option;
    }
}

TEST(Options, UsageErrorsNameTheWordAndExitTwoBeforeAnyDisplay) {
    struct Case {
        std::vector<std::string> args;
        const char* named;  // the line must name this
    };
    const Case cases[] = {
        {{"--video=headless", "--frobnicate"}, "--frobnicate"},
        {{"--video=headless", "--speed=0"}, "--speed"},
        {{"--video=headless", "--speed=abc"}, "abc"},
        {{"--video=headless", "--speed=10001"}, "--speed"},
        {{"--video=headless", "--speed=60x"}, "60x"},  // a number and more is no number
        {{"--video=headless", "--speed=max1"}, "max1"},
        {{"--video=headless", "--gif-fps=25fps"}, "25fps"},
        {{"--video=headless", "--gif-fps=51"}, "--gif-fps"},
        {{"--video=headless", "--speed", "--fullscreen"}, "--speed"},  // an option is no value
        {{"--video=headless", "--scale=0"}, "--scale"},
        {{"--video=headless", "--scale=x2"}, "--scale"},
        {{"--video=headless", "--scale=17"}, "--scale"},
        {{"--video=headless", "--scaling=whole"}, "--scaling"},
        {{"--video=headless", "--scaling"}, "--scaling"},  // the next word, 8, is its value
        {{"--video=foo"}, "--video"},
        {{"--video=headless", "--adapter=cga"}, "--adapter"},
        {{"--video=headless", "--help=yes"}, "--help"},
        {{"--video=headless", "--fullscreen=1"}, "--fullscreen"},
        {{"--video=headless", "--screenshot="}, "--screenshot"},
        {{"--video=headless", "--keys=1:Nokey"}, "Nokey"},
        {{"--video=headless", "--keys=0:Esc"}, "--keys"},
        {{"--video=headless", "--keys=Esc"}, "--keys"},
        {{"--video=headless", "--keys=1:Esc,"}, "--keys"},  // every fault of a script names the option
        {{"--keys=1:Esc"}, "--keys"},  // scripted keys need the headless display
        {{"--video=window", "--keys=1:Esc"}, "--keys"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const std::string shot = temp_png("usage");
        std::vector<std::string> args = c.args;
        for (const char* w : {"8", "1", "10"}) args.push_back(w);
        args.push_back("--screenshot=" + shot);
        if (std::string(c.named) == "--screenshot") args.pop_back();
        const ProcessResult r = run_vorlix(args, "8\n1\n10\n", 20000);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "") << "nothing of a run";
        EXPECT_FALSE(std::filesystem::exists(shot)) << "a run took place";
        std::filesystem::remove(shot);
        const auto newline = r.err.find('\n');
        ASSERT_NE(newline, std::string::npos) << r.err;
        const std::string first = r.err.substr(0, newline);
        EXPECT_NE(first.find(c.named), std::string::npos) << first;
        EXPECT_EQ(r.err.substr(newline + 1), "Try 'vorlix --help' for more information.\n");
    }
}

// What a usage error says: the option, and what it takes.
TEST(Options, UsageErrorsSayWhatIsValid) {
    struct Case {
        std::vector<std::string> args;
        std::string line;  // the first line of standard error
    };
    const std::string max = "18446744073709551615";
    const Case cases[] = {
        {{"--speed=0"}, "vorlix: invalid value for --speed: '0' (valid: 1 to 10000, or max)"},
        {{"--speed", "fast"}, "vorlix: invalid value for --speed: 'fast' (valid: 1 to 10000, or max)"},
        {{"--speed"}, "vorlix: option --speed needs a value (1 to 10000, or max): --speed=VALUE or --speed VALUE"},
        {{"--scale=17"}, "vorlix: invalid value for --scale: '17' (valid: 1 to 16)"},
        {{"--scaling=smooth"}, "vorlix: invalid value for --scaling: 'smooth' (valid: integer, fit or sharp)"},
        {{"--adapter=cga"}, "vorlix: invalid value for --adapter: 'cga' (valid: vga, ega or none)"},
        {{"--video", "--fullscreen"},
         "vorlix: option --video needs a value (window or headless): --video=VALUE or --video VALUE"},
        {{"--gif-area=square"}, "vorlix: invalid value for --gif-area: 'square' (valid: screen, grid or cells)"},
        {{"--gif-scale=9"}, "vorlix: invalid value for --gif-scale: '9' (valid: 1 to 8)"},
        {{"--gif-fps=0"}, "vorlix: invalid value for --gif-fps: '0' (valid: 1 to 50)"},
        {{"--calm=yes"}, "vorlix: option --calm takes no value"},
        {{"--frobnicate"}, "vorlix: unknown option '--frobnicate'"},
        {{"--keys=99999999999999999999:F1"},
         "vorlix: bad --keys script: look 99999999999999999999 is not in the range 1 to " + max},
        {{"--keys=x:F1"}, "vorlix: bad --keys script: 'x' is not a look number (1 to " + max + ")"},
        {{"--screenshot=-", "--gif=-"}, "vorlix: --screenshot=- and --gif=- name one file: each output needs its own"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--video=headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (c.args.size() == 1 && c.args[0] == "--speed") {
            // The value missing at the end of the line, the parameters before it.
            args.insert(args.begin() + 1, {"8", "1", "10"});
        } else {
            args.insert(args.end(), {"8", "1", "10"});
        }
        SCOPED_TRACE(c.line);
        const ProcessResult r = run_vorlix(args, "", 20000);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.line);
    }
}

// -h and -V are --help and --version; --opt VALUE is --opt=VALUE.
TEST(Options, ShortHelpAndVersionAndAValueAsTheNextWord) {
    EXPECT_EQ(run_vorlix({"-h"}).out, run_vorlix({"--help"}).out);
    EXPECT_EQ(run_vorlix({"-V"}).out, run_vorlix({"--version"}).out);
    const HeadlessRun spaced = run_headless({"--adapter", "ega", "--speed", "5", "8", "1", "10"});
    EXPECT_EQ(spaced.status, 0);
    EXPECT_EQ(spaced.screen.height, 350);
    EXPECT_EQ(row_text(spaced.screen, 1), title(8, 1, 10)) << "--speed took 5, and only 5";
}

// An output named - is standard output: the PNG, the GIF, the session.
TEST(Options, AnOutputNamedDashIsStandardOutput) {
    const ProcessResult r = run_vorlix({"--video=headless", "--screenshot=-", "8", "1", "10"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_FALSE(std::filesystem::exists("-")) << "no file named -";
    const std::string copy = temp_png("stdout");
    ASSERT_EQ(run_vorlix({"--video=headless", "--screenshot=" + copy, "8", "1", "10"}).status, 0);
    std::ifstream in(copy, std::ios::binary);
    EXPECT_EQ(r.out, std::string(std::istreambuf_iterator<char>(in), {})) << "the same bytes as the file";
    std::filesystem::remove(copy);
    // The GIF and the session the same way.
    const ProcessResult gif = run_vorlix({"--video=headless", "--gif=-", "8", "3", "10"});
    EXPECT_EQ(gif.status, 0) << gif.err;
    EXPECT_EQ(gif.out.substr(0, 6), "GIF89a");
    const ProcessResult session = run_vorlix({"--video=headless", "--record=-", "8", "3", "10"});
    EXPECT_EQ(session.status, 0) << session.err;
    EXPECT_EQ(session.out, "vorlix-session 2\nmode 18\nspeed max\nword 8\nword 3\nword 10\nend\n");
    EXPECT_FALSE(std::filesystem::exists("-")) << "no file named -";
}

TEST(Options, NoDisplayModeGivesTheMessageAndStatus1) {
    const std::vector<std::vector<std::string>> arg_lists = {
        {"--video=headless", "--adapter=none", "8", "10", "10"},
        {"--video=headless", "--adapter=none"},  // the command line is not looked at, no dialogue either
        {"--adapter=none"},                      // the window display too opens nothing
    };
    for (auto args : arg_lists) {
        const std::string shot = temp_png("none");
        args.push_back("--screenshot=" + shot);
        const ProcessResult r = run_vorlix(args, "8\n10\n10\n");
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.out, "Program requires EGA or VGA 16 color display\n");
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(std::filesystem::exists(shot));
        std::filesystem::remove(shot);
    }
}

TEST(Options, AWindowWithoutADisplayServerIsNoDisplayMode) {
    // With no display server to show it, a window nobody sees would wait for keys for ever.
    const ProcessResult r = run_process({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
                                         "SDL_VIDEODRIVER", VORLIX_BINARY, "--video=window", "8", "1", "10"},
                                        "", 20000);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Program requires EGA or VGA 16 color display\n");
    // One line of ours, naming what was tried and the way out; none of a library's.
    if (!VORLIX_HAS_WINDOW) {
        EXPECT_EQ(r.err, "vorlix: no window: this build has none (--video=headless runs without one)\n");
        return;
    }
    EXPECT_EQ(r.err, "vorlix: no window: no display server (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                     "--video=headless runs without one\n");
    const ProcessResult gone = run_process({"/usr/bin/env", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER",
                                            "DISPLAY=:59997", VORLIX_BINARY, "--video=window", "8", "1", "10"},
                                           "", 20000);
    EXPECT_EQ(gone.status, 1);
    EXPECT_EQ(gone.err.rfind("vorlix: no window: cannot open the X display :59997 (", 0), 0u) << gone.err;
    EXPECT_EQ(std::count(gone.err.begin(), gone.err.end(), '\n'), 1) << gone.err;
    EXPECT_NE(gone.err.find("--video=headless runs without one"), std::string::npos) << gone.err;
}

TEST(PositionalWords, ANegativeNumberIsAWordNotAnOption) {
    const HeadlessRun run = run_headless({"8", "1", "-5"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(row_text(run.screen, 1), title(8, 1, -5));
    const HeadlessRun states = run_headless({"-5", "1", "10"});
    EXPECT_EQ(row_text(states.screen, 1), title(-5, 1, 10));
}

// After -- every word is a positional word, one that begins with -- too.
TEST(PositionalWords, DoubleDashEndsTheOptions) {
    struct Case {
        std::vector<std::string> words;
        std::string title;
    };
    const Case cases[] = {
        {{"--", "8", "1", "10"}, title(8, 1, 10)},
        {{"8", "--", "1", "10"}, title(8, 1, 10)},
        {{"--", "--adapter=ega", "1", "10"}, title(0, 1, 10)},  // a word, read as a number: no digits, 0
        {{"--", "8", "--", "10"}, title(8, 0, 10)},             // a second -- is a word too
        {{"--"}, title(9, 1, 12)},                              // no words: the dialogue
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& w : c.words) line += w + " ";
        SCOPED_TRACE(line);
        const HeadlessRun run = run_headless(c.words, "9\n1\n12\n");
        EXPECT_EQ(run.status, 0);
        ASSERT_EQ(run.screen.height, 480) << "--adapter=ega after -- is no option";
        EXPECT_EQ(row_text(run.screen, 1), c.title);
    }
}

TEST(PositionalWords, OnlyTheFirstThreeCountAndOptionsMayStandBetween) {
    struct Case {
        std::vector<std::string> words;
        std::string title;
        int height;
    };
    const Case cases[] = {
        {{"8", "1", "10", "99", "junk"}, title(8, 1, 10), 480},
        {{"8", "--adapter=ega", "1", "10"}, title(8, 1, 10), 350},
        {{"8"}, title(9, 1, 12), 480},  // fewer than three: the dialogue decides
        {{"8", "1"}, title(9, 1, 12), 480},
    };
    for (const auto& c : cases) {
        const HeadlessRun run = run_headless(c.words, "9\n1\n12\n");
        EXPECT_EQ(run.status, 0);
        ASSERT_EQ(run.screen.height, c.height);
        EXPECT_EQ(row_text(run.screen, 1), c.title);
    }
}

// The desktop entry's first runs are command lines the program takes, each a
// run that ends well (headless here, ended at its first look).
TEST(DesktopEntry, EveryActionIsARunThatTheProgramTakes) {
    std::ifstream in(std::string(VORLIX_TOOLS_DIR) + "/../packaging/vorlix.desktop");
    ASSERT_TRUE(in) << "no desktop entry";
    int actions = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("Exec=vorlix ")) continue;
        ++actions;
        std::vector<std::string> args = {"--video=headless", "--keys=1:Esc"};
        std::istringstream words(line.substr(std::string("Exec=vorlix ").size()));
        for (std::string w; words >> w;) args.push_back(w);
        const ProcessResult r = run_vorlix(args, "", 20000);
        EXPECT_EQ(r.status, 0) << line << ": " << r.err;
        EXPECT_EQ(r.err, "") << line;
    }
    EXPECT_GE(actions, 3) << "a few good first runs";
}
