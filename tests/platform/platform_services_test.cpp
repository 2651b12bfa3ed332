// The services under the program: generator, number parsing and formatting,
// video modes, text cells, console text, key codes, the key queue and the
// headless key script.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "testkit/fresh_platform.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "machine/key_codes.h"
#include "machine/key_names.h"
#include "machine/key_queue.h"
#include "machine/key_script.h"
#include "machine/palette.h"
#include "machine/program_exit.h"
#include "machine/screen_image.h"
#include "machine/screen.h"
#include "platform/utf8.h"
#include "run/entry.h"
#include "testkit/screen_text.h"

// The generator's state is one global, so the test sets it to 1 before the first draw; draws made
// earlier in the same process would otherwise shift the sequence. Setting it to 1 again must bring
// 41 back, which shows that no other state carries over between draws.
TEST(RandomNumber, StartsWithTheFixedSequence) {
    random_state = 1;
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected) EXPECT_EQ(random_number(), value);
    random_state = 1;
    EXPECT_EQ(random_number(), 41) << "the sequence restarts with the state";
}

// The result is the number modulo 65536 read as a signed 16-bit value, never a clamped one: 70000
// - 65536 = 4464, 32768 becomes -32768 and 65535 becomes -1. Parsing stops at the first character
// that does not fit, and text without a digit after the optional sign gives 0.
TEST(ParseInteger, TakesBlanksSignAndDigitsOnSixteenBits) {
    struct Case {
        const char* text;
        std::int16_t value;
    };
    // The thirty-digit rows exceed 64 bits, so a parser that saturates or stops at a wider type's
    // limit would miss 2770. The row of leading zeros shows that the count of digits sets no limit
    // either.
    const Case cases[] = {
        {"  -12x", -12},
        {"abc", 0},
        {"70000", 4464},
        {"-70000", -4464},
        {"+17", 17},
        {"+", 0},
        {"-", 0},
        {"", 0},
        {"\t \t42", 42},
        {"\n5", 0},  // only blanks and tabs are skipped
        {"+-3", 0},
        {"- 3", 0},
        {"12 34", 12},
        {"32767", 32767},
        {"32768", -32768},
        {"-32768", -32768},
        {"65535", -1},
        {"65536", 0},
        {"123456789012345678901234567890", 2770},     // the exact value mod 65536
        {"-123456789012345678901234567890", -2770},
        {"000000000000000000000000000042", 42},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_integer(c.text), c.value) << '"' << c.text << '"';
}

TEST(FormatText, PadsThreePlacesAndNeverOverflows) {
    // The calls pass no size, so the limit has to come from the array itself; a bare pointer would
    // carry none. The first result would be 16 characters and a terminating zero, 17 bytes in all,
    // so the last digit of 4567 is dropped.
    char line[16];
    format_text(line, "%3d|%3d|%3d|%3d", 5, -7, 123, 4567);
    EXPECT_STREQ(line, "  5| -7|123|456");  // 4567 needs its four digits; the buffer cuts it
    // A width is a minimum, not a limit: -3 takes two places under %1d, and the lowest 16-bit
    // value is written whole.
    format_text(line, "%1d %1d %d", 0, -3, -32768);
    EXPECT_STREQ(line, "0 -3 -32768");

    // Two char arrays in a row have no padding between them, so the first byte written past the
    // buffer lands in the guard. Six bytes hold five digits of 1234567 and the terminating zero.
    struct {
        char buffer[6];
        char guard[4];
    } fenced;
    std::memset(fenced.guard, 'Z', sizeof fenced.guard);
    format_text(fenced.buffer, "%d cycles finished", 1234567);
    EXPECT_STREQ(fenced.buffer, "12345");
    for (char g : fenced.guard) EXPECT_EQ(g, 'Z') << "written past the buffer";
}

TEST(VideoModes, AdapterDecidesWhichModesSucceed) {
    struct Case {
        Adapter adapter;
        bool mode18;
        bool mode16;
    };
    const Case cases[] = {{Adapter::vga, true, true}, {Adapter::ega, false, true}, {Adapter::none, false, false}};
    // Both modes are tried on one platform, 18 first, so the ega row also shows that the refusal
    // of mode 18 does not spoil the attempt at mode 16 that follows.
    for (const auto& c : cases) {
        FreshPlatform platform(c.adapter);
        EXPECT_EQ(set_video_mode(18) != 0, c.mode18);
        if (!c.mode18) {
            EXPECT_FALSE(screen.graphics) << "a failed mode changes nothing";
        }
        // After a failed mode 18, mode 16 can still succeed.
        EXPECT_EQ(set_video_mode(16) != 0, c.mode16);
        // The three numbers belong together: 350 lines in cells 14 lines high make 25 text rows.
        if (c.mode16) {
            EXPECT_EQ(screen.height, 350);
            EXPECT_EQ(screen.text_rows, 25);
            EXPECT_EQ(screen.cell_height, 14);
        }
    }
}

