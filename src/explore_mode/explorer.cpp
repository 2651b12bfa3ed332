/*
 * Turns keys, pointer moves and clock times into changes of a board and a view, and renders both
 * as indexed pictures. A key becomes a command, which is either carried out here or handed back as
 * an action for the display. Timed runs, single steps and jumps share one path forward that stops
 * at fixed generations to keep checkpoints. Going back loads a checkpoint or resets, then runs on,
 * which relies on a seed giving the same course each time. A change of seed must therefore drop
 * the checkpoints and the cached states.
 */
#include "explore_mode/explorer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace {

constexpr std::int64_t SECOND_NS = 1'000'000'000;
constexpr std::int64_t NOTE_NS = 3 * SECOND_NS;
constexpr std::int64_t RATE_SAMPLE_NS = SECOND_NS / 2;

}  // namespace

const char* const EXPLORE_KEY_HELP[] = {
    "Space        run / pause",
    "Right or .   one generation on",
    "Left         one generation back",
    "+ / -        faster / slower",
    "wheel, z / x zoom in / out at the pointer",
    "drag         move the board (it wraps)",
    "n            a new seed",
    "r            the start again",
    "s or PrtSc   save the view as a PNG",
    "g            start / stop a GIF",
    "F1           these keys",
    "Esc          quit",
};
const int EXPLORE_KEY_HELP_LINES = static_cast<int>(std::size(EXPLORE_KEY_HELP));

ExploreCommand explore_command_of_key(KeyCode code) {
    // A key word carries the scan code in its high byte and the character in its low byte.
    const std::uint8_t scan = static_cast<std::uint8_t>(code >> 8);
    const char ch = static_cast<char>(code & 0xFF);
    if (code == KEY_ESC) return ExploreCommand::quit;
    if (code == KEY_F1) return ExploreCommand::help;
    if ((code & 0xFF) == 0 || (code & 0xFF) == 0xE0) {
        // Keys without a character: the arrows, as the PC's main and pad keys give them.
        if (scan == SCAN_RIGHT) return ExploreCommand::step;
        if (scan == SCAN_LEFT) return ExploreCommand::step_back;
        if (scan == SCAN_UP) return ExploreCommand::faster;
        if (scan == SCAN_DOWN) return ExploreCommand::slower;
        return ExploreCommand::none;
    }
    switch (ch) {
        case ' ': return ExploreCommand::run_pause;
        case '.': case '>': return ExploreCommand::step;
        case ',': case '<': return ExploreCommand::step_back;
        // The = is taken as well, so that + works without Shift where the two share a key.
        case '+': case '=': return ExploreCommand::faster;
        case '-': case '_': return ExploreCommand::slower;
        case 'z': case 'Z': return ExploreCommand::zoom_in;
        case 'x': case 'X': return ExploreCommand::zoom_out;
        case 'n': case 'N': return ExploreCommand::new_seed;
        case 'r': case 'R': return ExploreCommand::restart;
        case 's': case 'S': return ExploreCommand::save_picture;
        case 'g': case 'G': return ExploreCommand::gif;
        default: return ExploreCommand::none;
    }
}

// The ladder is built from the clamped refresh_hz_, so that member must stay declared before
// ladder_.
Explorer::Explorer(const explore::BoardParams& params, int threads, int view_width, int view_height, int refresh_hz,
                   std::size_t checkpoint_bytes)
    : board_(std::make_unique<explore::Board>(params, threads)),
      view_(params.width, params.height, view_width, view_height),
      refresh_hz_(std::max(1, refresh_hz)),
      ladder_(pace_ladder(refresh_hz_)) {
    view_.fit();
    // The search cannot fail: pace_ladder adds 1 a frame at any refresh rate. At 60 Hz it stands
    // at index 6, after the six paces a second.
    const auto it = std::find(ladder_.begin(), ladder_.end(), DEFAULT_PACE);
    pace_index_ = static_cast<std::size_t>(it - ladder_.begin());
    const std::size_t cells = static_cast<std::size_t>(params.width) * static_cast<std::size_t>(params.height);
    // The budget counts one byte a cell. With 256 MiB, a 4096 x 4096 board gets 16 checkpoints and
    // a 1024 x 1024 one reaches the cap of 256. A board larger than the budget gets 0, and going
    // back then replays from the start.
    checkpoint_limit_ = std::min<std::size_t>(checkpoint_bytes / std::max<std::size_t>(cells, 1), 256);
}

