/*
 * Writes a Session as text and reads such text back, refusing anything out of order or
 * inconsistent. Both ways of reading pass through SessionLines, which cuts the text into lines and
 * hands each to Reader. Reader checks the bytes, then lets its current stage decide which items
 * may come next, filling the caller's Session as it goes. The first refused line stops the reading
 * with a numbered error and leaves the Session partly filled. Feeding is not enough: finish must
 * follow, since only it notices a missing end line.
 */
#include "session/session_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "machine/key_names.h"
#include "machine/key_script.h"
#include "machine/message_text.h"
#include "machine/ranged_number.h"
#include "platform/console.h"
#include "platform/low16.h"
#include "platform/utf8.h"
#include "session/line_splitter.h"
#include "session/session_text.h"

// Version 2, one item a line, in this order:
//   vorlix-session 2
//   mode 18 | mode 16 | mode none
//   speed N | speed max       the pace, cycles a second (version 2; version 1 has none)
//   word TEXT                 three of them (the parameters came from the command line), or
//   line TEXT ...             the console lines read, "\n" at the end when Enter handed one over
//   end-of-input              the program met the end of console input
//   key LOOK:KEY ...          every press that entered the key queue, in the --keys syntax
//   end                       the program ran to its own end, or
//   end at LOOK status S [before-sweep C]   the session ended first
// TEXT is escaped as session_text.h says.

namespace {

constexpr std::string_view MAGIC = "vorlix-session";

// The number of cycles the run reads from these words or console lines, as
// the program reads them: the second word, or the second number of the
// dialogue (read_integer's rules over the lines as they were handed over).
std::int16_t cycles_read(const Session& s) {
    // Three words are size, cycles and states in the program's order, so index 1 is the one wanted
    // here.
    if (s.words.size() == 3) return parse_integer(s.words[1].c_str());
    std::string input;
    // The lines are joined because a number may stand on any of them: "10 20\n" and "10\n20\n"
    // both give 20 cycles.
    for (const auto& l : s.lines) input += l;
    std::size_t at = 0;
    std::int16_t numbers[3] = {0, 0, 0};
    for (std::int16_t& number : numbers) {
        while (at < input.size() && std::isspace(static_cast<unsigned char>(input[at])) != 0) ++at;
        bool negative = false;
        if (at < input.size() && (input[at] == '+' || input[at] == '-')) negative = input[at++] == '-';
        // The position does not move past the offending character, so the numbers after it fail
        // too: "5 x 7" reads as 5, 0, 0, which makes the cycles 0. A sign before it has already
        // been taken.
        if (at >= input.size() || input[at] < '0' || input[at] > '9') continue;  // nothing stored; the stop stays unread
        Low16 value;
        while (at < input.size() && input[at] >= '0' && input[at] <= '9') value.add_digit(input[at++]);
        number = value.value(negative);
    }
    return numbers[1];
}

// Splits "word rest" at the first blank.
std::string_view first_word(std::string_view line, std::string_view& rest) {
    // Only one blank is removed, so "mode  18" with two blanks leaves " 18" and is refused. A line
    // with no blank and one ending in its only blank both give an empty rest; callers that care
    // compare the whole text with the keyword.
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) {
        rest = {};
        return line;
    }
    rest = line.substr(space + 1);
    return line.substr(0, space);
}

// Reads the file a line at a time, so that no line longer than the limit is
// ever held, whatever the file.
class Reader {
public:
    // Clears the caller's Session first, as the checks below read its fields to learn which items
    // have already come.
    explicit Reader(Session& session) : s_(session) { s_ = Session{}; }

