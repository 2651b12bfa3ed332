// Scripted key presses for the headless display: "LOOK:KEY,LOOK:KEY,...".
// Each press is made just before look LOOK (calls of poll_key and key_waiting,
// counted from 1). KEY is a name or code that key_from_name (key_names.h) knows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/key_codes.h"

// A press of a script or of a session: made just before look `look`.
struct ScriptedPress {
    std::uint64_t look;
    KeyCode code;
    bool operator==(const ScriptedPress&) const = default;
};

// Presses in the order they are made; false with a message for a bad script.
bool parse_key_script(std::string_view text, std::vector<ScriptedPress>& presses, std::string& error);

// Plays presses (in the order parse_key_script gives) into the key queue
// through the look gate, each just before its look. Once per run, after the
// reset; the presses must outlive the run.
void key_script_play(std::span<const ScriptedPress> presses);

// A blocking read found the queue empty: the next press is made at once,
// whatever its look. False when the script is spent.
bool key_script_press_next();

bool key_script_spent();
// The look of the next press to be made; false once the script is spent.
bool key_script_next_look(std::uint64_t& look);