ExploreAction Explorer::command(ExploreCommand command, int u, int v) {
    if (u < 0 || v < 0 || u >= view_.width() || v >= view_.height()) {
        u = view_.width() / 2;
        v = view_.height() / 2;
    }
    switch (command) {
        case ExploreCommand::none:
            break;
        case ExploreCommand::run_pause:
            paused_ = !paused_;
            // Without this the time spent paused would count in the measured rate.
            restart_clock();
            break;
        case ExploreCommand::step:
            paused_ = true;  // a step is for looking at each generation
            forward(1);
            break;
        case ExploreCommand::step_back:
            // The clock is left alone here, since run_pause restarts it when the run goes on.
            paused_ = true;
            if (!step_back()) note("generation 0 is the start");
            break;
        case ExploreCommand::faster:
        case ExploreCommand::slower: {
            const bool up = command == ExploreCommand::faster;
            if (up && pace_index_ + 1 < ladder_.size()) ++pace_index_;
            else if (!up && pace_index_ > 0) --pace_index_;
            // The anchor and its count belong to the old pace and would give a wrong debt at the
            // new one.
            restart_clock();
            break;
        }
        case ExploreCommand::zoom_in:
        case ExploreCommand::zoom_out:
            view_.zoom_at(u, v, command == ExploreCommand::zoom_in ? 1 : -1);
            break;
        case ExploreCommand::new_seed:
            board_->reseed(board_->params().seed + 1);
            outcome_.clear();  // another course
            // These boards belong to the old seed; go_to would load them into the new course.
            checkpoints_.clear();
            // The cache is otherwise checked by generation alone, and the new course can stand at
            // the same number as the old.
            states_valid_ = false;
            restart_clock();
            note("seed " + std::to_string(board_->params().seed));
            break;
        case ExploreCommand::restart:
            // The course is unchanged, so its outcome and checkpoints stay.
            go_to(0);
            restart_clock();
            break;
        case ExploreCommand::save_picture:
            return ExploreAction::save_picture;
        case ExploreCommand::gif:
            return ExploreAction::toggle_gif;
        case ExploreCommand::help:
            help_ = !help_;
            break;
        case ExploreCommand::quit:
            return ExploreAction::quit;
    }
    return ExploreAction::none;
}

void Explorer::wheel(int u, int v, int clicks) {
    if (clicks != 0) view_.zoom_at(u, v, clicks);
}

void Explorer::drag(int du, int dv) { view_.pan(du, dv); }

void Explorer::resize(int view_width, int view_height) { view_.resize(view_width, view_height); }

// Compares paces as generations a second and takes the last that is not above the request. At 60
// Hz a request for 100 gives 1 a frame (60), as 2 a frame would be 120.
void Explorer::set_pace_near(int per_second) {
    pace_index_ = 0;
    for (std::size_t i = 0; i < ladder_.size(); ++i) {
        const long long rate = static_cast<long long>(ladder_[i].generations) * (ladder_[i].per_frame ? refresh_hz_ : 1);
        if (rate <= per_second) pace_index_ = i;
    }
    restart_clock();
}

// The next advance that is not paused takes a new anchor and sample. A zero rate keeps the figure
// off the status line until it is measured again.
void Explorer::restart_clock() {
    clock_started_ = false;
    sample_ns_ = 0;
    measured_rate_ = 0;
}

