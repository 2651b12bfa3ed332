// Decimal digits taken into 16 bits, as the original's 16-bit arithmetic kept
// them: the low 16 bits of the exact value. Unsigned arithmetic wraps by
// definition, so nothing here is undefined, however many digits come.
#pragma once

#include <cstdint>

struct Low16 {
    std::uint16_t magnitude = 0;

    void add_digit(char digit) {
        magnitude = static_cast<std::uint16_t>(magnitude * 10u + static_cast<unsigned>(digit - '0'));
    }
    std::int16_t value(bool negative) const {
        return static_cast<std::int16_t>(negative ? static_cast<std::uint16_t>(0u - magnitude) : magnitude);
    }
};
