/*
 * Looks up a character's glyph in the generated font table.
 */
#include "explore_mode/overlay.h"

#include "generated/font_data.h"

const unsigned char* overlay_glyph(unsigned char c) { return font_8x16[c]; }