void Explorer::advance(std::int64_t now_ns) {
    // Stored even while paused, because note() times its message from it.
    now_ns_ = now_ns;
    if (paused_) return;
    const ExplorePace p = pace();
    if (!clock_started_) {
        clock_started_ = true;
        anchor_ns_ = now_ns;
        run_since_anchor_ = 0;
        sample_ns_ = now_ns;
        sample_generation_ = board_->generation();
    }
    std::uint64_t due = 0;
    if (p.per_frame) {
        due = static_cast<std::uint64_t>(p.generations);
    } else {
        // At 10 a second, 250 ms after the anchor gives 2 + 1 = 3 owed; with 2 already run, 1 is
        // due.
        const std::int64_t elapsed = std::max<std::int64_t>(now_ns - anchor_ns_, 0);
        // The first generation at once, then on the clock.
        const auto owed = static_cast<std::uint64_t>(elapsed * p.generations / SECOND_NS) + 1;
        // Tested before subtracting, since the unsigned difference would wrap.
        due = owed > run_since_anchor_ ? owed - run_since_anchor_ : 0;
        // After a stall (a slow board, a window dragged) the pace goes on from now, not in a burst.
        if (due > 2) {
            // The one generation still run is counted below against the new anchor, just as on a
            // first frame.
            anchor_ns_ = now_ns;
            run_since_anchor_ = 0;
            due = 1;
        }
    }
    run_since_anchor_ += due;
    forward(due);
    // On the frame that starts the clock the difference is 0, so no division by zero can follow.
    // Later, 30 generations in 500 ms give 60.
    if (now_ns - sample_ns_ >= RATE_SAMPLE_NS) {
        measured_rate_ = static_cast<double>(board_->generation() - sample_generation_) * SECOND_NS /
                         static_cast<double>(now_ns - sample_ns_);
        sample_ns_ = now_ns;
        sample_generation_ = board_->generation();
    }
}

// Splits the run at the checkpoint marks. From generation 100, n = 200 runs 28, 128 and 44,
// keeping boards at 128 and 256. On a mark to_mark is 128, not 0, so the loop always moves on.
void Explorer::forward(std::uint64_t n) {
    while (n > 0) {
        const std::uint64_t g = board_->generation();
        const std::uint64_t to_mark = CHECKPOINT_INTERVAL - g % CHECKPOINT_INTERVAL;
        const std::uint64_t run = std::min(n, to_mark);
        board_->step(run);
        n -= run;
        if (board_->generation() % CHECKPOINT_INTERVAL == 0) keep_checkpoint();
    }
}

// Adds the present board to the list, making room first when the list is full, so the limit is
// never passed.
void Explorer::keep_checkpoint() {
    if (checkpoint_limit_ == 0) return;
    const std::uint64_t g = board_->generation();
    for (const Checkpoint& c : checkpoints_)
        if (c.generation == g) return;  // the course is the same every time: kept once
    Checkpoint c{g, {}};
    if (checkpoints_.size() >= checkpoint_limit_) {
        // Every second board of the older half goes: the kept ones reach back
        // to the start ever more sparsely, and a step back near the present stays cheap.
        const std::size_t half = checkpoints_.size() / 2;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < checkpoints_.size(); ++i) {
            if (i < half && i % 2 == 1) {
                if (c.states.empty()) c.states = std::move(checkpoints_[i].states);  // reused
                continue;
            }
            // Skips moving an entry onto itself, which could empty its states.
            if (kept != i) checkpoints_[kept] = std::move(checkpoints_[i]);
            ++kept;
        }
        if (kept == checkpoints_.size()) {  // too few to thin: the oldest goes
            c.states = std::move(checkpoints_.front().states);
            checkpoints_.erase(checkpoints_.begin());
        } else {
            checkpoints_.resize(kept);
        }
    }
    c.states.resize(static_cast<std::size_t>(board_->params().width) * static_cast<std::size_t>(board_->params().height));
    board_->read_states(c.states.data());
    // After a jump back, a mark that was thinned out can be passed again while later ones are
    // still kept. Inserting in order keeps the list sorted, as go_to needs.
    const auto at = std::find_if(checkpoints_.begin(), checkpoints_.end(),
                                 [g](const Checkpoint& k) { return k.generation > g; });
    checkpoints_.insert(at, std::move(c));
}

