// The command line: words (the input split at NUL bytes) through parse_options,
// then the positional words through read_parameters on the headless display.
// An accepted line takes only known options with values in range, keeps the
// other words (and every word after --) in order as positional ones, and reads
// back the same when written out again; a rejected one names an option. Three or more positional words
// give the three parameters as parse_integer reads them, the size at most 200;
// fewer run the dialogue, which with no console input leaves all three at 0.
#include <span>

#include "fuzz_support.h"
#include "run/entry.h"
#include "app/options.h"

namespace {

// The input becomes an argument list of at most this many words after the program name, and
// parse_options reads it. The entry point walks the same words with the two name tables to work
// out which are positional, then checks ranges and forbidden combinations. written_out and
// same_options carry the result through a second parse. Last, read_parameters fills the globals
// num_states, num_cycles and grid_size, which are compared with leading_number's results. The
// options hold pointers into the word lists, so those lists must outlive them unchanged.
constexpr std::size_t MAX_WORDS = 64;

// Options that never take the next word: switches, and --report, whose value may be left out.
constexpr std::string_view SWITCH_NAMES[] = {"--help", "--version", "--fullscreen", "--calm", "--report", "--explore"};
// Each of these takes its value after '=' or from the next word. A name put in the wrong table
// would make the walk below skip a positional word or count a value as one.
constexpr std::string_view VALUE_NAMES[] = {"--video", "--adapter", "--speed", "--scale", "--scaling", "--keys",
                                            "--screenshot", "--record", "--replay", "--gif", "--gif-fps",
                                            "--gif-area", "--gif-scale", "--stats", "--loop-gif", "--board", "--states",
                                            "--seed", "--threads", "--generations"};

bool known_option(std::string_view word) {
    // Without '=' find gives npos and substr keeps the whole word; "--speed=5" is looked up as
    // "--speed".
    const std::string_view name = word.substr(0, word.find('='));
    for (const auto n : SWITCH_NAMES)
        if (name == n) return true;
    for (const auto n : VALUE_NAMES)
        if (name == n) return true;
    return false;
}

// An option written without =VALUE that takes the next word as its value.
bool takes_next_word(std::string_view word) {
    // The whole word is compared, so "--speed=5" matches nothing here and the word after it is not
    // swallowed.
    for (const auto n : VALUE_NAMES)
        if (word == n) return true;
    return false;
}

// The leading number of a word as the command line reads it, from its exact value.
std::int16_t leading_number(std::string_view word) {
    std::size_t i = 0;
    while (i < word.size() && (word[i] == ' ' || word[i] == '\t')) ++i;
    bool negative = false;
    // The increment consumes either sign, but only '-' sets negative. A second sign is not
    // skipped, so "+-5" has no digits and gives 0.
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
    const std::size_t first = i;
    while (i < word.size() && is_decimal_digit(static_cast<unsigned char>(word[i]))) ++i;
    // Wraps to 16 bits instead of saturating: "40000" gives -25536 and "65537" gives 1.
    return exact_low16(word.substr(first, i - first), negative);
}

std::vector<std::string> written_out(const Options& o) {
    // The first word stands where the program name does in argv; the options start at index 1.
    std::vector<std::string> words = {"vorlix"};
    if (o.help) words.emplace_back("--help");
    if (o.version) words.emplace_back("--version");
    words.emplace_back(o.video == Video::headless ? "--video=headless" : "--video=window");
    // A replay takes its mode from the session: no --adapter beside it.
    if (o.replay.empty())
        words.emplace_back(o.machine.adapter == Adapter::vga ? "--adapter=vga"
                           : o.machine.adapter == Adapter::ega ? "--adapter=ega"
                                                                : "--adapter=none");
    // Written only when it was given, because same_options compares speed_given as well as the
    // speed. Speed 0 goes out as "max".
    if (o.speed_given) words.push_back(o.machine.speed == 0 ? "--speed=max" : "--speed=" + std::to_string(o.machine.speed));
    // A scale of 0 is left out, so the second parse must arrive at 0 by itself.
    if (o.view.scale != 0) words.push_back("--scale=" + std::to_string(o.view.scale));
    words.emplace_back(o.view.scaling == Scaling::fit     ? "--scaling=fit"
                       : o.view.scaling == Scaling::sharp ? "--scaling=sharp"
                                                          : "--scaling=integer");
    if (o.view.fullscreen) words.emplace_back("--fullscreen");
    if (o.machine.calm) words.emplace_back("--calm");
    if (!o.keys.empty()) words.push_back("--keys=" + o.keys);
    if (!o.output.screenshot.empty()) words.push_back("--screenshot=" + o.output.screenshot);
    if (!o.output.record.empty()) words.push_back("--record=" + o.output.record);
    if (!o.replay.empty()) words.push_back("--replay=" + o.replay);
    if (!o.output.gif.empty()) words.push_back("--gif=" + o.output.gif);
    // The value as the next word, the other form.
    words.emplace_back("--gif-fps");
    words.push_back(std::to_string(o.output.gif_fps));
    words.emplace_back(o.output.gif_area == GifArea::grid    ? "--gif-area=grid"
                       : o.output.gif_area == GifArea::cells ? "--gif-area=cells"
                                                             : "--gif-area=screen");
    words.push_back("--gif-scale=" + std::to_string(o.output.gif_scale));
    words.emplace_back("--");  // a positional word may begin with -- too
    for (const char* p : o.positional) words.emplace_back(p);
    return words;
}

bool same_options(const Options& a, const Options& b) {
    if (a.positional.size() != b.positional.size()) return false;
    // Compares the text, not the pointers: the two sets of options point into different word
    // lists.
    for (std::size_t i = 0; i < a.positional.size(); ++i)
        if (std::string_view(a.positional[i]) != b.positional[i]) return false;
    return a.help == b.help && a.version == b.version && a.video == b.video && a.speed_given == b.speed_given &&
           a.machine.adapter == b.machine.adapter && a.machine.speed == b.machine.speed &&
           a.view.scale == b.view.scale && a.view.scaling == b.view.scaling &&
           a.view.fullscreen == b.view.fullscreen &&
           a.keys == b.keys && a.output.screenshot == b.output.screenshot &&
           a.output.record == b.output.record && a.replay == b.replay && a.view.replaying == b.view.replaying &&
           a.output.gif == b.output.gif && a.output.gif_fps == b.output.gif_fps &&
           a.output.gif_area == b.output.gif_area && a.output.gif_scale == b.output.gif_scale && a.machine.calm == b.machine.calm;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words = {"vorlix"};
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The <= lets an empty last word through: empty input gives one empty word, and "a" followed
    // by a NUL gives "a" and "". Input beyond the word limit is dropped.
    for (std::size_t start = 0; start <= bytes.size() && words.size() <= MAX_WORDS;) {
        // Without a further NUL, find gives npos; min turns that into the end of the input, and
        // start then moves past it to stop the loop.
        const std::size_t nul = std::min(bytes.find('\0', start), bytes.size());
        words.emplace_back(bytes.substr(start, nul - start));
        start = nul + 1;
    }
    std::vector<const char*> argv;
    // Taken only once words is complete: growing the vector can move the strings and leave these
    // pointers dangling. No null pointer follows the last word, so the count passed on is the only
    // bound.
    for (const auto& w : words) argv.push_back(w.c_str());

    Options options;
    std::string error;
    const bool accepted = parse_options(static_cast<int>(argv.size()), argv.data(), options, error);
    if (!accepted) {
        bool names_an_option = false;
        for (std::size_t i = 1; i < words.size(); ++i) {
            const std::string_view w = words[i];
            // Only the part before '=' is searched for, so the message need not quote the value.
            if (w.starts_with("--") && error.find(w.substr(0, w.find('='))) != std::string::npos) names_an_option = true;
            // The short forms count as named when the message uses their long names.
            if ((w == "-h" || w == "-V") && error.find(w == "-h" ? "--help" : "--version") != std::string::npos)
                names_an_option = true;
        }
        FUZZ_CHECK(names_an_option, "the message '%s' names no option of the line", error.c_str());
        return 0;
    }

    std::vector<const char*> expected_positional;
    bool options_ended = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        std::string_view w = words[i];
        // Short forms are widened only before "--"; after it "-h" is an ordinary positional word.
        if (!options_ended && w == "-h") w = "--help";
        if (!options_ended && w == "-V") w = "--version";
        // One dash does not make an option, so "-4" stays positional and can serve as a negative
        // parameter. The "--" itself is not kept.
        if (options_ended || !w.starts_with("--")) expected_positional.push_back(argv[i]);
        else if (w == "--") options_ended = true;
        else {
            FUZZ_CHECK(known_option(w), "the unknown option '%s' was accepted", words[i].c_str());
            // In "--keys --" the second word is therefore the value and does not end the options.
            if (takes_next_word(w)) ++i;  // its value, whatever it holds
        }
    }
    // These are vectors of const char*, so the comparison is by address: the parser must keep the
    // very pointers from argv, in order.
    FUZZ_CHECK(options.positional == expected_positional, "%zu positional words kept, %zu given", options.positional.size(),
               expected_positional.size());
    FUZZ_CHECK(options.machine.speed >= 0 && options.machine.speed <= 10000, "speed %d", options.machine.speed);
    // Without a given speed the window runs at 60 and the headless display at 0.
    FUZZ_CHECK(options.speed_given || options.machine.speed == (options.video == Video::window ? 60 : 0),
               "default speed %d", options.machine.speed);
    FUZZ_CHECK(options.view.scale >= 0 && options.view.scale <= 16, "scale %d", options.view.scale);
    FUZZ_CHECK(options.keys.empty() || options.video == Video::headless, "a key script for the window");
    FUZZ_CHECK(options.output.gif_scale >= 1 && options.output.gif_scale <= 8, "GIF scale %d", options.output.gif_scale);
    FUZZ_CHECK(options.output.gif_fps >= 1 && options.output.gif_fps <= 50, "GIF at %d frames", options.output.gif_fps);
    FUZZ_CHECK(options.replay.empty() || (options.keys.empty() && options.positional.empty()),
               "a replay with a key script or parameter words");

