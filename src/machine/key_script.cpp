#include "machine/key_script.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "machine/key_names.h"
#include "machine/key_queue.h"
#include "machine/look_gate.h"

namespace {

std::span<const ScriptedPress> script;
std::size_t next = 0;
int client = -1;

void ask_for_next() { look_gate_ask(client, next < script.size() ? script[next].look : LOOK_NEVER); }

// At the look of the next press: every press due by now enters the queue (a
// full queue drops it, as the keyboard's would).
void press_due(void* /*context*/) {
    while (next < script.size() && script[next].look <= look_count) key_queue_push(script[next++].code);
    ask_for_next();
}

}  // namespace

bool parse_key_script(std::string_view text, std::vector<ScriptedPress>& presses, std::string& error) {
    presses.clear();
    // Items between commas; an empty one (two commas, or one at an end) is an item too.
    for (std::size_t start = 0; !text.empty() && start <= text.size();) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view item = text.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos) {
            error = item.empty() ? "an empty item is not LOOK:KEY" : "'" + std::string(item) + "' is not LOOK:KEY";
            return false;
        }
        const std::string_view look_text = item.substr(0, colon);
        const std::string_view key_text = item.substr(colon + 1);
        std::uint64_t look = 0;
        const auto [ptr, ec] = std::from_chars(look_text.data(), look_text.data() + look_text.size(), look);
        const bool digits = !look_text.empty() && ptr == look_text.data() + look_text.size();
        if (digits && ec == std::errc::result_out_of_range) {
            error = "look " + std::string(look_text) + " is not in the range 1 to " + std::to_string(UINT64_MAX);
            return false;
        }
        if (!digits || ec != std::errc() || look == 0) {
            error = "'" + std::string(look_text) + "' is not a look number (1 to " + std::to_string(UINT64_MAX) + ")";
            return false;
        }
        const KeyCode code = key_from_name(key_text);
        if (code == 0) {
            error = "'" + std::string(key_text) + "' is not a key";
            return false;
        }
        presses.push_back({look, code});
    }
    std::stable_sort(presses.begin(), presses.end(), [](const ScriptedPress& a, const ScriptedPress& b) { return a.look < b.look; });
    return true;
}

void key_script_play(std::span<const ScriptedPress> presses) {
    script = presses;
    next = 0;
    // Nothing to play needs no place at the gate (a replay plays its own script).
    client = presses.empty() ? -1 : look_gate_join(press_due, nullptr);
    ask_for_next();
}

bool key_script_press_next() {
    if (next >= script.size()) return false;
    key_queue_push(script[next++].code);
    ask_for_next();
    return true;
}

bool key_script_spent() { return next >= script.size(); }

bool key_script_next_look(std::uint64_t& look) {
    if (next >= script.size()) return false;
    look = script[next].look;
    return true;
}
