/*
 * Formats text into bounded buffers, parses wrapping 16-bit integers and draws random numbers.
 */
#include <cstdio>

#include "platform/console.h"
#include "platform/low16.h"

void format_text_v(char* buffer, int size, const char* format, std::va_list values) {
    if (size <= 0) return;
    // Longer text is cut to size - 1 characters.
    if (std::vsnprintf(buffer, static_cast<std::size_t>(size), format, values) < 0) buffer[0] = '\0';
}

std::int16_t parse_integer(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    Low16 number;
    // Stops at the first non-digit: "12x" gives 12, "-" gives 0, "40000" wraps to -25536.
    for (; *p >= '0' && *p <= '9'; ++p) number.add_digit(*p);
    return number.value(negative);
}

std::uint32_t random_state = 1;

std::int16_t random_number() { return random_number_from(random_state); }