    const std::vector<std::string> again = written_out(options);
    std::vector<const char*> again_argv;
    for (const auto& w : again) again_argv.push_back(w.c_str());
    Options reread;
    // The parse stands left of && so that reread is filled before it is compared.
    FUZZ_CHECK(parse_options(static_cast<int>(again_argv.size()), again_argv.data(), reread, error) &&
                   same_options(reread, options),
               "the options written out read back differently (%s)", error.c_str());

    // Stays alive to the end of the function, so the parameter reading and the title check both
    // run within it.
    FreshPlatform session(nullptr);
    select_display();
    read_parameters(options.positional);
    // These zeros remain the expected values when fewer than three positional words were given.
    std::int16_t states = 0, cycles = 0, grid = 0;
    if (options.positional.size() >= 3) {
        states = leading_number(options.positional[0]);
        cycles = leading_number(options.positional[1]);
        grid = leading_number(options.positional[2]);
        // The limit applies after the wrap to 16 bits: "65546" becomes 10 and stays, "70000"
        // becomes 4464 and is cut to MAX_GRID. A negative size is left as it is.
        if (grid > MAX_GRID) grid = MAX_GRID;
    }
    FUZZ_CHECK(num_states == states && num_cycles == cycles && grid_size == grid, "parameters %d %d %d, expected %d %d %d",
               num_states, num_cycles, grid_size, states, cycles, grid);
    FUZZ_CHECK(grid_size <= MAX_GRID, "size %d above the limit", grid_size);
    // Builds its expected text from the same three globals, so it has to follow read_parameters.
    check_title_line();
    return 0;
}
