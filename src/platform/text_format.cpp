#include <cstdio>

#include "platform/console.h"

void format_text_v(char* buffer, int size, const char* format, std::va_list values) {
    if (size <= 0) return;
    if (std::vsnprintf(buffer, static_cast<std::size_t>(size), format, values) < 0) buffer[0] = '\0';
}

std::int16_t parse_integer(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // Unsigned 16-bit arithmetic wraps by definition: the low 16 bits of the exact value.
    std::uint16_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(*p - '0'));
    if (negative) value = static_cast<std::uint16_t>(0u - value);
    return static_cast<std::int16_t>(value);
}

std::uint32_t random_state = 1;

std::int16_t random_number() {
    random_state = random_state * 214013u + 2531011u;
    return static_cast<std::int16_t>((random_state >> 16) & 0x7FFF);
}