// Going from 300 to 299 loads the board of 256, if kept, and runs 43 generations.
void Explorer::go_to(std::uint64_t generation) {
    const std::uint64_t now = board_->generation();
    if (generation == now) return;
    if (generation > now) {
        forward(generation - now);
        return;
    }
    // The latest kept board at or before it, else the start; then on exactly.
    const Checkpoint* from = nullptr;
    // The list is oldest first, so the last match is the nearest.
    for (const Checkpoint& c : checkpoints_)
        if (c.generation <= generation) from = &c;
    // The pointer leads into checkpoints_, so it must be used before forward, which may change
    // that list.
    if (from != nullptr) board_->load(from->states.data(), from->generation);
    else board_->reset();
    forward(generation - board_->generation());
}

std::vector<std::uint64_t> Explorer::checkpoint_generations() const {
    std::vector<std::uint64_t> out;
    for (const Checkpoint& c : checkpoints_) out.push_back(c.generation);
    return out;
}

bool Explorer::step_back() {
    const std::uint64_t g = board_->generation();
    // Also keeps g - 1 from wrapping round to a huge generation.
    if (g == 0) return false;
    go_to(g - 1);
    return true;
}

// Reads the board again only when its generation has changed or the cache was dropped. The
// reference is to the explorer's own buffer, which a later call may overwrite.
const std::vector<std::uint8_t>& Explorer::states() {
    if (!states_valid_ || states_generation_ != board_->generation()) {
        states_.resize(static_cast<std::size_t>(board_->params().width) * static_cast<std::size_t>(board_->params().height));
        board_->read_states(states_.data());
        states_generation_ = board_->generation();
        states_valid_ = true;
    }
    return states_;
}

namespace {

// Fills all 256 entries, as render looks up a whole byte. State 7 gives 21 mod 16 = 5.
void colours_16(std::uint8_t (&colours)[256]) {
    for (int s = 0; s < 256; ++s) colours[s] = state_colour(s);
}

}  // namespace

IndexedImage Explorer::picture() {
    std::uint8_t colours[256];
    colours_16(colours);
    IndexedImage image;
    image.width = view_.width();
    image.height = view_.height();
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    // The table holds colour numbers, so render writes palette indices straight into the image,
    // with no gap between rows.
    render(colours, image.pixels.data(), image.width);
    return image;
}

IndexedImage Explorer::board_picture() {
    IndexedImage image;
    image.width = board_->params().width;
    image.height = board_->params().height;
    const std::vector<std::uint8_t>& s = states();
    image.pixels.resize(s.size());
    std::transform(s.begin(), s.end(), image.pixels.begin(), [](std::uint8_t state) { return state_colour(state); });
    return image;
}

// Counts the three seconds from the last time given to advance, so status_line must be given times
// of the same clock. A new note replaces the old one.
void Explorer::note(std::string text) {
    note_ = std::move(text);
    note_until_ns_ = now_ns_ + NOTE_NS;
}

std::string Explorer::status_line(std::int64_t now_ns) const {
    char rate[48] = "";
    if (!paused_ && measured_rate_ > 0) std::snprintf(rate, sizeof rate, " (%.0f/s)", measured_rate_);
    std::string line = "generation " + std::to_string(board_->generation()) + "  " +
                       (paused_ ? std::string("paused") : pace_text(pace()) + rate) + "  " + zoom_text(view_.zoom()) +
                       "  seed " + std::to_string(board_->params().seed);
    if (!outcome_.empty()) line += "  " + outcome_;
    if (!note_.empty() && now_ns < note_until_ns_) line += "  " + note_;
    line += "  F1 keys";
    return line;
}

// Tries the plain name first, then -2, -3 and so on. Nothing is created here, so a second call
// before the file is written gives the same name.
std::string explore_file_name(const explore::BoardParams& params, std::uint64_t generation, const char* extension) {
    const std::string stem = "vorlix-explore-" + std::to_string(params.width) + "x" + std::to_string(params.height) + "-s" +
                             std::to_string(params.seed) + "-g" + std::to_string(generation);
    for (int n = 1;; ++n) {
        const std::string name = stem + (n > 1 ? "-" + std::to_string(n) : "") + "." + extension;
        std::error_code ec;
        // A link that points nowhere is taken too: the writer would follow it.
        // (A folder that cannot be read: the writer says why.)
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, ec)) || ec) return name;
    }
}
