// Whole final screens, index for index, against references a person looked at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/run_helpers.h"
#include "testkit/golden.h"

namespace {

struct GoldenCase {
    const char* name;
    std::vector<std::string> words;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

const GoldenCase GOLDEN_CASES[] = {
    {"run-8-100-100", {"8", "100", "100"}},
    {"run-ega-14-60-120", {"--adapter=ega", "14", "60", "120"}},
    // Esc halfway through the tenth sweep: the lower half still shows cycle 10.
    {"run-quit-mid-sweep", {"--keys=" + look(9 * 10000 + 5001, "Esc"), "8", "20", "100"}},
    // The count line over the lowest rows of a full-size picture.
    {"run-count-line-over-picture", {"8", "3", "200"}},
    // The second colour-cycling pass of a 20-state run.
    {"run-colour-cycling-second-pass", {"--keys=" + look(39 * 120 * 120 + 4, "a"), "20", "40", "120"}},
};

class RunGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(RunGolden, FinalScreen) {
    const GoldenCase& c = GetParam();
    const HeadlessRun r = run_headless(c.words);
    ASSERT_EQ(r.status, 0);
    ASSERT_FALSE(r.screen.pixels.empty());
    expect_golden(r.screen, c.name);
}

INSTANTIATE_TEST_SUITE_P(Screens, RunGolden, ::testing::ValuesIn(GOLDEN_CASES),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