TEST(VideoModes, SettingAModeStartsClean) {
    FreshPlatform platform;
    ASSERT_NE(set_video_mode(18), 0);
    EXPECT_EQ(screen.height, 480);
    EXPECT_EQ(screen.text_rows, 30);
    // Each of these settings is moved off its default before the second mode is set, so a value
    // that survived the change would show below.
    set_color(4);
    set_text_color(2);
    set_line_style(0x00FF);
    set_pixel(10, 10);
    set_text_position(7, 9);
    ASSERT_NE(set_video_mode(16), 0);
    EXPECT_EQ(get_color(), 15);
    EXPECT_EQ(get_text_color(), 15);
    EXPECT_EQ(screen.line_style, 0xFFFF);
    EXPECT_EQ(screen.cursor_row, 1);
    EXPECT_EQ(screen.cursor_column, 1);
    EXPECT_EQ(screen.pixels[10][10], 0);
    // A mode the adapter lacks leaves the one in force as it was.
    set_pixel(20, 20);
    // The adapter is changed while mode 16 is in force, so the next call must consult the machine
    // settings afresh rather than what held when the platform was built.
    machine_settings.adapter = Adapter::ega;
    EXPECT_EQ(set_video_mode(18), 0);
    EXPECT_EQ(screen.height, 350);
    // The pixel was drawn in 15, the colour that setting mode 16 had restored. Finding it still
    // there shows that the refused mode did not clear the picture either.
    EXPECT_EQ(screen.pixels[20][20], 15);
}

TEST(SelectDisplay, PrefersMode18ThenMode16) {
    struct Case {
        Adapter adapter;
        int height;
        std::int16_t y_offset;
    };
    for (const Case& c : {Case{Adapter::vga, 480, 80}, Case{Adapter::ega, 350, 0}}) {
        FreshPlatform platform(c.adapter);
        // Neither expected offset is -1, so a select_display that left y_offset alone would fail
        // in both rows, the one that expects 0 included.
        y_offset = -1;
        select_display();
        EXPECT_EQ(screen.height, c.height);
        EXPECT_EQ(y_offset, c.y_offset);
    }
}

TEST(SelectDisplay, WithoutAModeWritesTheMessageAndEndsWithStatus1) {
    SKIP_WITHOUT_STDOUT_CAPTURE();
    FreshPlatform platform(Adapter::none);
    testing::internal::CaptureStdout();
    // The end of the program arrives as a ProgramExit exception, which lets the test outlive it.
    // If select_display returned normally, status would stay -1 and the last check would fail.
    int status = -1;
    try {
        select_display();
    } catch (const ProgramExit& end) {
        status = end.status;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Program requires EGA or VGA 16 color display\n");
    EXPECT_EQ(status, 1);
}

TEST(WriteText, PaintsEachCellWhole) {
    for (std::int16_t mode : {18, 16}) {
        FreshPlatform platform;
        ASSERT_NE(set_video_mode(mode), 0);
        const int h = screen.cell_height;
        // Picture under three cells of row 3, columns 9 to 11.
        set_color(5);
        for (int y = 2 * h; y < 3 * h; ++y)
            for (int x = 64; x < 88; ++x) set_pixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));

        set_text_color(12);
        set_text_position(3, 10);
        write_text("A");
        EXPECT_EQ(screen.cursor_column, 11);
        const unsigned char* glyph = screen_glyph('A');
        int lit = 0;
        for (int r = 0; r < h; ++r) {
            for (int b = 0; b < 8; ++b) {
                const int p = screen.pixels[2 * h + r][72 + b];
                // The top bit of a glyph byte is the leftmost pixel. A clear bit must give 0 and
                // not the 5 beneath it, because text paints its background too.
                const int want = (glyph[r] & (0x80 >> b)) ? 12 : 0;
                EXPECT_EQ(p, want) << "mode " << mode << " glyph row " << r << " bit " << b;
                lit += p != 0;
            }
        }
        // Without this an empty glyph would pass, since every pixel would be wanted as 0 and found
        // as 0.
        EXPECT_GT(lit, 10);
        EXPECT_EQ(screen.pixels[2 * h][71], 5) << "the cell to the left is untouched";
        EXPECT_EQ(screen.pixels[3 * h - 1][80], 5) << "the cell to the right is untouched";

        // Writing the A moved the cursor on to column 11, so it has to go back before the blank
        // can land on the same cell.
        set_text_position(3, 10);
        write_text(" ");
        for (int r = 0; r < h; ++r)
            for (int b = 0; b < 8; ++b) EXPECT_EQ(screen.pixels[2 * h + r][72 + b], 0) << "a blank erases the cell";
    }
}

