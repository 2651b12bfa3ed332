// What the fuzz targets share: a failed property aborts with a message (libFuzzer
// keeps the input), an exact decimal reference, and a headless run in this process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "display/display.h"
#include "display/headless_display.h"
#include "app/run_start.h"
#include "machine/screen_image.h"
#include "machine/screen.h"
#include "run/shared_state.h"
#include "testkit/fresh_platform.h"
#include "testkit/screen_text.h"

#define FUZZ_CHECK(condition, ...)                                                            \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n  ", #condition, __FILE__, __LINE__); \
            std::fprintf(stderr, __VA_ARGS__);                                                \
            std::fputc('\n', stderr);                                                         \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)

inline bool is_decimal_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// The low 16 bits of the exact value of a signed decimal number, as a 16-bit
// signed integer. The exact value is built as a binary big number (base 2^32
// limbs, nine digits at a time), so nothing here wraps on the way.
inline std::int16_t exact_low16(std::string_view digits, bool negative) {
    std::vector<std::uint32_t> limbs{0};
    std::size_t i = 0;
    while (i < digits.size()) {
        std::uint64_t chunk = 0;
        std::uint64_t scale = 1;
        for (int k = 0; k < 9 && i < digits.size(); ++k, ++i) {
            chunk = chunk * 10 + static_cast<std::uint64_t>(digits[i] - '0');
            scale *= 10;
        }
        std::uint64_t carry = chunk;
        for (auto& limb : limbs) {
            const std::uint64_t v = static_cast<std::uint64_t>(limb) * scale + carry;
            limb = static_cast<std::uint32_t>(v & 0xFFFFFFFFu);
            carry = v >> 32;
        }
        if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
    }
    std::uint32_t low = limbs[0] & 0xFFFFu;
    if (negative) low = (0x10000u - low) & 0xFFFFu;  // two's complement of the magnitude
    return static_cast<std::int16_t>(low >= 0x8000u ? static_cast<int>(low) - 0x10000 : static_cast<int>(low));
}

// Console input from bytes: a memory stream, or none for no bytes.
class ByteStream {
public:
    ByteStream(const std::uint8_t* data, std::size_t size)
        : bytes_(reinterpret_cast<const char*>(data), size),
          file_(size > 0 ? fmemopen(bytes_.data(), bytes_.size(), "r") : nullptr) {}
    ~ByteStream() {
        if (file_ != nullptr) std::fclose(file_);
    }
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;
    std::FILE* file() const { return file_; }
    // How many bytes the program has taken from the stream.
    std::size_t taken() const { return file_ == nullptr ? 0 : static_cast<std::size_t>(std::ftell(file_)); }

private:
    std::string bytes_;
    std::FILE* file_;
};

// The title line stands first on a fresh screen: row 1, wrapping after column 80.
inline void check_title_line() {
    char expected[160];
    std::snprintf(expected, sizeof expected, "The Vorlix Automaton (Lumenal, Aug 89): states=%d, cycles=%d, size=%d",
                  num_states, num_cycles, grid_size);
    const std::string title = expected;
    // The two top text rows of the 480-line screen are enough to read it.
    IndexedImage image;
    image.width = SCREEN_WIDTH;
    image.height = 32;
    image.pixels.assign(&screen.pixels[0][0], &screen.pixels[0][0] + image.width * image.height);
    const std::string first = row_text(image, 1);
    FUZZ_CHECK(first == title.substr(0, 80), "row 1 reads '%s', expected '%s'", first.c_str(), expected);
    if (title.size() > 80) {
        const std::string second = row_text(image, 2);
        FUZZ_CHECK(second == title.substr(80), "row 2 reads '%s', expected the end of '%s'", second.c_str(), expected);
    }
}
