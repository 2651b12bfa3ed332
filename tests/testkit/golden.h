// Golden screens: indexed PNGs in tests/golden, compared index for index.
#pragma once

#include <string>

#include "machine/screen_image.h"

// Fails (and writes NAME-ACTUAL.png beside the reference) unless the image
// equals tests/golden/NAME.png exactly, and its palette (when it was read
// from a file) the reference's. A missing reference is written and fails,
// for a person to look at and commit.
void expect_golden(const IndexedImage& actual, const std::string& name);
