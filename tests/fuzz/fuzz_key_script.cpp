// parse_key_script over any text. An accepted script holds exactly the presses
// its items name, ordered by look (items of one look keep their order), and
// reads back the same when written out again; a rejected one says why.
#include <algorithm>
#include <cctype>
#include <optional>

#include "fuzz_support.h"
#include "machine/key_codes.h"
#include "machine/key_script.h"

namespace {

// A second, separate reading of the script text is held against parse_key_script. named_presses
// cuts the text into items and passes each half to look_number and named_code, whose nullopt and 0
// turn the whole script down. The entry point compares the two verdicts first, then the two lists
// of presses, and last feeds the parser its own presses written out as text.
struct NamedKey {
    const char* name;
    KeyCode code;
};

// The names a script may use for keys without a character of their own, with
// the BIOS key words they stand for.
constexpr NamedKey NAMED_KEYS[] = {
    {"Esc", 0x011B},   {"F1", 0x3B00},   {"F2", 0x3C00},    {"F3", 0x3D00},        {"F4", 0x3E00},
    {"F5", 0x3F00},    {"F6", 0x4000},   {"F7", 0x4100},    {"F8", 0x4200},        {"F9", 0x4300},
    {"F10", 0x4400},   {"F11", 0x8500},  {"F12", 0x8600},   {"Enter", 0x1C0D},     {"Space", 0x3920},
    {"Tab", 0x0F09},   {"Backspace", 0x0E08}, {"Up", 0x4800}, {"Down", 0x5000},     {"Left", 0x4B00},
    {"Right", 0x4D00}, {"Home", 0x4700}, {"End", 0x4F00},   {"PgUp", 0x4900},      {"PgDn", 0x5100},
    {"Ins", 0x5200},   {"Del", 0x5300},
};

// Compares without regard to case, so "ESC" matches "Esc". The size test comes first because the
// loop indexes both views by a's length; the casts matter because tolower is undefined for
// negative char values.
bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Tries the table, then a single character, then hex; 0 means no key, so "0x0" is turned down like
// an unknown name.
KeyCode named_code(std::string_view name) {
    for (const auto& k : NAMED_KEYS)
        if (same_letters(name, k.name)) return k.code;
    if (name.size() == 1) return key_for_char(name[0]);
    // More than two characters are required, so a bare "0x" falls through to 0.
    if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        std::uint32_t value = 0;
        for (const char c : name.substr(2)) {
            const int h = hex_value(c);
            if (h < 0) return 0;
            value = value * 16 + static_cast<std::uint32_t>(h);
            // Tested after every digit, so value is at most 0xFFFF before the next multiplication
            // and cannot wrap. Leading zeros do no harm: "0x00011B" gives 0x011B.
            if (value > 0xFFFF) return 0;
        }
        return static_cast<KeyCode>(value);
    }
    return 0;
}

// Looks count from 1: zero, an empty text, a sign or a blank gives nullopt, while "007" is 7.
std::optional<std::uint64_t> look_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (!is_decimal_digit(static_cast<unsigned char>(c))) return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, since a wrapped value would look valid. At
        // 1844674407370955161 a further 5 still fits, being UINT64_MAX exactly, and a 6 is
        // refused.
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (value == 0) return std::nullopt;
    return value;
}

// The presses the script names, in script order; nothing when it is not a script.
std::optional<std::vector<ScriptedPress>> named_presses(std::string_view text) {
    std::vector<ScriptedPress> presses;
    // An empty text is a script without presses; the loop below would refuse it for its missing
    // colon.
    if (text.empty()) return presses;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // Only the first colon splits, so "3::" leaves ":" as the key name.
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        const auto look = look_number(item.substr(0, colon));
        const KeyCode code = named_code(item.substr(colon + 1));
        if (!look || code == 0) return std::nullopt;
        presses.push_back({*look, code});
        if (comma == std::string_view::npos) return presses;
        // After a trailing comma start equals the text's size; the next item is empty, has no
        // colon, and the script is refused.
        start = comma + 1;
    }
}

bool same_presses(const std::vector<ScriptedPress>& a, const std::vector<ScriptedPress>& b) {
    // The form with both end iterators also returns false when the lengths differ.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ScriptedPress& x, const ScriptedPress& y) { return x.look == y.look && x.code == y.code; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptedPress> presses;
    std::string error;
    const bool accepted = parse_key_script(text, presses, error);

    auto named = named_presses(text);
    // Checked in both directions; past the rejected branch below, named is therefore known to hold
    // a list and may be dereferenced.
    FUZZ_CHECK(accepted == named.has_value(), "the script was %s, but it %s", accepted ? "accepted" : "rejected",
               named ? "names only keys and looks" : "is not LOOK:KEY,...");
    if (!accepted) {
        FUZZ_CHECK(!error.empty(), "a rejected script gave no message");
        return 0;
    }
    // Stability matters: "5:a,3:b,5:c" must become 3:b, 5:a, 5:c, and a plain sort could swap the
    // two presses at look 5.
    std::stable_sort(named->begin(), named->end(), [](const ScriptedPress& a, const ScriptedPress& b) { return a.look < b.look; });
    FUZZ_CHECK(same_presses(presses, *named), "%zu presses parsed, %zu named, or they differ", presses.size(), named->size());

    // Written out with hex codes and parsed again: the same presses.
    std::string again;
    for (const auto& p : presses) {
        // Room for a comma, 20 digits of look, ":0x", even eight hex digits, and the terminator:
        // 33 bytes.
        char item[48];
        std::snprintf(item, sizeof item, "%s%llu:0x%X", again.empty() ? "" : ",", static_cast<unsigned long long>(p.look), p.code);
        again += item;
    }
    std::vector<ScriptedPress> reread;
    FUZZ_CHECK(parse_key_script(again, reread, error), "'%s' rejected: %s", again.c_str(), error.c_str());
    FUZZ_CHECK(same_presses(reread, presses), "'%s' read back differently", again.c_str());
    return 0;
}
