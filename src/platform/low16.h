// Decimal digits taken into 16 bits, as the original's 16-bit arithmetic kept
// them: the low 16 bits of the exact value. Unsigned arithmetic wraps by
// definition, so nothing here is undefined, however many digits come.
#pragma once

#include <cstdint>

struct Low16 {
    std::uint16_t magnitude = 0;
    std::uint32_t exact = 0;  // the digits' value while it stays small enough to tell
    bool beyond = false;      // more than 16 bits could hold, whatever the sign

    void add_digit(char digit) {
        const auto d = static_cast<unsigned>(digit - '0');
        magnitude = static_cast<std::uint16_t>(magnitude * 10u + d);
        if (beyond) return;
        exact = exact * 10u + d;
        beyond = exact > 65536u;
    }
    std::int16_t value(bool negative) const {
        return static_cast<std::int16_t>(negative ? static_cast<std::uint16_t>(0u - magnitude) : magnitude);
    }
    // Whether the 16-bit value is not the number written.
    bool changed(bool negative) const { return beyond || exact > (negative ? 32768u : 32767u); }
};
