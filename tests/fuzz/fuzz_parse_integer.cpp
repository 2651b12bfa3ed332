// parse_integer over any text: the low 16 bits of the exact value of the
// leading number after blanks and tabs, 0 without digits; never a read past the end.
#include <cstring>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Exactly the bytes up to the first NUL, then the terminator: the address
    // sanitizer sees any read beyond it.
    const std::size_t length = strnlen(reinterpret_cast<const char*>(data), size);
    const std::unique_ptr<char[]> text(new char[length + 1]);
    std::memcpy(text.get(), data, length);
    text[length] = '\0';

    const std::string_view s(text.get(), length);
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const std::size_t first_digit = i;
    while (i < s.size() && is_decimal_digit(static_cast<unsigned char>(s[i]))) ++i;
    const std::int16_t expected = exact_low16(s.substr(first_digit, i - first_digit), negative);

    const std::int16_t got = parse_integer(text.get());
    FUZZ_CHECK(got == expected, "parse_integer gave %d, the exact value's low 16 bits are %d", got, expected);
    return 0;
}
