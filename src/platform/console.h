// Console text, number formatting and parsing, the keyboard, pseudo-random
// numbers and the end of the program. Values are 16-bit.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "machine/key_queue.h"
#include "machine/look_gate.h"

#define VORLIX_PRINTF(f, a) __attribute__((format(printf, f, a)))

// printf-style: %d, %3d, %1d. Never writes past the buffer; truncates instead.
void format_text_v(char* buffer, int size, const char* format, std::va_list values);
template <int N>
VORLIX_PRINTF(2, 3) inline void format_text(char (&buffer)[N], const char* format, ...) {
    std::va_list values;
    va_start(values, format);
    format_text_v(buffer, N, format, values);
    va_end(values);
}

// Console output: on the graphics screen at the text cursor once a mode is
// set, on standard output before. "\n" goes to column 1 of the next row.
VORLIX_PRINTF(1, 2) void print_text(const char* format, ...);
void console_put_char(char c);

// Reads "%d" from the console: skips blanks and line breaks, takes a sign and
// digits, stores the low 16 bits. Without digits nothing is stored; the
// character that stopped it stays unread. Returns 1 when it stored a value.
std::int16_t read_integer(const char* format, std::int16_t* address);
// Forgets console input that was read ahead (new run).
void console_reset();

// Skips blanks and tabs, takes a sign and digits: the low 16 bits, 0 without digits.
std::int16_t parse_integer(const char* text);

// When parse_integer's 16-bit reading of a parameter word is not the number
// written, one note on standard error says how it is read (the typed answers
// of read_integer say so themselves).
void note_16_bit_reading(const char* text);

extern std::uint32_t random_state;
std::int16_t random_number();
// The same generator over a state of the caller's own.
inline std::int16_t random_number_from(std::uint32_t& state) {
    state = state * 214013u + 2531011u;
    return static_cast<std::int16_t>((state >> 16) & 0x7FFF);
}

// The keyboard. A look (poll_key, key_waiting) returns at once.
inline KeyCode poll_key() {
    note_look();
    return key_queue_front();
}
std::int16_t key_waiting();
// Both wait for a press and remove it; with no display installed there is
// nothing to wait for, and they take what waits, 0 for none.
KeyCode read_key_code();
std::int16_t read_key();

// Writes out console output and ends the program with that status.
[[noreturn]] void exit_program(std::int16_t status);
