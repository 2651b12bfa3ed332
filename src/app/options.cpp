/*
 * Turns the command line into Options in one pass, then checks how the options go together. Each
 * option word is looked up in OPTION_RULES, whose function stores the value in Options and leaves
 * notes in Seen; other words are kept as positional. The checks between options wait until the
 * pass is over, because options may stand in any order. The defaults that depend on other options,
 * the pace and the number of generations, are also filled in after the pass.
 */
#include "app/options.h"

#include <cstdint>
#include <string_view>

#include "machine/ranged_number.h"

// The ranges and defaults in this text are written by hand and are not taken from the rules. The 1
// to 50 of --gif-fps, for example, stands here, in its rule's message and in the call that reads
// it, so a change has to reach all three. The defaults of 60 cycles per second and 1000
// generations are set in parse_options.
const char* const USAGE =
    "Usage: vorlix [OPTION]... [STATES CYCLES SIZE]\n"
    "Runs a cyclic cellular automaton from a fixed random start until spirals form.\n"
    "Without all three numbers it asks for them. A word that begins with -- is an\n"
    "option wherever it stands; every word after -- is a number word.\n"
    "\n"
    "  --video=window|headless  a real window (default), or an in-memory screen\n"
    "  --adapter=vga|ega|none   modes the display offers: vga 640x480 and 640x350,\n"
    "                           ega 640x350 only, none neither (default vga)\n"
    "  --speed=N|max            cycles per second, 1 to 10000, or unpaced\n"
    "                           (default 60 in a window, max headless)\n"
    "  --calm                   the finish's colour passes at most 3 a second\n"
    "                           (for people sensitive to flicker)\n"
    "  --scale=N                window size as a multiple of the screen, 1 to 16\n"
    "                           (default, and at most: the largest that fits)\n"
    "  --scaling=integer|fit|sharp\n"
    "                           a window of any other size shows the picture at the\n"
    "                           largest whole multiple (default) or fills its\n"
    "                           height, sharp with its pixels' edges smoothed\n"
    "  --fullscreen             start full screen\n"
    "  --keys=SCRIPT            headless: key presses, LOOK:KEY[,LOOK:KEY]...\n"
    "  --screenshot=FILE        write the screen as a PNG at the end of the program\n"
    "                           (- for standard output)\n"
    "  --record=FILE            write the session (mode, parameters, key presses,\n"
    "                           pace)\n"
    "  --replay=FILE            run a recorded session again (the viewer's keys do\n"
    "                           nothing); not with --keys, --adapter or number\n"
    "                           words: the session holds them\n"
    "  --gif=FILE               write the run as an animated GIF, on the run's clock\n"
    "                           (- for standard output)\n"
    "  --gif-fps=N              its frames per second, 1 to 50 (default 25)\n"
    "  --gif-area=screen|grid|cells  the whole screen (default), the grid's square,\n"
    "                           or the cells alone with nothing written over them\n"
    "  --gif-scale=N            every frame N times as large, 1 to 8 (default 1)\n"
    "  --report[=FILE|json]     at the end: when the run settles (the first cycle\n"
    "                           from which its grid repeats, and the period), worked\n"
    "                           out past the run if need be, and how the run ended;\n"
    "                           on standard output (FILE -), as JSON with json or a\n"
    "                           FILE ending in .json\n"
    "  --stats=FILE             CSV, a row a cycle: the cells in each state, the\n"
    "                           cells changed, the spiral cores by their sense\n"
    "  --loop-gif=FILE          one period of the settled run as a GIF that loops\n"
    "                           seamlessly, a frame a cycle at --gif-fps, with\n"
    "                           --gif-area (here cells by default), --gif-scale\n"
    "  --explore                explore mode: the same rule on a board of any size,\n"
    "                           its own keys (F1 shows them); never the default\n"
    "  --board=WxH              its board, a torus (default: the window's usable\n"
    "                           area at one pixel a cell; 1920x1080 headless)\n"
    "  --states=N               its states, 2 to 255 (default 16)\n"
    "  --seed=S                 its start, 0 to 4294967295 (default 0: the original)\n"
    "  --threads=N              threads for its board, 1 to 256 (default every core)\n"
    "  --generations=N          headless: generations to run (default 1000); then\n"
    "                           --screenshot writes the board alone, a pixel a cell\n"
    "  -h, --help               show this help and exit\n"
    "  -V, --version            show the version and exit\n"
    "An option's value follows it as --opt=VALUE or as the next word (--report,\n"
    "whose value may be left out, takes only --report=VALUE).\n"
    "\n"
    "Keys: F1/F2 help on/off, F3/F4 matrix on/stop, F5/F6 freeze/restart (while\n"
    "frozen only F6 counts), F10 or Esc quit; at the end any key exits. Alt+Enter\n"
    "toggles full screen, PrtSc saves the screen as a PNG in the current folder\n"
    "(vorlix-STATES-CYCLES-SIZE-N.png). Ctrl+C or Ctrl+Break, or closing the\n"
    "window, ends the program at once. At the prompts: Enter hands the answer\n"
    "over, Backspace corrects, Ctrl+D or Ctrl+Z at the start of a line ends the\n"
    "input.\n"
    "\n"
    "Explore keys: Space run/pause, Right or . one generation on, Left one back,\n"
    "+/- faster/slower, the wheel or z/x zoom at the pointer, dragging moves the\n"
    "board, n a new seed, r the start again, s or PrtSc save the view as a PNG,\n"
    "g start/stop a GIF, F1 the keys, Esc quit.\n"
    "\n"
    "Key script: each press is made just before look LOOK at the keyboard, counted\n"
    "from 1 over the run (in a sweep, look k is the k-th cell visited). KEY is Esc,\n"
    "F1 to F12, Enter, Space, Tab, Backspace, Up, Down, Left, Right, Home, End,\n"
    "PgUp, PgDn, Ins, Del, a single character (a comma as 0x332C), or a key code\n"
    "in hex such as 0x3B00.\n"
    "\n"
    "Headless, the answers to the prompts come from standard input: a line break\n"
    "is Enter, a backspace byte corrects, byte 4 or 26 at the start of a line ends\n"
    "the input.\n"
    "\n"
    "Exit status: 0 after a run (also when the window is closed, or on Ctrl+C,\n"
    "SIGINT, SIGTERM, SIGHUP or another signal that would end it); 1 when no\n"
    "display mode can be set, or when the display server goes away (the output\n"
    "files are still written); 2 for a usage error; 3 when a headless key script\n"
    "or a replayed session runs out during a freeze; 4 when an output file, or\n"
    "standard output, could not be written.\n";

