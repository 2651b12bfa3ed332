#include "platform/line_editor.h"

#include <cstdio>

#include "machine/capture.h"
#include "machine/key_queue.h"
#include "platform/console.h"
#include "machine/screen.h"

namespace {

constexpr unsigned char CTRL_D = 0x04;
constexpr unsigned char CTRL_Z = 0x1A;

char* line = nullptr;
int capacity = 0;
int length = 0;
bool done = true;
bool ended = false;

// Takes the last character back off the screen. Nothing is refused here: the
// caller only erases what the line holds.
void unecho() {
    if (!screen.graphics) {
        std::fputs("\b \b", stdout);
        return;
    }
    screen_take_back_char();
}

// What the capture point carries of the line while it is typed.
void tell_stand() {
    const bool typing = !done && line != nullptr;
    run_stand.typed = typing ? line : nullptr;
    run_stand.typed_length = typing ? length : 0;
}

}  // namespace

void line_editor_begin(char* buffer, int buffer_capacity) {
    line = buffer;
    capacity = buffer_capacity;
    length = 0;
    ended = false;
    done = capacity <= 0;
    tell_stand();
}

namespace {

void edit(unsigned char c) {
    if (done) return;
    if (c == CTRL_D || c == CTRL_Z) {
        if (length == 0) {
            ended = true;
            done = true;
        }
        return;
    }
    if (c == '\b') {
        if (length == 0) return;  // the prompt before the line is not the line's to take back
        --length;
        unecho();
        return;
    }
    line[length++] = static_cast<char>(c);
    console_put_char(static_cast<char>(c));
    if (c == '\n' || length == capacity) done = true;
}

}  // namespace

void line_editor_type(unsigned char c) {
    edit(c);
    tell_stand();
}

void line_editor_key(KeyCode code) {
    const auto c = static_cast<unsigned char>(code & 0xFF);
    if (c == '\r') line_editor_type('\n');  // the Enter key's character
    else if (c == '\b' || c == CTRL_D || c == CTRL_Z || (c >= 0x20 && c <= 0x7E)) line_editor_type(c);
}

void key_pressed(KeyCode code) {
    if (!done) line_editor_key(code);
    else key_queue_push(code);
}

void line_editor_end_of_input() {
    if (done) return;
    ended = length == 0;
    done = true;
    tell_stand();
}

bool line_editor_done() { return done; }

int line_editor_length() { return ended ? 0 : length; }
