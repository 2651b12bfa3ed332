// The program's texts as a user reads them on the screen, written out here
// once, independently of the code that writes them.
#pragma once

#include <string>

// Being inline, these constants are one shared object for all the sources that include the header.
inline const std::string INTRO_LINES[4] = {
    "Vorlix is a cyclic automaton, from Brannock, Lumenal, Aug 1989",
    "Starting from a random pattern, it generates a highly organized pattern.",
    "Number of states (colors), number of cycles, and size can also be entered",
    "on the command line; eg, vorlix 8 100 100",
};
// The window tests wait for this text before they type, so that no key goes out ahead of the
// prompt.
inline const std::string PROMPT_STATES = "Enter number of states (colors) (8 - 20, 8 is best) > ";
inline const std::string PROMPT_CYCLES = "Enter num of iterations (50 - 600) > ";
inline const std::string PROMPT_SIZE_1 = "Enter array size for figure (50 - 200),";
// The second half of one question; its five leading blanks are part of the text.
inline const std::string PROMPT_SIZE_2 = "     small is faster, but use 120 for states > 14) > ";

// The numbers go in without padding: title(8, 100, 100) ends in "states=8, cycles=100, size=100".
inline std::string title(int states, int cycles, int size) {
    return "The Vorlix Automaton (Lumenal, Aug 89): states=" + std::to_string(states) +
           ", cycles=" + std::to_string(cycles) + ", size=" + std::to_string(size);
}

inline const std::string KEY_LEGEND =
    "F1,F2:help on,off  F3,F4:matrix on,stop  F5,F6:freeze,restart  F10 or Esc:Quit";
inline const std::string FROZEN_NOTICE = "Cycling Frozen; press F6 to restart";
inline const std::string FINISHING_LINE = "Finished; Colors (not cell states) will cycle; press any key to exit";

// The fourth line ends in a blank, which text_at keeps and row_text trims.
inline const char* const HELP_LINES[5] = {
    "A cell increments its state (color) when", "the state of any side-adjoining cell (not",
    "a corner-adjoining cell) is one greater",  "than its own state.  Matrix shows the ",
    "states (colors) of the upper left corner.",
};