namespace {

// An empty value, as in --gif=, is refused and leaves the target as it was, since an empty string
// there means that the option was not given.
bool non_empty(std::string_view value, std::string& into) {
    if (value.empty()) return false;
    into = std::string(value);
    return true;
}

// WxH, each side 1 to 65536.
bool parse_board(std::string_view text, ExploreSettings& e) {
    // The text is split at the first x, so 640x480 gives 640 and 480. The width may already be
    // stored when the height is refused; that does no harm, because a refused value ends the
    // parsing with an error.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    return read_ranged_number(text.substr(0, x), 1, 65536, e.width) && read_ranged_number(text.substr(x + 1), 1, 65536, e.height);
}

// What the words given so far said, beyond the options themselves.
struct Seen {
    // Kept apart from the stored script, because --keys= with nothing after it still counts as
    // given in the checks that follow the pass.
    bool keys = false;
    bool adapter = false;
    const char* explore_only = nullptr;  // the first option that is explore mode's own
    const char* not_explore = nullptr;   // the first option explore mode has no use for
    bool gif_area = false;
};

// Keeps the first option noted in a slot.
void note_first(const char*& slot, const char* option) {
    // The first option wins, so --board=64x64 --seed=3 without --explore is reported with --board.
    // The slot keeps the bare pointer, so the name has to outlive the parsing, as the string
    // literals passed here do.
    if (slot == nullptr) slot = option;
}

// Each option once: its name, what values it takes (for the message; empty
// for none), and what it does with a value (false: not one of its own).
struct OptionRule {
    std::string_view name;
    std::string_view valid;
    bool (*take)(std::string_view value, Options& o, Seen& seen);
    bool value_optional = false;  // given alone, it takes the value "-"
};

// The functions capture nothing, which lets them stand as plain pointers in a constant table.
// Those without a value return their assignment, which is true, and so store and succeed in one
// step. An option given twice is taken twice, and the later value stays: --gif-fps=10 --gif-fps=20
// leaves 20.
constexpr OptionRule OPTION_RULES[] = {
    {"--help", "", [](std::string_view, Options& o, Seen&) { return o.help = true; }},
    {"--version", "", [](std::string_view, Options& o, Seen&) { return o.version = true; }},
    {"--calm", "",
     [](std::string_view, Options& o, Seen& seen) {
         // Noted rather than refused on the spot, because --explore may still come later on the
         // line.
         note_first(seen.not_explore, "--calm");
         return o.machine.calm = true;
     }},
    {"--fullscreen", "", [](std::string_view, Options& o, Seen&) { return o.view.fullscreen = true; }},
    {"--video", "window or headless",
     [](std::string_view v, Options& o, Seen&) {
         if (v == "window") o.video = Video::window;
         else if (v == "headless") o.video = Video::headless;
         else return false;
         return true;
     }},
    {"--adapter", "vga, ega or none",
     [](std::string_view v, Options& o, Seen& seen) {
         seen.adapter = true;
         note_first(seen.not_explore, "--adapter");
         if (v == "vga") o.machine.adapter = Adapter::vga;
         else if (v == "ega") o.machine.adapter = Adapter::ega;
         else if (v == "none") o.machine.adapter = Adapter::none;
         else return false;
         return true;
     }},
    {"--speed", "1 to 10000, or max",
     [](std::string_view v, Options& o, Seen&) {
         o.speed_given = true;
         // max is held as 0, a number the range from 1 cannot give. speed_given, set just before,
         // is what tells an explicit max from a speed that was never mentioned.
         if (v != "max") return read_ranged_number(v, 1, 10000, o.machine.speed);
         o.machine.speed = 0;
         return true;
     }},
    {"--scale", "1 to 16",
     [](std::string_view v, Options& o, Seen& seen) {
         note_first(seen.not_explore, "--scale");
         return read_ranged_number(v, 1, 16, o.view.scale);
     }},
    {"--scaling", "integer, fit or sharp",
     [](std::string_view v, Options& o, Seen& seen) {
         note_first(seen.not_explore, "--scaling");
         if (v == "integer") o.view.scaling = Scaling::integer;
         else if (v == "fit") o.view.scaling = Scaling::fit;
         else if (v == "sharp") o.view.scaling = Scaling::sharp;
         else return false;
         return true;
     }},
    {"--keys", "LOOK:KEY[,LOOK:KEY]...",
     [](std::string_view v, Options& o, Seen& seen) {
         note_first(seen.not_explore, "--keys");
         o.keys = std::string(v);  // its own errors come when the script is read
         return seen.keys = true;
     }},
    {"--screenshot", "a file name, or - for standard output", [](std::string_view v, Options& o, Seen&) { return non_empty(v, o.output.screenshot); }},
    {"--record", "a file name",
     [](std::string_view v, Options& o, Seen& seen) {
         note_first(seen.not_explore, "--record");
         return non_empty(v, o.output.record);
     }},
    {"--replay", "a session file",
     [](std::string_view v, Options& o, Seen&) {
         o.view.replaying = true;
         return non_empty(v, o.replay);
     }},
    {"--gif", "a file name, or - for standard output", [](std::string_view v, Options& o, Seen&) { return non_empty(v, o.output.gif); }},
    {"--gif-fps", "1 to 50", [](std::string_view v, Options& o, Seen&) { return read_ranged_number(v, 1, 50, o.output.gif_fps); }},
    {"--gif-area", "screen, grid or cells",
     [](std::string_view v, Options& o, Seen& seen) {
         if (v == "screen") o.output.gif_area = GifArea::screen;
         else if (v == "grid") o.output.gif_area = GifArea::grid;
         else if (v == "cells") o.output.gif_area = GifArea::cells;
         else return false;
         // Says that the area was chosen, which the area alone cannot show: by the help, the
         // default is the screen for --gif but the cells for --loop-gif.
         o.output.gif_area_given = true;
         return seen.gif_area = true;
     }},
    {"--gif-scale", "1 to 8",
     [](std::string_view v, Options& o, Seen& seen) {
         seen.gif_area = true;  // explore mode's GIF is the board, one pixel a cell
         return read_ranged_number(v, 1, 8, o.output.gif_scale);
     }},
    // Explore mode.
    {"--explore", "", [](std::string_view, Options& o, Seen&) { return o.explore.on = true; }},
    {"--board", "WIDTHxHEIGHT, each 1 to 65536",
     [](std::string_view v, Options& o, Seen& seen) {
         note_first(seen.explore_only, "--board");
         return parse_board(v, o.explore);
     }},
    {"--states", "2 to 255",
     [](std::string_view v, Options& o, Seen& seen) {
         note_first(seen.explore_only, "--states");
         return read_ranged_number(v, 2, 255, o.explore.states);
     }},
    {"--seed", "0 to 4294967295",
     [](std::string_view v, Options& o, Seen& seen) {
         note_first(seen.explore_only, "--seed");
         return read_ranged_number<std::uint32_t>(v, 0, UINT32_MAX, o.explore.seed);
     }},
    {"--threads", "1 to 256",
     [](std::string_view v, Options& o, Seen& seen) {
         note_first(seen.explore_only, "--threads");
         return read_ranged_number(v, 1, 256, o.explore.threads);
     }},
    {"--generations", "0 to 1000000000000",
     [](std::string_view v, Options& o, Seen& seen) {
         note_first(seen.explore_only, "--generations");
         // Needed twice after the pass: a window run refuses the option, and a run without it gets
         // 1000. The number itself could not tell, since 0 is a valid count.
         o.explore.generations_given = true;
         return read_ranged_number<std::uint64_t>(v, 0, 1'000'000'000'000, o.explore.generations);
     }},
    {"--report", "a file name, json, or - for standard output",
     [](std::string_view v, Options& o, Seen&) {
         // "json" alone is the form on standard output; a name ending in .json a file in that form.
         o.output.report_json = v == "json" || (v.size() > 5 && v.ends_with(".json"));
         // json is turned into the standard output name, and --report alone arrives here as -
         // already, while --report= is refused as empty. The length test above asks for something
         // before the ending: a.json selects JSON, a file named just .json gets the plain text.
         return non_empty(v == "json" ? "-" : v, o.output.report);
     },
     true},
    {"--stats", "a file name", [](std::string_view v, Options& o, Seen&) { return non_empty(v, o.output.stats); }},
    {"--loop-gif", "a file name", [](std::string_view v, Options& o, Seen&) { return non_empty(v, o.output.loop_gif); }},
};

// The two short forms every command-line user tries first.
std::string_view long_form(std::string_view word) {
    // Other words with a single dash are returned as they are and end up among the positional
    // words, so -5 is a number word and -x is no unknown option here.
    if (word == "-h") return "--help";
    if (word == "-V") return "--version";
    return word;
}

}  // namespace

