// The window's key presses as PC key words: the position from SDL's
// scancode, the character from the text the desktop's layout typed, as SDL
// reports them (the cases as seen under X with us, fr and de layouts).
#include <gtest/gtest.h>

#include <string>

#include "display/window/window_keys.h"

namespace {

// Tables of made-up key presses are run through the functions that turn a press into a PC key
// word, turn bare text into words, and recognise the presses that end the program or toggle full
// screen. A word has the key's scan code in its high byte and the character in its low byte, and 0
// stands for no press. The presses are built from literals, so no window or event loop is needed,
// and the tests share no state.
struct Case {
    const char* name;
    KeyPress press;
    KeyCode word;
};

// The defaults describe a plain press that typed nothing: no modifiers and a null text, not an
// empty one. Rows with Ctrl held, cursor keys and the dead key leave the text out. The texts given
// are string literals, which last for the whole run, so they stay valid however the KeyPress holds
// them.
KeyPress key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE, const char* text = nullptr) {
    return KeyPress{scancode, sym, mod, text};
}

}  // namespace

// A typed character is joined to the scan code of the key's place: a typed at Q is 0x10 and 0x61,
// so 0x1061. With Ctrl there is no text, so the letter has to come from the keycode: z at the
// place of W is 0x11 and control code 26, so 0x111A.
TEST(WindowKeys, PositionFromTheScancodeCharacterFromTheLayout) {
    // Right Alt has two meanings and the text decides between them. The @ typed on the 0 key
    // differs from its keycode and is a layout character, 0x0B40; the x typed on the x key is
    // plain Alt, 0x2D00, whose low byte is 0.
    const Case cases[] = {
        // Keys without a character.
        {"esc", key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), 0x011B},
        {"f1", key(SDL_SCANCODE_F1, SDLK_F1), 0x3B00},
        {"shift_f1", key(SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT), 0x5400},
        {"f10", key(SDL_SCANCODE_F10, SDLK_F10), 0x4400},
        {"f11", key(SDL_SCANCODE_F11, SDLK_F11), 0x8500},
        {"enter", key(SDL_SCANCODE_RETURN, SDLK_RETURN), 0x1C0D},
        {"ctrl_enter", key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL), 0x1C0A},
        {"backspace", key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), 0x0E08},
        {"tab", key(SDL_SCANCODE_TAB, SDLK_TAB), 0x0F09},
        {"shift_tab", key(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT), 0x0F00},
        {"up", key(SDL_SCANCODE_UP, SDLK_UP), 0x4800},
        {"ctrl_up", key(SDL_SCANCODE_UP, SDLK_UP, KMOD_LCTRL), 0x8D00},
        {"delete", key(SDL_SCANCODE_DELETE, SDLK_DELETE), 0x5300},
        // What the layout typed, at the key's position.
        {"us_a", key(SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "a"), 0x1E61},
        {"us_shift_a", key(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, "A"), 0x1E41},
        {"us_caps_a", key(SDL_SCANCODE_A, SDLK_a, KMOD_CAPS, "A"), 0x1E41},
        {"us_space", key(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, " "), 0x3920},
        {"us_shift_slash", key(SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_LSHIFT, "?"), 0x353F},
        {"fr_a_at_q", key(SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, "a"), 0x1061},
        {"fr_shift_8", key(SDL_SCANCODE_8, SDLK_8, KMOD_LSHIFT, "8"), 0x0938},  // unshifted it types _
        {"fr_8_unshifted", key(SDL_SCANCODE_8, SDLK_8, KMOD_NONE, "_"), 0x095F},
        {"fr_altgr_0", key(SDL_SCANCODE_0, SDLK_0, KMOD_RALT, "@"), 0x0B40},
        {"fr_e_circumflex", key(SDL_SCANCODE_E, SDLK_e, KMOD_NONE, "\xC3\xAA"), 0x1288},  // composed after a dead key
        {"de_y_at_z", key(SDL_SCANCODE_Z, SDLK_y, KMOD_NONE, "y"), 0x2C79},
        {"de_z_at_y", key(SDL_SCANCODE_Y, SDLK_z, KMOD_NONE, "z"), 0x157A},
        {"de_sharp_s", key(SDL_SCANCODE_MINUS, 0xDF, KMOD_NONE, "\xC3\x9F"), 0x0CE1},
        {"de_less_on_iso_key", key(SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, KMOD_NONE, "<"), 0x563C},
        {"euro_not_in_code_page", key(SDL_SCANCODE_E, SDLK_e, KMOD_RALT, "\xE2\x82\xAC"), 0},
        {"dead_key", key(SDL_SCANCODE_LEFTBRACKET, 0x40000000), 0},
        // Ctrl: the layout's letter; Alt: the position.
        {"us_ctrl_d", key(SDL_SCANCODE_D, SDLK_d, KMOD_LCTRL), 0x2004},
        {"fr_ctrl_z_at_w", key(SDL_SCANCODE_W, SDLK_z, KMOD_RCTRL), 0x111A},
        {"ctrl_bracket", key(SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LCTRL), 0x1A1B},
        {"alt_a", key(SDL_SCANCODE_A, SDLK_a, KMOD_LALT, "a"), 0x1E00},
        {"us_right_alt_is_alt", key(SDL_SCANCODE_X, SDLK_x, KMOD_RALT, "x"), 0x2D00},
        {"right_alt_typing_nothing_is_alt", key(SDL_SCANCODE_F1, SDLK_F1, KMOD_RALT), 0x6800},
        {"right_alt_with_the_digit_row", key(SDL_SCANCODE_1, SDLK_1, KMOD_RALT, "1"), 0x7800},
        {"ctrl_alt_is_ctrl", key(SDL_SCANCODE_D, SDLK_d, static_cast<SDL_Keymod>(KMOD_LCTRL | KMOD_LALT)), 0x2004},
        {"ctrl_right_alt_is_ctrl", key(SDL_SCANCODE_D, SDLK_d, static_cast<SDL_Keymod>(KMOD_RCTRL | KMOD_RALT)), 0x2004},
        {"alt_1", key(SDL_SCANCODE_1, SDLK_1, KMOD_LALT, "1"), 0x7800},
        {"alt_f1", key(SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT), 0x6800},
        // The number pad: the text tells Num Lock on (a digit) from off (a cursor key).
        {"pad_8_num_lock", key(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, "8"), 0x4838},
        {"pad_8_no_num_lock", key(SDL_SCANCODE_KP_8, SDLK_KP_8), 0x4800},
        {"pad_5_num_lock", key(SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM, "5"), 0x4C35},
        {"pad_5_no_num_lock", key(SDL_SCANCODE_KP_5, SDLK_KP_5), 0},
        {"pad_0_no_num_lock", key(SDL_SCANCODE_KP_0, SDLK_KP_0), 0x5200},
        {"pad_period_de", key(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, ","), 0x532C},
        {"pad_period_no_num_lock", key(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD), 0x5300},
        {"pad_shift_8_num_lock", key(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT), 0x4800},
        {"pad_minus", key(SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_NONE, "-"), 0x4A2D},
        {"pad_plus", key(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NONE, "+"), 0x4E2B},
        {"pad_star", key(SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, KMOD_NONE, "*"), 0x372A},
        {"pad_slash", key(SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, KMOD_NONE, "/"), 0x352F},
        {"pad_enter", key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), 0x1C0D},
        {"alt_pad_8", key(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_LALT), 0},
        // Keys that are no press, as on the PC.
        {"shift_alone", key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), 0},
        {"ctrl_alone", key(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL), 0},
        {"caps_lock", key(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK), 0},
        {"num_lock", key(SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR), 0},
        {"scroll_lock", key(SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK), 0},
        {"pause", key(SDL_SCANCODE_PAUSE, SDLK_PAUSE), 0},
        {"gui", key(SDL_SCANCODE_LGUI, SDLK_LGUI), 0},
        {"f13", key(SDL_SCANCODE_F13, SDLK_F13), 0},
    };
    // EXPECT_EQ does not leave the loop, so one run reports every row that is wrong, each by its
    // name.
    for (const auto& c : cases) EXPECT_EQ(key_word_of(c.press), c.word) << c.name;
}