TEST(ConsoleText, ScrollsTheWholeScreenAtTheLastRow) {
    FreshPlatform platform;
    ASSERT_NE(set_video_mode(18), 0);
    set_color(5);
    set_pixel(600, 20);  // row 2, beside the text
    for (int i = 1; i <= 30; ++i) print_text("line %d\n", i);
    const IndexedImage shown = screen_image();
    // Just ten columns are compared because the pixel at x 600 has moved up into this row too, in
    // column 76.
    EXPECT_EQ(text_at(shown, 1, 1, 10), "line 2    ");
    EXPECT_EQ(row_text(shown, 29), "line 30");
    EXPECT_EQ(row_text(shown, 30), "");
    EXPECT_EQ(screen.pixels[4][600], 5) << "pictures move up with the text";
    EXPECT_EQ(screen.pixels[20][600], 0);
    print_text("end");
    EXPECT_EQ(row_text(screen_image(), 30), "end");
}

TEST(ConsoleText, WrapsAfterColumn80) {
    FreshPlatform platform;
    ASSERT_NE(set_video_mode(16), 0);
    const std::string eighty(80, 'a');
    print_text("%sbcdef", eighty.c_str());
    EXPECT_EQ(row_text(screen_image(), 1), eighty);
    EXPECT_EQ(row_text(screen_image(), 2), "bcdef");
    // On the last row the wrap scrolls.
    set_text_position(25, 1);
    // Eighty characters fill row 25, and the x that follows needs a row 26. The screen moves up by
    // one, which puts the full line on row 24 and the old row 2 on row 1.
    print_text("%sxyz", eighty.c_str());
    EXPECT_EQ(row_text(screen_image(), 24), eighty);
    EXPECT_EQ(row_text(screen_image(), 25), "xyz");
    EXPECT_EQ(row_text(screen_image(), 1), "bcdef");
}

TEST(ConsoleText, GoesToStandardOutputBeforeAnyMode) {
    SKIP_WITHOUT_STDOUT_CAPTURE();
    FreshPlatform platform;
    testing::internal::CaptureStdout();
    print_text("states=%d\n", -5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "states=-5\n");
}

TEST(Palette, FollowsTheDefaultSixteenColours) {
    struct Case {
        int index;
        std::uint32_t rgb;
    };
    const Case cases[] = {{0, 0x000000}, {1, 0x0000AA}, {6, 0xAA5500}, {7, 0xAAAAAA}, {8, 0x555555},
                          {9, 0x5555FF}, {12, 0xFF5555}, {14, 0xFFFF55}, {15, 0xFFFFFF}};
    for (const auto& c : cases) {
        const Rgb p = PALETTE[c.index];
        // Packs the colour as 0xRRGGBB, widening each part before the shift. Colour 6 gives 0xAA
        // << 16 | 0x55 << 8 | 0 = 0xAA5500: its green is half strength, so it does not follow the
        // pattern of colour 7.
        EXPECT_EQ((std::uint32_t{p.r} << 16) | (std::uint32_t{p.g} << 8) | p.b, c.rgb) << "colour " << c.index;
    }
}