    // One line without its line break.
    bool line(std::string_view text, std::string& error) {
        // Counted before any check, so a refused line is reported under its own number, starting
        // from 1.
        ++number_;
        std::string reason;
        // Any other file says so first, whatever bytes it holds.
        if (stage_ == Stage::version && !(text.starts_with(MAGIC) && (text.size() == MAGIC.size() || text[MAGIC.size()] == ' ')))
            reason = "not a vorlix session (the first line is not 'vorlix-session VERSION')";
        // The order matters: take sees only lines that passed check, and each step leaves its own
        // reason when it fails.
        if (!reason.empty() || !check(text, reason) || !take(text, reason)) {
            error = "line " + std::to_string(number_) + ": " + reason;
            return false;
        }
        return true;
    }

    // The text ends; `broken` when its last line had no line break.
    bool finish(bool broken, std::string& error) {
        // The unfinished line never reached line(), hence the + 1. Even a complete "end" is
        // refused without its line break, since nothing shows that the writing got past it.
        if (broken) {
            error = "line " + std::to_string(number_ + 1) + ": the file stops inside this line (cut short?)";
            return false;
        }
        if (stage_ != Stage::done) {
            error = "line " + std::to_string(number_ + 1) + ": the file stops before its end line (cut short?)";
            if (number_ == 0) error = "line 1: an empty file, not a vorlix session";
            return false;
        }
        return true;
    }

    std::size_t number() const { return number_; }

private:
    // The stage only moves forward. A session without key presses goes from parameters straight to
    // done.
    enum class Stage { version, mode, parameters, keys, done };

