// web_key_word over any keydown the browser could hand over: a first byte of
// modifiers (1 Shift, 2 Ctrl, 4 Alt), then the key's place up to a line
// break, then what the layout made of it. A key the PC had not has no scan
// code; a place the PC had keeps its scan code with the layout's character.
#include "fuzz_support.h"
#include "machine/key_codes.h"
#include "display/web/web_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t cut = rest.find('\n');
    BrowserKey key;
    key.code = rest.substr(0, cut);
    key.key = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    key.shift = (data[0] & 1) != 0;
    key.ctrl = (data[0] & 2) != 0;
    key.alt = (data[0] & 4) != 0;

    const KeyCode word = web_key_word(key);
    static_cast<void>(web_key_ends_program(key));
    const std::uint8_t scan = web_scan_code(key.code);
    if (scan == 0) {
        FUZZ_CHECK(word < 0x100, "a key the PC had not got the scan code of 0x%04X", word);
        return 0;
    }
    const bool one_ascii = key.key.size() == 1 && key.key[0] >= 0x20 && key.key[0] <= 0x7E;
    if (one_ascii && key.ctrl == key.alt)
        FUZZ_CHECK(word == ((scan << 8) | static_cast<unsigned char>(key.key[0])), "'%c' at scan 0x%02X gave 0x%04X", key.key[0], scan, word);
    const bool letter = one_ascii && ((key.key[0] >= 'a' && key.key[0] <= 'z') || (key.key[0] >= 'A' && key.key[0] <= 'Z'));
    if (letter && key.ctrl && !key.alt)
        FUZZ_CHECK(word == ((scan << 8) | (key.key[0] & 0x1F)), "Ctrl+'%c' gave 0x%04X", key.key[0], word);
    return 0;
}
