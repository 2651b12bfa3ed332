// The fixture of every window test: the test is skipped, saying why, on a
// machine without Xvfb, xdotool or ImageMagick. A fixture with a SetUp of its
// own calls this one first and returns when the test was skipped.
#pragma once

#include <gtest/gtest.h>

#include "testkit/xvfb.h"

namespace window_test_detail {
inline void skip_without_window_tools() {
    if (!window_tests_possible()) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick missing";
}
}  // namespace window_test_detail

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { window_test_detail::skip_without_window_tools(); }
};

template <typename Param>
class WindowTestWithParam : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override { window_test_detail::skip_without_window_tools(); }
};