    static bool check(std::string_view text, std::string& reason) {
        for (std::size_t i = 0; i < text.size();) {
            // Unsigned, because where char is signed, bytes from 0x80 up would be negative and
            // pass for control characters.
            const auto c = static_cast<unsigned char>(text[i]);
            if (c < 0x20 || c == 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(c));
                reason = std::string("a control character ") + hex + " (write it as ";
                append_hex_escape(reason, c);
                reason += ")";
                return false;
            }
            const std::size_t n = utf8_sequence(text, i);
            // A length of 0 must end the loop here, or i would never advance. The column counts
            // bytes, not characters.
            if (n == 0) {
                reason = "a byte that is not UTF-8 at column " + std::to_string(i + 1);
                return false;
            }
            i += n;
        }
        return true;
    }

    bool take(std::string_view text, std::string& reason) {
        std::string_view rest;
        const std::string_view keyword = first_word(text, rest);
        switch (stage_) {
            case Stage::version: return take_version(text, keyword, rest, reason);
            case Stage::mode:
                if (keyword != "mode") {
                    reason = "the mode line must come second";
                    return false;
                }
                if (rest == "18" || rest == "16") s_.mode = rest == "18" ? 18 : 16;
                else if (rest == "none") s_.mode = 0;
                else {
                    reason = "the mode is 18, 16 or none";
                    return false;
                }
                stage_ = Stage::parameters;
                return true;
            case Stage::parameters:
                // Tested before the rule for mode none, so such a session may still hold a speed
                // line.
                if (keyword == "speed") return take_speed(rest, reason);
                if (s_.mode == 0 && keyword != "end") {
                    reason = "a run that got no display mode reads nothing: only the end line may follow";
                    return false;
                }
                if (keyword == "word") return take_word(text, rest, reason);
                if (keyword == "line") return take_line(text, rest, reason);
                if (keyword == "end-of-input") {
                    if (text != keyword) {
                        reason = "end-of-input takes nothing after it";
                        return false;
                    }
                    if (!s_.words.empty() || s_.input_ended) {
                        reason = s_.input_ended ? "the end of input twice" : "console input besides parameter words";
                        return false;
                    }
                    s_.input_ended = true;
                    return true;
                }
                // Nothing marks the end of the parameters: the first key or end line does, and
                // take_key or take_end then moves the stage on.
                [[fallthrough]];
            case Stage::keys:
                if (keyword == "key") return take_key(rest, reason);
                if (keyword == "end") return take_end(text, rest, reason);
                // Reached only once a key has been read, as the parameters stage has already dealt
                // with these three.
                if (keyword == "word" || keyword == "line" || keyword == "end-of-input") {
                    reason = std::string(keyword) + " after the key presses";
                    return false;
                }
                if (keyword == "mode" || keyword == MAGIC || keyword == "speed") {
                    reason = "a second " + std::string(keyword) + " line";
                    return false;
                }
                reason = "unknown item '" + std::string(keyword) + "'";
                return false;
            case Stage::done: reason = "nothing may follow the end line"; return false;
        }
        return false;
    }

    bool take_version(std::string_view text, std::string_view keyword, std::string_view rest, std::string& reason) {
        std::uint64_t version = 0;
        if (keyword != MAGIC || text.size() == keyword.size()) {
            reason = "not a vorlix session (the first line is not 'vorlix-session VERSION')";
            return false;
        }
        // The range is left wide so that a later version number is read and reported as newer, not
        // as malformed.
        if (!read_ranged_number<std::uint64_t>(rest, 1, UINT64_MAX, version)) {
            reason = "a bad version '" + session_escape(rest) + "'";
            return false;
        }
        version_ = version;
        if (version > SESSION_VERSION) {
            reason = "session version " + std::string(rest) + " is newer than this program reads (" +
                     std::to_string(SESSION_VERSION) + ")";
            return false;
        }
        stage_ = Stage::mode;
        return true;
    }

    // Right after the mode line, once.
    bool take_speed(std::string_view rest, std::string& reason) {
        if (version_ < 2) {
            reason = "a speed line in a version 1 session (version 2 has one)";
            return false;
        }
        // A speed of 0 or more means a speed line has been read; "max" is stored as 0, so a
        // negative value stands for none.
        if (s_.speed >= 0 || !s_.words.empty() || !s_.lines.empty() || s_.input_ended) {
            reason = s_.speed >= 0 ? "a second speed line" : "the speed line must come right after the mode line";
            return false;
        }
        std::uint64_t speed = 0;
        if (rest == "max") s_.speed = 0;
        else if (read_ranged_number<std::uint64_t>(rest, 1, 10000, speed)) s_.speed = static_cast<int>(speed);
        else {
            reason = "the speed is 1 to 10000 or max";
            return false;
        }
        return true;
    }

    bool value(std::string_view text, std::string_view rest, std::string& out, std::string& reason) {
        // "word" alone (its blank taken by an editor) is the empty word.
        return session_unescape(text.find(' ') == std::string_view::npos ? std::string_view{} : rest, out, reason);
    }

    bool take_word(std::string_view text, std::string_view rest, std::string& reason) {
        if (!s_.lines.empty() || s_.input_ended) {
            reason = "a parameter word besides console input";
            return false;
        }
        // Only too many words can be refused here; one or two are noticed by parameters_complete
        // when the next section starts.
        if (s_.words.size() == 3) {
            reason = "a fourth parameter word";
            return false;
        }
        std::string word;
        if (!value(text, rest, word, reason)) return false;
        // check has refused raw NUL bytes, so this one came from an escape. cycles_read hands
        // words on as C strings, which would stop at it.
        if (word.find('\0') != std::string::npos) {
            reason = "a command-line word cannot hold a NUL byte";
            return false;
        }
        s_.words.push_back(std::move(word));
        return true;
    }

    bool take_line(std::string_view text, std::string_view rest, std::string& reason) {
        if (!s_.words.empty()) {
            reason = "console input besides parameter words";
            return false;
        }
        if (s_.input_ended) {
            reason = "console input after its end";
            return false;
        }
        std::string line;
        if (!value(text, rest, line, reason)) return false;
        // A line break can only come from an escape and must be the last character: "20\n" passes,
        // "2\n0" does not. A bare Enter is "\n" and so is not empty.
        const std::size_t lf = line.find('\n');
        if (lf != std::string::npos && lf + 1 != line.size()) {
            reason = "a line break inside a console line";
            return false;
        }
        if (line.empty()) {
            reason = "an empty console line (the program never reads one)";
            return false;
        }
        s_.lines.push_back(std::move(line));
        return true;
    }

    // Run where the parameters can no longer grow. No words at all is accepted, because the
    // parameters may have come from the console.
    bool parameters_complete(std::string& reason) {
        if (!s_.words.empty() && s_.words.size() != 3) {
            reason = std::to_string(s_.words.size()) + " parameter words before it; a session holds three or none";
            return false;
        }
        return true;
    }

    bool take_key(std::string_view rest, std::string& reason) {
        if (!parameters_complete(reason)) return false;
        stage_ = Stage::keys;
        std::vector<ScriptedPress> press;
        std::string why;
        // The script parser accepts a list of presses, so the count is checked as well; a line
        // holds exactly one.
        if (!parse_key_script(rest, press, why) || press.size() != 1) {
            reason = "not a key press LOOK:KEY" + (why.empty() ? std::string() : ": " + why);
            return false;
        }
        // Equal looks are allowed, since several presses may arrive at one look: 5 then 5 passes,
        // 5 then 4 does not.
        if (!s_.presses.empty() && press[0].look < s_.presses.back().look) {
            reason = "look " + std::to_string(press[0].look) + " comes after look " + std::to_string(s_.presses.back().look) +
                     " of the press before it (out of order)";
            return false;
        }
        s_.presses.push_back({press[0].look, press[0].code});
        return true;
    }

    bool take_end(std::string_view text, std::string_view rest, std::string& reason) {
        if (!parameters_complete(reason)) return false;
        stage_ = Stage::done;
        if (text == "end") {
            // With a display mode, a run needs words or console input, or at least the end of
            // input, to reach its own end.
            if (s_.mode != 0 && s_.words.empty() && s_.lines.empty() && !s_.input_ended) {
                reason = "the run ended on its own, but the session holds no parameters";
                return false;
            }
            return true;
        }
        // end at LOOK status S [before-sweep C]
        std::string_view fields[6];
        // first_word drops a final blank without trace, so "end at 5 status 0 " would pass as four
        // fields. The "!" leaves one field, which fails the test below.
        if (text.ends_with(' ')) rest = "!";  // a blank after the last field is no field
        std::size_t count = 0;
        // Stops at the size of the array; whatever is left in rest then makes the line invalid. A
        // doubled blank yields an empty field and so a wrong count.
        while (!rest.empty() && count < 6) {
            std::string_view after;
            fields[count++] = first_word(rest, after);
            rest = after;
        }
        std::uint64_t look = 0, status = 0, sweep = 0;
        // With four fields sweep stays 0, which is outside the range a written value may have and
        // so means that no before-sweep was given.
        const bool ok = rest.empty() && (count == 4 || count == 6) && fields[0] == "at" &&
                        read_ranged_number<std::uint64_t>(fields[1], 1, UINT64_MAX, look) && fields[2] == "status" &&
                        read_ranged_number<std::uint64_t>(fields[3], 0, 255, status) &&
                        (count == 4 || (fields[4] == "before-sweep" && read_ranged_number<std::uint64_t>(fields[5], 1, 32767, sweep)));
        if (!ok) {
            reason = "not 'end' nor 'end at LOOK status S [before-sweep C]'";
            return false;
        }
        // How a run ends early: 0 (a closed window, a signal), 1 (the display server gone), 3 (frozen, no press left).
        if (status != 0 && status != 1 && status != 3) {
            reason = "status " + std::to_string(status) + " is not one a run ends with early (0, 1 or 3)";
            return false;
        }
        if (s_.mode == 0) {
            reason = "a run that got no display mode cannot end early";
            return false;
        }
        // The initial pattern counts as the first cycle: cycles - 1 sweeps run.
        const int sweeps = std::max(cycles_read(s_) - 1, 0);
        if (sweep > static_cast<std::uint64_t>(sweeps)) {
            reason = "the end before sweep " + std::to_string(sweep) + " cannot come: the run has " + std::to_string(sweeps) +
                     (sweeps == 1 ? " sweep" : " sweeps");
            return false;
        }
        if (!s_.presses.empty() && look < s_.presses.back().look) {
            reason = "the end at look " + std::to_string(look) + " comes before the last press, at look " +
                     std::to_string(s_.presses.back().look) + " (out of order)";
            return false;
        }
        // Set only after every check has passed, so a refused end line never marks the session as
        // cut short.
        s_.cut_short = true;
        s_.end_look = look;
        s_.end_status = static_cast<int>(status);
        s_.end_before_sweep = static_cast<int>(sweep);
        return true;
    }

    Session& s_;
    std::uint64_t version_ = 0;
    Stage stage_ = Stage::version;
    std::size_t number_ = 0;
};

