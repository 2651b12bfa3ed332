// A text fed in pieces (a whole file in memory, or a file a chunk at a
// time), cut into lines at '\n', so that no line longer than the limit is
// ever held, whatever the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class LineSplitter {
public:
    explicit LineSplitter(std::size_t limit) : limit_(limit) {}

    enum class Fed { more, too_long, stopped };

    // Hands each whole line of the piece, without its line break, to
    // on_line(line), which returns false to stop; keeps an unfinished last
    // line for the next piece. too_long when a line would pass the limit.
    template <typename OnLine>
    Fed feed(std::string_view piece, OnLine&& on_line) {
        while (!piece.empty()) {
            const std::size_t lf = piece.find('\n');
            const std::string_view part = piece.substr(0, lf);
            if (held_.size() + part.size() > limit_) return Fed::too_long;
            if (lf == std::string_view::npos) {
                held_.append(part);
                open_ = true;
                return Fed::more;
            }
            bool go_on = false;
            if (held_.empty()) {
                go_on = on_line(part);
            } else {
                held_.append(part);
                go_on = on_line(std::string_view(held_));
                held_.clear();
            }
            open_ = false;
            if (!go_on) return Fed::stopped;
            piece.remove_prefix(lf + 1);
        }
        return Fed::more;
    }

    // The text so far ends inside a line (no line break after its last).
    bool open() const { return open_; }

private:
    std::size_t limit_;
    std::string held_;
    bool open_ = false;
};
