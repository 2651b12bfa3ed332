/*
 * Shows five lines of text at fixed rows, or wipes them by writing five lines of blanks over the
 * same place, both through one writer that formats each line in the shared text_line buffer.
 */
#include "readouts/help_panel.h"

#include "platform/console.h"
#include "platform/graphics.h"
#include "run/shared_state.h"

namespace {

constexpr std::int16_t HELP_FIRST_ROW = 18;
constexpr std::int16_t HELP_COLUMN = 2;

constexpr const char* HELP_LINES[5] = {
    "A cell increments its state (color) when",
    "the state of any side-adjoining cell (not",
    "a corner-adjoining cell) is one greater",
    "than its own state.  Matrix shows the ",
    "states (colors) of the upper left corner.",
};

// 41 blanks: as wide as the longest help line.
constexpr const char* HELP_BLANK = "                                         ";

// Taking a reference to an array of five makes a table of another length fail to compile, which
// keeps the loop bound true.
void write_panel(const char* const (&lines)[5]) {
    for (std::int16_t i = 0; i < 5; ++i) {
        set_text_position(static_cast<std::int16_t>(HELP_FIRST_ROW + i), HELP_COLUMN);
        // The line is the whole format; it holds no conversions.
        format_text(text_line, "%s", lines[i]);
        write_text(text_line);
    }
}

constexpr const char* BLANK_LINES[5] = {HELP_BLANK, HELP_BLANK, HELP_BLANK, HELP_BLANK, HELP_BLANK};

}  // namespace

void show_help() { write_panel(HELP_LINES); }
void hide_help() { write_panel(BLANK_LINES); }