TEST(KeyCodes, NamesCharactersAndScanCodesGiveBiosKeyWords) {
    struct Named {
        const char* name;
        KeyCode code;
    };
    // A key word holds the scan code in its high byte and the character in its low byte: a is scan
    // 0x1E with 0x61, while F1 has no character and ends in 00. Key names ignore case, but single
    // characters do not, as a and A differ. The result 0 stands for a name that is not known, so
    // 0x0 cannot be told from a fault.
    const Named names[] = {
        {"Esc", 0x011B},    {"esc", 0x011B},  {"F1", 0x3B00},     {"f10", 0x4400},    {"F11", 0x8500},
        {"F12", 0x8600},    {"Enter", 0x1C0D}, {"a", 0x1E61},     {"A", 0x1E41},      {"Space", 0x3920},
        {" ", 0x3920},      {"1", 0x0231},    {"!", 0x0221},      {"Tab", 0x0F09},    {"Backspace", 0x0E08},
        {"Up", 0x4800},     {"PgDn", 0x5100}, {"Del", 0x5300},    {"0x3B00", 0x3B00}, {"0X11b", 0x011B},
        {"0xFFFF", 0xFFFF}, {"", 0},          {"F13", 0},         {"Escape", 0},      {"ab", 0},
        {"0x0", 0},         {"0x10000", 0},   {"0x", 0},          {"0xZZ", 0},        {"\t", 0},
    };
    for (const auto& n : names) EXPECT_EQ(key_from_name(n.name), n.code) << '"' << n.name << '"';

    // Shifted characters share the scan code of their key: 0 and ) both carry 0x0B, and only the
    // low byte differs.
    const Named chars[] = {{"a", 0x1E61}, {"Z", 0x2C5A}, {"0", 0x0B30}, {")", 0x0B29}, {"~", 0x297E},
                           {"?", 0x353F}, {"\n", 0},     {"\x7f", 0}};
    for (const auto& c : chars) EXPECT_EQ(key_for_char(c.name[0]), c.code) << "char " << int(c.name[0]);

    struct Word {
        std::uint8_t scan;
        KeyModifier modifier;
        KeyCode code;
    };
    // The modifier may change either half of the word. Ctrl+A keeps scan 0x1E with character 0x01,
    // Alt+A drops the character, and Shift+F1 or Alt+1 take another scan code altogether. Scan
    // codes outside the table, here 0x00 and 0x59, give 0.
    const Word words[] = {
        {SCAN_ESC, MOD_NONE, 0x011B},  {SCAN_F1, MOD_NONE, 0x3B00},   {SCAN_F1, MOD_SHIFT, 0x5400},
        {SCAN_F10, MOD_CTRL, 0x6700},  {SCAN_F12, MOD_ALT, 0x8C00},   {SCAN_ENTER, MOD_NONE, 0x1C0D},
        {0x1E, MOD_NONE, 0x1E61},      {0x1E, MOD_SHIFT, 0x1E41},     {0x1E, MOD_CTRL, 0x1E01},
        {0x1E, MOD_ALT, 0x1E00},       {SCAN_TAB, MOD_SHIFT, 0x0F00}, {SCAN_SPACE, MOD_NONE, 0x3920},
        {0x02, MOD_ALT, 0x7800},       {0x0D, MOD_ALT, 0x8300},       {0x10, MOD_ALT, 0x1000},  // Alt+1, Alt+=, Alt+Q
        {0x56, MOD_SHIFT, 0x563E},     {0x00, MOD_NONE, 0},           {0x59, MOD_NONE, 0},
    };
    for (const auto& w : words)
        EXPECT_EQ(pc_key_word(w.scan, w.modifier), w.code) << "scan " << int(w.scan) << " modifier " << w.modifier;
}