std::string too_long(std::size_t number) {
    return "line " + std::to_string(number) + ": longer than " + std::to_string(SESSION_MAX_LINE) + " bytes";
}

// The text, fed in one piece or many, through the reader.
class SessionLines {
public:
    explicit SessionLines(Session& session) : reader_(session) {}

    // False with the error when the text is refused.
    bool feed(std::string_view piece, std::string& error) {
        // A refused line makes the splitter stop, with the error already set by the reader.
        const auto fed = splitter_.feed(piece, [&](std::string_view line) { return reader_.line(line, error); });
        // The long line never reached the reader, so its number is one past the last line counted.
        // The limit leaves out the line break, and a line of exactly that length passes.
        if (fed == LineSplitter::Fed::too_long) error = too_long(reader_.number() + 1);
        return fed == LineSplitter::Fed::more;
    }

    bool finish(std::string& error) { return reader_.finish(splitter_.open(), error); }

private:
    Reader reader_;
    LineSplitter splitter_{SESSION_MAX_LINE};
};

}  // namespace

// Writes the items in the order Reader demands them. The current version is written whatever
// version the session was read from; one without a speed simply gets no speed line.
std::string session_text(const Session& s) {
    std::string out = std::string(MAGIC) + " " + std::to_string(SESSION_VERSION) + "\n";
    out += s.mode == 0 ? "mode none\n" : "mode " + std::to_string(s.mode) + "\n";
    if (s.speed == 0) out += "speed max\n";
    else if (s.speed > 0) out += "speed " + std::to_string(s.speed) + "\n";
    for (const auto& w : s.words) out += "word " + session_escape(w) + "\n";
    for (const auto& l : s.lines) out += "line " + session_escape(l) + "\n";
    if (s.input_ended) out += "end-of-input\n";
    for (const auto& p : s.presses) out += "key " + std::to_string(p.look) + ":" + key_script_name(p.code) + "\n";
    if (!s.cut_short) {
        out += "end\n";
    } else {
        out += "end at " + std::to_string(s.end_look) + " status " + std::to_string(s.end_status);
        // Left out when 0, because the reader accepts only 1 and up after before-sweep.
        if (s.end_before_sweep > 0) out += " before-sweep " + std::to_string(s.end_before_sweep);
        out += "\n";
    }
    return out;
}

bool parse_session(std::string_view text, Session& session, std::string& error) {
    SessionLines lines(session);
    // finish runs only when every line was accepted, so it cannot replace an earlier error.
    return lines.feed(text, error) && lines.finish(error);
}

bool read_session_file(const char* path, Session& session, std::string& error) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    // Binary mode keeps the bytes as they are, so check sees any carriage return. The deleter is
    // not called for a null pointer, so a failed open closes nothing.
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path, "rb"));
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    SessionLines lines(session);
    // A chunk may end inside a line or even inside a UTF-8 sequence; the splitter holds the start
    // until the rest arrives, so Reader still gets whole lines.
    char chunk[65536];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
        // Zero bytes means either the end of the file or a read error, and only ferror tells them
        // apart. A short chunk is used first, and the next read settles which it was.
        if (n == 0) {
            if (std::ferror(file.get())) {
                error = std::strerror(errno);
                return false;
            }
            break;
        }
        if (!lines.feed(std::string_view(chunk, n), error)) return false;
    }
    return lines.finish(error);
}
