#include "platform/console.h"

#include <cctype>
#include <cstdio>

#include "machine/capture.h"
#include "machine/key_script.h"
#include "display/display.h"
#include "platform/low16.h"
#include "machine/program_exit.h"
#include "machine/screen.h"

namespace {

// Console input arrives a line at a time, as Enter hands it over.
char input_line[1024];
int input_length = 0;
int input_position = 0;
bool input_ended = false;

int peek_input() {
    if (input_position < input_length) return static_cast<unsigned char>(input_line[input_position]);
    if (input_ended || display == nullptr) return EOF;
    input_length = display->read_console_line(input_line, static_cast<int>(sizeof input_line));
    input_position = 0;
    Capture read{CaptureMoment::console_read, look_count};
    read.text = input_line;
    read.length = input_length > 0 ? input_length : 0;
    capture_fire(read);
    if (input_length <= 0) {
        input_length = 0;
        input_ended = true;
        return EOF;
    }
    return static_cast<unsigned char>(input_line[0]);
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// A blocking read found the queue empty: the script's next press is made at
// once, whatever its look; without one the display waits for a press.
bool wait_for_press() { return key_script_press_next() || display->wait_for_key(); }

// Said once for the dialogue of a run.
bool input_end_noted = false;

// A number as written, for a note: its sign and enough digits to know it by.
struct Written {
    static constexpr int SHOWN = 24;
    char text[SHOWN + 5] = {};
    int length = 0;
    void add(char c) {
        if (length < SHOWN) text[length++] = c;
        else if (length == SHOWN) length += std::snprintf(text + length, sizeof text - SHOWN, "...");
    }
};

void note_reading(const Written& written, std::int16_t value) {
    std::fprintf(stderr, "vorlix: note: %s is read as %d (in 16 bits, as the original read it)\n", written.text, value);
}

}  // namespace

void console_reset() {
    input_length = 0;
    input_position = 0;
    input_ended = false;
    input_end_noted = false;
}

void note_16_bit_reading(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    Written written;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        written.add(*p++);
    }
    Low16 number;
    for (; is_digit(*p); ++p) {
        number.add_digit(*p);
        written.add(*p);
    }
    if (number.changed(negative)) note_reading(written, number.value(negative));
}

void console_put_char(char c) {
    if (!screen.graphics) {
        std::fputc(c, stdout);
        return;
    }
    screen_put_char(static_cast<unsigned char>(c));
}

void print_text(const char* format, ...) {
    char text[512];
    std::va_list values;
    va_start(values, format);
    format_text_v(text, static_cast<int>(sizeof text), format, values);
    va_end(values);
    for (const char* p = text; *p != '\0'; ++p) console_put_char(*p);
    if (!screen.graphics) std::fflush(stdout);
    else if (display != nullptr) display->console_text(text);
}

std::int16_t read_integer(const char* /*format: always "%d"*/, std::int16_t* address) {
    int c = peek_input();
    while (c != EOF && std::isspace(c)) {
        ++input_position;
        c = peek_input();
    }
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        ++input_position;
        c = peek_input();
    }
    if (!is_digit(c)) {
        // The input ended with answers still to come: what was not given stays 0.
        if (c == EOF && input_ended && !input_end_noted) {
            input_end_noted = true;
            std::fprintf(stderr, "vorlix: note: the input ended before all three answers were given; the missing ones are 0\n");
        }
        return 0;
    }
    Low16 number;
    Written written;
    if (negative) written.add('-');
    while (is_digit(c)) {
        number.add_digit(static_cast<char>(c));
        written.add(static_cast<char>(c));
        ++input_position;
        c = peek_input();
    }
    *address = number.value(negative);
    if (number.changed(negative)) note_reading(written, *address);
    return 1;
}

std::int16_t key_waiting() {
    // Off the sweep's hot path (the finish calls it once a pass), so the display
    // runs at every call: serviced only every few thousand looks, as in a sweep,
    // an unpaced window would show one pass in thousands, a whole number of
    // colour cycles, and the colours would stand still.
    note_key_waiting_look();
    if (key_queue.count > 0) return 1;
    return display != nullptr && display->key_waiting_on_empty_queue() ? 1 : 0;
}

KeyCode read_key_code() {
    while (key_queue.count == 0) {
        if (display == nullptr) return 0;
        if (!wait_for_press()) {
            // Frozen for good: nothing could ever end the wait.
            std::fprintf(stderr, "vorlix: the %s ran out while the run waits for a key (frozen)\n", display->presses_from());
            end_run_abruptly(3);
        }
    }
    return key_queue_pop();
}

std::int16_t read_key() {
    if (key_queue.count == 0 && display != nullptr) wait_for_press();
    return static_cast<std::int16_t>(key_queue_pop());
}

void exit_program(std::int16_t status) {
    std::fflush(stdout);
    throw ProgramExit{status};
}