TEST(KeyScript, ParsesPressesInTheOrderOfTheirLooks) {
    struct Good {
        const char* text;
        std::vector<std::pair<std::uint64_t, KeyCode>> presses;
    };
    // Presses are sorted by look, and those on the same look keep their written order: in the
    // third row a comes before 0x3B00 on look 3, then F1 before Esc on look 5. The first colon
    // ends the look, so in 2:: the second one is the key. The last row uses the largest 64-bit
    // look.
    const Good goods[] = {
        {"", {}},
        {"1:Esc", {{1, 0x011B}}},
        {"5:F1,3:a,5:Esc,3:0x3B00", {{3, 0x1E61}, {3, 0x3B00}, {5, 0x3B00}, {5, 0x011B}}},
        {"2::", {{2, 0x273A}}},
        {"18446744073709551615:F10", {{18446744073709551615u, 0x4400}}},
    };
    for (const auto& g : goods) {
        std::vector<ScriptedPress> presses;
        std::string error;
        ASSERT_TRUE(parse_key_script(g.text, presses, error)) << g.text << ": " << error;
        ASSERT_EQ(presses.size(), g.presses.size()) << g.text;
        for (std::size_t i = 0; i < presses.size(); ++i) {
            EXPECT_EQ(presses[i].look, g.presses[i].first) << g.text << " press " << i;
            EXPECT_EQ(presses[i].code, g.presses[i].second) << g.text << " press " << i;
        }
    }
    // Many presses on two looks keep, on each look, the order they were given in.
    std::string many;
    std::vector<ScriptedPress> wanted_first, wanted_later;
    // An unstable sort often leaves short lists in order by luck, so forty presses are used. The
    // codes rise from 0x100 and are all different, which makes a swap within a look visible.
    for (int i = 0; i < 40; ++i) {
        const std::uint64_t look = i % 3 == 0 ? 1 : 7;
        const auto code = static_cast<KeyCode>(0x100 + i);
        char item[32];
        std::snprintf(item, sizeof item, "%s%d:0x%X", i == 0 ? "" : ",", static_cast<int>(look), code);
        many += item;
        (look == 1 ? wanted_first : wanted_later).push_back({look, code});
    }
    std::vector<ScriptedPress> wanted = wanted_first;
    wanted.insert(wanted.end(), wanted_later.begin(), wanted_later.end());
    std::vector<ScriptedPress> presses;
    std::string error;
    ASSERT_TRUE(parse_key_script(many, presses, error)) << error;
    ASSERT_EQ(presses.size(), wanted.size());
    for (std::size_t i = 0; i < presses.size(); ++i) {
        EXPECT_EQ(presses[i].look, wanted[i].look) << "press " << i;
        EXPECT_EQ(presses[i].code, wanted[i].code) << "press " << i;
    }

    // Looks count from 1, so 0 is refused, as are a sign, a blank before the colon, a look too
    // large for 64 bits, an empty item between or beside commas, and a key whose code is 0.
    const char* bads[] = {"Esc",    "0:Esc", "x:Esc",  "-1:Esc",    "1:",   "1:Escape", "1:Esc,",
                          ",1:Esc", "1:Esc,,2:F1", "99999999999999999999999:Esc", ":Esc", "1:0x0", "1 :Esc"};
    for (const char* bad : bads) {
        std::vector<ScriptedPress> presses;
        std::string error;
        EXPECT_FALSE(parse_key_script(bad, presses, error)) << '"' << bad << '"';
        // One shape for every fault: what is wrong, and what it is not.
        EXPECT_NE(error.find(" is not "), std::string::npos) << '"' << bad << "\": " << error;
    }
}

TEST(KeyQueue, HoldsFifteenPressesInOrderAndNeverCodeZero) {
    key_queue_clear();
    // Code 0 is refused because an empty queue answers 0 as well, as the last two checks show; a
    // stored 0 would look like no key at all.
    EXPECT_FALSE(key_queue_push(0));
    EXPECT_EQ(key_queue.count, 0);
    // Move the ring's start so that the fifteen wrap around its end.
    for (int i = 0; i < 10; ++i) key_queue_push(KEY_F1);
    for (int i = 0; i < 10; ++i) key_queue_pop();
    for (KeyCode k = 1; k <= 15; ++k) EXPECT_TRUE(key_queue_push(k));
    EXPECT_FALSE(key_queue_push(16)) << "the sixteenth press is dropped";
    EXPECT_EQ(key_queue.count, 15);
    for (KeyCode k = 1; k <= 15; ++k) EXPECT_EQ(key_queue_pop(), k);
    EXPECT_EQ(key_queue_pop(), 0);
    EXPECT_EQ(key_queue_front(), 0);
}