// False means that error holds the reason and that options may be half filled. error must come in
// empty, because the checks after the pass take a non-empty one as a failure. --help and --version
// just set their flags and parsing goes on, so a wrong option after them is still an error.
bool parse_options(int argc, const char* const* argv, Options& options, std::string& error) {
    Seen seen;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        // After -- the short forms are no longer translated, so a later -h stays an ordinary word.
        const std::string_view word = options_ended ? std::string_view(argv[i]) : long_form(argv[i]);
        if (options_ended || !word.starts_with("--")) {
            options.positional.push_back(argv[i]);
            continue;
        }
        if (word == "--") {
            options_ended = true;
            continue;
        }
        // The split is at the first =, so --gif=a=b.gif names the file a=b.gif. Without one,
        // substr to npos takes the whole word as the name.
        const std::size_t eq = word.find('=');
        const std::string_view name = word.substr(0, eq);
        bool has_value = eq != std::string_view::npos;
        std::string_view value = has_value ? word.substr(eq + 1) : std::string_view{};
        const OptionRule* rule = nullptr;
        for (const OptionRule& r : OPTION_RULES)
            if (r.name == name) rule = &r;
        if (rule == nullptr) {
            error = "unknown option '" + std::string(name) + "'";
            return false;
        }
        const bool takes_value = !rule->valid.empty();
        // Refused even when empty: --calm= has a value of no characters and is an error too.
        if (has_value && !takes_value) {
            error = "option " + std::string(name) + " takes no value";
            return false;
        }
        // --opt VALUE as well as --opt=VALUE; a word that is itself an option is no value.
        // An option whose value may be left out takes only --opt=VALUE.
        if (!has_value && takes_value && !rule->value_optional && i + 1 < argc &&
            !std::string_view(argv[i + 1]).starts_with("--")) {
            // Moving i on consumes the next word, so it is not read again as a positional one.
            // --gif-fps 20 gives 20, and --gif - gives -, which has one dash and so passes the
            // test for an option.
            value = argv[++i];
            has_value = true;
        }
        // Reached at the end of the line or when another option follows, as in --gif --calm.
        // --gif= does not come here: its empty value is refused by the rule itself below.
        if (!has_value && takes_value && !rule->value_optional) {
            error = "option " + std::string(name) + " needs a value (" + std::string(rule->valid) + "): " +
                    std::string(name) + "=VALUE or " + std::string(name) + " VALUE";
            return false;
        }
        // An option whose value was left out is handed -, so a bare --report means standard
        // output. In --report out.txt the second word is therefore not its value but a positional
        // word.
        if (!rule->take(!has_value && rule->value_optional ? "-" : value, options, seen)) {
            error = "invalid value for " + std::string(name) + ": '" + std::string(value) + "' (valid: " +
                    std::string(rule->valid) + ")";
            return false;
        }
    }
    // One chain of else, so just the first conflict found is reported.
    if (options.explore.on) {
        // Its own board and keys: the original's words and inputs mean nothing there.
        if (!options.replay.empty()) error = "--replay cannot be given with --explore";
        else if (seen.not_explore != nullptr) error = std::string(seen.not_explore) + " cannot be given with --explore";
        else if (seen.gif_area) error = "--gif-area cannot be given with --explore (its GIF is the board)";
        else if (!options.positional.empty())
            error = "--explore takes no STATES CYCLES SIZE words (its board: --board, --states, --seed)";
        else if (options.explore.generations_given && options.video != Video::headless)
            error = "option --generations needs --video=headless (the window runs until Esc)";
        if (!error.empty()) return false;
        // Filled in here rather than in the rule, which does not run when the option is absent.
        if (!options.explore.generations_given) options.explore.generations = 1000;
    } else if (seen.explore_only != nullptr) {
        error = "option " + std::string(seen.explore_only) + " needs --explore";
        return false;
    }
    // With --explore the branch above has already refused a replay, so this concerns ordinary
    // runs.
    if (!options.replay.empty()) {
        // The session holds the keys, the parameters and the display mode.
        if (seen.keys) error = "--replay cannot be given with --keys";
        else if (!options.positional.empty()) error = "--replay cannot be given with parameter words";
        else if (seen.adapter) error = "--replay cannot be given with --adapter (the session holds the display mode)";
        if (!error.empty()) return false;
    }
    // Waits for the end of the pass so that --video=headless may follow --keys. window_plays_keys
    // lifts the condition for a program whose window takes a script.
    if (seen.keys && options.video != Video::headless && !options.window_plays_keys) {
        error = "option --keys needs --video=headless";
        return false;
    }
    options.output.words.assign(options.positional.begin(), options.positional.end());
    // The default depends on the display, which may be named by the last word, so it is chosen at
    // the very end: 60 in a window, and 0, which is unpaced, when headless.
    if (!options.speed_given) options.machine.speed = options.video == Video::window ? 60 : 0;
    return true;
}
