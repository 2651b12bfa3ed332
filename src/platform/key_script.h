// Scripted key presses for the headless display: "LOOK:KEY,LOOK:KEY,...".
// Each press is made just before look LOOK (calls of poll_key and key_waiting,
// counted from 1). KEY is a name or code that key_from_name knows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_codes.h"

struct ScriptedPress {
    std::uint64_t look;
    KeyCode code;
};

// Presses in the order they are made; false with a message for a bad script.
bool parse_key_script(std::string_view text, std::vector<ScriptedPress>& presses, std::string& error);