TEST(Keyboard, AWaitingPressStaysUntilRemoved) {
    FreshPlatform platform;
    key_queue_push(KEY_F1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(poll_key(), KEY_F1);
    EXPECT_NE(key_waiting(), 0);
    // Three polls and one key_waiting make four looks: both calls count, and neither removes the
    // press. The blocking read below takes it away.
    EXPECT_EQ(look_count, 4u);
    EXPECT_EQ(read_key_code(), KEY_F1);
    EXPECT_EQ(poll_key(), 0);
}

// With no display installed nothing can arrive: the blocking reads take what
// waits, and 0 when nothing does, instead of waiting for ever.
TEST(Keyboard, WithoutADisplayTheBlockingReadsTakeWhatWaits) {
    { FreshPlatform platform; }  // a run that has ended leaves no display behind
    ASSERT_EQ(display, nullptr);
    // No platform is alive here to reset the queue, which is global, so the test empties it by
    // itself.
    key_queue_clear();
    key_queue_push(KEY_F1);
    key_queue_push(KEY_F2);
    EXPECT_EQ(read_key_code(), KEY_F1);
    EXPECT_EQ(read_key(), KEY_F2);
    EXPECT_EQ(read_key_code(), 0);
    EXPECT_EQ(read_key(), 0);
    EXPECT_EQ(key_waiting(), 0);
}

TEST(HeadlessKeys, PressesArriveJustBeforeTheirLook) {
    FreshPlatform platform(Adapter::vga, {{3, KEY_F1}, {3, KEY_ESC}, {5, KEY_F10}, {1000, KEY_F5}});
    EXPECT_EQ(poll_key(), 0);
    EXPECT_EQ(poll_key(), 0);
    EXPECT_EQ(poll_key(), KEY_F1);
    // The third look brought in both presses scripted for it, although poll_key showed just the
    // first. The two reads below do not count as looks, which is why the next poll is look 4.
    EXPECT_EQ(key_queue.count, 2);
    EXPECT_EQ(read_key_code(), KEY_F1);
    EXPECT_EQ(read_key_code(), KEY_ESC);
    EXPECT_EQ(poll_key(), 0);      // look 4
    EXPECT_EQ(poll_key(), KEY_F10);  // look 5
    read_key();
    // A blocking read with nothing waiting takes the next press at once, whatever its look.
    EXPECT_EQ(read_key_code(), KEY_F5);
    // Once the script is spent, nothing may wait for ever.
    EXPECT_NE(key_waiting(), 0);
    // With the script spent, key_waiting above reports a key although none is queued, and the read
    // that follows ends the run with status 3 instead of returning. A normal return would leave -1
    // here.
    int status = -1;
    try {
        read_key_code();
    } catch (const ProgramExit& end) {
        status = end.status;
    }
    EXPECT_EQ(status, 3);
}

// The session file refuses, and the keyboards skip, whatever is not UTF-8 as
// the standard has it; one decoder serves all three.
TEST(Utf8, ReadsOneWellFormedSequenceAndNothingElse) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t length;
        std::uint32_t code_point;
    };
    // Length 0 means refused. The overlong rows would decode to 0x7F, 0x7FF and 0xFFFF, values
    // that fit in a shorter form, and the surrogate to 0xD800. For a good one, C3 A9 gives 0x03 <<
    // 6 | 0x29 = 0xE9, and the x after it must not be counted.
    const Case cases[] = {
        {"ASCII", "a!", 1, 'a'},
        {"two bytes", "\xC3\xA9x", 2, 0xE9},
        {"three bytes", "\xE2\x82\xAC", 3, 0x20AC},
        {"four bytes", "\xF0\x9F\x98\x80", 4, 0x1F600},
        {"the last code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"overlong two bytes", "\xC1\xBF", 0, 0},
        {"overlong three bytes", "\xE0\x9F\xBF", 0, 0},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, 0},
        {"a surrogate", "\xED\xA0\x80", 0, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"a lone continuation byte", "\x80", 0, 0},
        {"cut short", "\xE2\x82", 0, 0},
        {"a second byte that is not a continuation", "\xC3(", 0, 0},
        {"a third byte that is not a continuation", "\xE2\x82(", 0, 0},
        {"a third byte above the continuations", "\xE2\x82\xC0", 0, 0},
        {"a fourth byte that is not a continuation", "\xF0\x9F\x98(", 0, 0},
        {"a byte never in UTF-8", "\xFF", 0, 0},
    };
    for (const Case& c : cases) {
        std::uint32_t code_point = 0;
        EXPECT_EQ(utf8_sequence(c.text, 0, &code_point), c.length) << c.name;
        // The code point is compared just for accepted sequences; what a refusal leaves in it is
        // not part of the contract tested here.
        if (c.length != 0) {
            EXPECT_EQ(code_point, c.code_point) << c.name;
        }
    }
    // The position is a byte offset and may equal the length of the text, which gives 0 as a bad
    // sequence does. The code point argument can be left out when the length is all that is
    // wanted.
    EXPECT_EQ(utf8_sequence("ab", 2), 0u) << "past the end";
    EXPECT_EQ(utf8_sequence("x\xC3\xA9", 1), 2u) << "from the middle";
}
