// The session file: everything a run took from outside, so that it can be
// run again exactly on any machine. The display mode it got, its parameter
// words or the console lines it read, every key press that entered the key
// queue with its look, where the session ended if it ended before the
// program did, and the pace it ran at (cycles a second). No times, no paths, nothing of the machine. A UTF-8 text, one
// item a line, the version first (the README describes it).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/key_codes.h"
#include "machine/key_script.h"

// Version 2 added the pace; version 1 files still read (their pace unknown).
constexpr int SESSION_VERSION = 2;
// Long enough for any command-line word, escaped; a longer line is refused.
constexpr std::size_t SESSION_MAX_LINE = 1u << 20;

struct Session {
    int mode = 0;                       // 18 or 16; 0: no mode could be set
    int speed = -1;                     // cycles a second, 0 unpaced; -1 not recorded (version 1)
    std::vector<std::string> words;     // the three parameter words, or none (the dialogue ran)
    std::vector<std::string> lines;     // console input as the program read it, "\n" kept
    bool input_ended = false;           // the program met the end of console input
    std::vector<ScriptedPress> presses; // in the order they entered the queue, each at the look just before which it did
    // The session ended before the program did (a closed window, a signal, a
    // headless freeze with the script spent): where, and the exit status.
    bool cut_short = false;
    std::uint64_t end_look = 0;         // as a press at that moment would be recorded
    int end_before_sweep = 0;           // >0: in the wait for that sweep's slot, before its status lines
    int end_status = 0;
    bool operator==(const Session&) const = default;
};

// The file's text.
std::string session_text(const Session& session);

// Reads a session from its text; false with "line N: reason".
bool parse_session(std::string_view text, Session& session, std::string& error);
// The same from a file; false with "line N: reason" or the system's reason.
bool read_session_file(const char* path, Session& session, std::string& error);
