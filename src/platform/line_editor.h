// The console line editor, one for every display: what is typed is echoed at
// the text cursor, Backspace takes the last character of the line back (onto
// the row above when the line wrapped), Enter hands the line over, and Ctrl+D
// or Ctrl+Z at the start of a line ends the console input. A display feeds it
// what the user types while it reads a line (Display::read_console_line).
// The line while it is typed is the capture point's to carry (run_stand).
#pragma once

#include "machine/key_codes.h"

// Begins a line into buffer (capacity characters at most).
void line_editor_begin(char* buffer, int capacity);

// One typed character, as a byte stream (standard input) holds it: '\n' is
// Enter, '\b' Backspace, 0x04 and 0x1A end the input at the start of a line
// (elsewhere they do nothing); every other byte is typed as it is.
void line_editor_type(unsigned char c);

// One key press of a keyboard (the window, the web page): Enter, Backspace,
// Ctrl+D, Ctrl+Z and the printable characters; other keys type nothing.
void line_editor_key(KeyCode code);

// A key the user pressed on a display (the window, the web page): typed
// into the line while one is read, where it never reaches the key queue;
// else into the key queue (dropped when it is full).
void key_pressed(KeyCode code);

// The input has no more to give: hands over what the line holds.
void line_editor_end_of_input();

// The line has been handed over: Enter, a full buffer (the rest of a long
// line comes as the next one), or the end of input.
bool line_editor_done();

// What was handed over: the line's length, 0 at the end of input.
int line_editor_length();
