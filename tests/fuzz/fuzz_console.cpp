// The console dialogue over any byte stream, ending anywhere. The bytes are
// typed into the line editor: Backspace ('\b') takes the line's last
// character back (never past the start of the line), Ctrl+D or Ctrl+Z at the
// start of a line ends the input (elsewhere they do nothing), and a line is
// handed over at its line break, when it fills the console's buffer, or at
// the end of the stream. Each answer is then read from what was handed over
// as the rules say: blanks and line breaks skipped, an optional sign, digits,
// their low 16 bits stored, nothing stored without digits, and the character
// that stopped the reading left unread for the next one. Input is taken a
// line at a time: exactly up to the end of the line that holds that character.
#include <span>

#include "fuzz_support.h"
#include "run/entry.h"

namespace {

constexpr std::size_t CONSOLE_LINE = 1024;  // the console's read buffer

bool is_blank_or_break(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// What the editor hands over: the text of every line, and where in the
// stream each line ends.
struct Typed {
    std::string text;
    std::vector<std::size_t> line_text_end;    // where each line ends in text
    std::vector<std::size_t> line_stream_end;  // how many bytes had been taken then
    std::size_t stream_end = 0;                // bytes taken once the input has ended
};

Typed type_lines(std::string_view input) {
    Typed t;
    std::size_t at = 0;
    for (;;) {
        std::string line;
        bool ended = false;
        while (at < input.size()) {
            const auto c = static_cast<unsigned char>(input[at++]);
            if (c == 0x04 || c == 0x1A) {
                if (line.empty()) {
                    ended = true;
                    break;
                }
                continue;
            }
            if (c == '\b') {
                if (!line.empty()) line.pop_back();
                continue;
            }
            line += static_cast<char>(c);
            if (c == '\n' || line.size() == CONSOLE_LINE) break;
        }
        if (ended || line.empty()) {  // a key, or the stream, ended the input
            t.stream_end = at;
            return t;
        }
        t.text += line;
        t.line_text_end.push_back(t.text.size());
        t.line_stream_end.push_back(at);
    }
}

struct Answer {
    bool stored;
    std::int16_t value;
    std::size_t stop;  // where the character that stopped the reading stands; size at the end of input
};

Answer read_answer(std::string_view input, std::size_t at) {
    while (at < input.size() && is_blank_or_break(static_cast<unsigned char>(input[at]))) ++at;
    bool negative = false;
    if (at < input.size() && (input[at] == '+' || input[at] == '-')) negative = input[at++] == '-';
    const std::size_t first = at;
    while (at < input.size() && is_decimal_digit(static_cast<unsigned char>(input[at]))) ++at;
    if (at == first) return {false, 0, at};
    return {true, exact_low16(input.substr(first, at - first), negative), at};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Typed typed = type_lines(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string_view input = typed.text;
    ByteStream stream(data, size);
    FreshPlatform session(stream.file());

    const Answer states = read_answer(input, 0);
    const Answer cycles = read_answer(input, states.stop);
    const Answer grid = read_answer(input, cycles.stop);
    const Answer further = read_answer(input, grid.stop);
    std::int16_t expected_size = grid.stored ? grid.value : 0;
    if (expected_size > MAX_GRID) expected_size = MAX_GRID;

    select_display();
    read_parameters(std::span<const char* const>{});
    FUZZ_CHECK(num_states == (states.stored ? states.value : 0), "states %d", num_states);
    FUZZ_CHECK(num_cycles == (cycles.stored ? cycles.value : 0), "cycles %d", num_cycles);
    FUZZ_CHECK(grid_size == expected_size, "size %d, expected %d", grid_size, expected_size);
    FUZZ_CHECK(grid_size <= MAX_GRID, "size %d above the limit", grid_size);
    check_title_line();

    // One more answer starts exactly where the size's reading stopped.
    std::int16_t value = 12345;
    read_integer("%d", &value);
    FUZZ_CHECK(value == (further.stored ? further.value : 12345), "a fourth answer read %d", value);

    // The lines up to the one that holds the character that stopped it have
    // been taken, and not a byte more.
    const std::size_t taken = stream.taken();
    if (further.stop == input.size()) {
        FUZZ_CHECK(taken == typed.stream_end, "%zu of %zu bytes taken at the end of input, expected %zu", taken, size,
                   typed.stream_end);
    } else {
        std::size_t line = 0;
        while (typed.line_text_end[line] <= further.stop) ++line;
        FUZZ_CHECK(taken == typed.line_stream_end[line], "%zu bytes taken; the reading stopped in a line that ends at %zu",
                   taken, typed.line_stream_end[line]);
    }
    return 0;
}
