// The console dialogue over any byte stream, ending anywhere. Each answer is
// read as the rules say: blanks and line breaks skipped, an optional sign,
// digits, their low 16 bits stored, nothing stored without digits, and the
// character that stopped the reading left unread for the next one. Input is
// taken a line at a time: never beyond the line that holds that character.
#include <span>

#include "fuzz_support.h"
#include "run/entry.h"

namespace {

bool is_blank_or_break(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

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
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ByteStream stream(data, size);
    HeadlessSession session(stream.file());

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

    // Everything up to the character that stopped it has been taken, and
    // nothing after the line that holds it.
    const std::size_t taken = stream.taken();
    if (further.stop == size) {
        FUZZ_CHECK(taken == size, "%zu of %zu bytes taken at the end of input", taken, size);
    } else {
        const std::size_t line_break = input.find('\n', further.stop);
        const std::size_t line_end = line_break == std::string_view::npos ? size : line_break + 1;
        FUZZ_CHECK(taken > further.stop && taken <= line_end, "%zu bytes taken; the reading stopped at %zu, its line ends at %zu",
                   taken, further.stop, line_end);
    }
    return 0;
}
