// parse_session over any bytes. A refusal names a line that exists (or the
// one after the last) and says why; an accepted file was UTF-8 text of whole
// lines, and it reads back the same once written out again, in a text that
// is its own fixed point.
#include <algorithm>
#include <string>

#include "fuzz_support.h"
#include "platform/console.h"
#include "session/session_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Session session;
    std::string error;
    const bool accepted = parse_session(text, session, error);
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (!accepted) {
        FUZZ_CHECK(error.starts_with("line "), "the message '%s' names no line", error.c_str());
        std::size_t n = 0;
        std::size_t i = 5;
        while (i < error.size() && is_decimal_digit(static_cast<unsigned char>(error[i]))) n = n * 10 + static_cast<std::size_t>(error[i++] - '0');
        FUZZ_CHECK(n >= 1 && n <= lines + 1, "line %zu named in a text of %zu lines", n, lines);
        FUZZ_CHECK(error.compare(i, 2, ": ") == 0 && error.size() > i + 2, "no reason in '%s'", error.c_str());
        return 0;
    }
    FUZZ_CHECK(!text.empty() && text.back() == '\n', "a text that does not end a line was accepted");
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        FUZZ_CHECK(c == '\n' || (c >= 0x20 && c != 0x7F), "a raw control character 0x%02X was accepted", c);
    }
    FUZZ_CHECK(text.starts_with("vorlix-session "), "accepted without the version line");
    FUZZ_CHECK(session.words.empty() || session.words.size() == 3, "%zu words accepted", session.words.size());
    FUZZ_CHECK(session.words.empty() || (session.lines.empty() && !session.input_ended), "words and console input");
    for (std::size_t k = 1; k < session.presses.size(); ++k)
        FUZZ_CHECK(session.presses[k - 1].look <= session.presses[k].look, "presses out of order accepted");
    FUZZ_CHECK(!session.cut_short || session.presses.empty() || session.presses.back().look <= session.end_look,
               "an end before the last press accepted");

    // An end before a sweep the run never reaches would leave the replay running for ever.
    if (session.cut_short && session.end_before_sweep > 0 && session.words.size() == 3)
        FUZZ_CHECK(session.end_before_sweep < parse_integer(session.words[1].c_str()),
                   "an end before sweep %d accepted with cycles '%s'", session.end_before_sweep, session.words[1].c_str());
    FUZZ_CHECK(!text.ends_with(" \n"), "an end line with a blank after it accepted");

    const std::string written = session_text(session);
    Session back;
    FUZZ_CHECK(parse_session(written, back, error), "its own text refused: %s", error.c_str());
    FUZZ_CHECK(back == session, "it reads back differently");
    FUZZ_CHECK(session_text(back) == written, "writing it again changes the text");
    return 0;
}