// With no key known the high byte stays 0: this 8 is 0x0038, while the digit row's key gives
// 0x0938. The ASSERTs on the count stop the test before it reads words that were not written.
TEST(WindowKeys, TextWithNoKeyTypesEachCharacterWithNoPosition) {
    KeyCode words[8] = {};
    ASSERT_EQ(key_words_of_text("8", words, 8), 1u);
    EXPECT_EQ(words[0], 0x0038);
    // Characters the code page lacks are left out; the rest keep their order.
    ASSERT_EQ(key_words_of_text("\xC3\xAA\xE2\x82\xAC" "a^", words, 8), 3u);
    // Four characters give three words: ê is 0x88 in code page 437 and the euro sign has no code
    // there. The literal is split before the a because a hex escape takes every hex digit that
    // follows it, and a is one.
    EXPECT_EQ(words[0], 0x0088);
    EXPECT_EQ(words[1], 0x0061);
    EXPECT_EQ(words[2], 0x005E);
    // 0xFF cannot occur in UTF-8 and 0x80 can only continue a sequence, so neither gives a
    // character.
    EXPECT_EQ(key_words_of_text("\xFF\x80", words, 8), 0u) << "malformed text types nothing";
    // The limit of 2 is well below the array's 8 slots, so a word too many shows in the count
    // instead of running past the array.
    EXPECT_EQ(key_words_of_text("abc", words, 2), 2u) << "no more than asked for";
}

TEST(WindowKeys, CtrlCAndCtrlBreakEndTheProgramAltEnterTogglesFullScreen) {
    struct Named {
        const char* name;
        KeyPress press;
        bool ends, toggles;
    };
    const Named cases[] = {
        {"ctrl_c", key(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL), true, false},
        {"fr_ctrl_c", key(SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL), true, false},
        {"dvorak_ctrl_c_at_i", key(SDL_SCANCODE_I, SDLK_c, KMOD_LCTRL), true, false},
        {"ctrl_break", key(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL), true, false},
        {"c", key(SDL_SCANCODE_C, SDLK_c, KMOD_NONE, "c"), false, false},
        {"pause", key(SDL_SCANCODE_PAUSE, SDLK_PAUSE), false, false},
        {"alt_enter", key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), false, true},
        {"right_alt_enter", key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT), false, true},
        {"alt_pad_enter", key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_LALT), false, true},
        {"ctrl_enter", key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL), false, false},
        {"enter", key(SDL_SCANCODE_RETURN, SDLK_RETURN), false, false},
    };
    // Both questions are put to every press, so a row also proves that ending the program is not
    // taken for toggling the screen, or the reverse.
    for (const auto& c : cases) {
        EXPECT_EQ(ends_program(c.press), c.ends) << c.name;
        EXPECT_EQ(toggles_fullscreen(c.press), c.toggles) << c.name;
    }
}
