/*
 * Listens to a run's captures and turns them into the settle report, the statistics, the outcome
 * line and the loop GIF. settle_writer fills the shared state w from the settings and subscribes
 * on_capture; the first standing cycle then builds the watch and the statistics counter, and later
 * ones feed them. The end captures record why the run ended and copy what the screen and grid
 * held, because run_over needs them afterwards. run_over computes on if an output wants it, then
 * closes the statistics and writes the report and the GIF from the finished facts.
 */
#include "settle/settle_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "machine/capture.h"
#include "machine/key_codes.h"
#include "machine/program_exit.h"
#include "machine/run_outcome.h"
#include "machine/run_stats.h"
#include "machine/screen.h"
#include "machine/stop_signal.h"
#include "output/output_files.h"
#include "settle/cycle_stats.h"
#if VORLIX_SETTLE_GIF
#include "settle/loop_gif.h"
#endif
#include "settle/settle_report.h"
#include "settle/settle_watch.h"
#include "machine/message_text.h"

namespace {

// Everything belonging to one run: the settings copied in, then what the captures add. Assigning a
// fresh Writer must be enough to start over, so new per-run state belongs here with a default
// value.
struct Writer {
    std::string report;  // empty: none; "-": standard output
    bool json = false;
    std::string stats;
    bool rows = false;  // the statistics' rows for a display (run_stats.h)
    bool outcome_line = false;
    std::string loop_gif;
    int gif_fps = 25;
    int gif_scale = 1;
    GifArea gif_area = GifArea::cells;
    std::vector<std::uint8_t> last_screen;  // the screen as the run left it, for --gif-area=screen or grid
    int lines = 0;
    int grid_left = 0, grid_top = 0;
    std::unique_ptr<SettleWatch> watch;
    std::unique_ptr<CycleStats> stats_counter;
    std::FILE* stats_file = nullptr;
    ReportFacts facts;
    // Set when a sweep begins and cleared when its cycle stands, so at the final clear it tells a
    // run cut short from one that completed its last cycle.
    bool in_sweep = false;
    bool ending_known = false;
    KeyCode quit_key = 0;
    bool done = false;
};

Writer w;
OutputFile stats_output;  // apart from w, which is reset by assignment

// Reports and records the failure but stops nothing: the run and the remaining outputs go on.
void fail(const char* what, const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "vorlix: cannot write %s %s: %s\n", what, path == "-" ? "to standard output" : message_safe(path).c_str(),
                 reason.c_str());
    note_output_failure();
}

// Standard output for "-", else a file renamed over the path when whole
// (output_files.h); null with errno set when it cannot be made.
std::FILE* open_output(const std::string& path, OutputFile& output) {
    if (path == "-") return stdout;
    if (const int reason = output.open(path); reason != 0) {
        // Both failure paths pass their reason through errno, since the callers word it with
        // strerror(errno).
        errno = reason;
        return nullptr;
    }
    return output.file();
}

// Closes an output; false with errno set when its data did not all reach it.
bool close_output(std::FILE* file, OutputFile& output) {
    // Standard output is flushed and left open for others. ferror also catches a write that failed
    // earlier, which is why the writers here do not check each call.
    if (file == stdout) return std::fflush(file) == 0 && !std::ferror(file);
    if (const int reason = output.commit(); reason != 0) {
        errno = reason;
        return false;
    }
    return true;
}

// Takes in one completed cycle. The first call also sets up the watch, the counter and the
// statistics file, as the parameters are not known before it.
void note_cycle(const CycleCells& cells) {
    ReportFacts& f = w.facts;
    if (!f.parameters_known) {
        f.parameters_known = true;
        f.states = cells.states;
        f.cycles = cells.cycles;
        f.size = cells.side;
        if (cells.side > 0) {
            // Every output needs the settling: the statistics repeat from it.
            w.watch = std::make_unique<SettleWatch>(cells.side, cells.side, cells.modulus);
            // From here on rows means that the display's rows were both asked for and accepted; a
            // refusal also spares the counter if no statistics file is wanted.
            if (w.rows) w.rows = run_stats_begin(cells.modulus);
            if (!w.stats.empty() || w.rows)
                w.stats_counter = std::make_unique<CycleStats>(cells.side, cells.side, cells.modulus);
        }
        if (!w.stats.empty()) {
            w.stats_file = open_output(w.stats, stats_output);
            // After a failed opening the file stays null, and the null tests below skip its rows
            // for the rest of the run.
            if (w.stats_file == nullptr) fail("statistics", w.stats, std::strerror(errno));
            else write_stats_header(w.stats_file, cells.side > 0 ? cells.modulus : 0);
        }
    }
    f.last_cycle = cells.cycle;
    w.in_sweep = false;
    w.grid_left = cells.left;
    w.grid_top = cells.top;
    // A grid without cells has no watch or counter, so its row is written here with zeros.
    if (cells.side <= 0) {
        if (w.stats_file != nullptr) std::fprintf(w.stats_file, "%d,0,0,0\n", cells.cycle);
        return;
    }
    if (w.watch != nullptr) {
        // Read before observe so that the cycle on which the repeat is found can be told from
        // later ones; the facts and the outcome line are then set once.
        const bool known = w.watch->settling().found;
        // The watch numbers generations by counting these calls. Its settle cycle agrees with
        // cells.cycle only if the cycles arrive one by one, starting at 1.
        w.watch->observe(cells.cells, cells.stride);
        if (!known && w.watch->settling().found) {
            f.settling = w.watch->settling();
            set_run_outcome(report_title(f).c_str());
        } else if (!w.watch->settling().found && cells.cycle == cells.cycles && cells.cycles > 1) {
            // A repeat that showed by the last cycle can be found a little
            // later: the line says settled exactly when it showed in the run.
            if (w.outcome_line && w.watch->compute_on(cells.cycle + w.watch->lag(), stop_signal_came) &&
                w.watch->settling().found && w.watch->settling().settle + w.watch->settling().period <= cells.cycle)
                f.settling = w.watch->settling();
            set_run_outcome(report_title(f).c_str());
        }
    }
    if (w.stats_counter != nullptr && (w.stats_file != nullptr || w.rows)) {
        // Past one whole period of the settled course, a row is the one a period back.
        const Settling& s = f.settling;
        // Strictly greater, because a row may depend on the grid before it. With settle 889 and
        // period 16, cycle 905 has the grid of 889 but a different predecessor, so it is still
        // observed; 906 is the first that can repeat, from 890. If repeat declines, the cells are
        // counted as usual.
        const bool repeated = s.found && cells.cycle > s.settle + s.period && w.stats_counter->repeat(s.period);
        const StatsRow& row = repeated ? w.stats_counter->row() : w.stats_counter->observe(cells.cells, cells.stride);
        if (w.stats_file != nullptr) write_stats_row(w.stats_file, row);
        if (w.rows) run_stats_add(row.generation, row.changed, row.counts.data());
    }
}

// Needs the settling and the limit already final in the facts. The result of fwrite is not looked
// at here, as close_output reports a failed write.
void write_report() {
    const std::string text = w.json ? report_json(w.facts) : report_text(w.facts);
    OutputFile output;
    std::FILE* file = open_output(w.report, output);
    if (file == nullptr) return fail("report", w.report, std::strerror(errno));
    std::fwrite(text.data(), 1, text.size(), file);
    if (!close_output(file, output)) fail("report", w.report, std::strerror(errno));
}

// Needs a found repeat, since the watch has a grid of the repeating course only then; otherwise it
// says why no GIF comes and counts that as an output failure.
void write_gif() {
#if VORLIX_SETTLE_GIF
    const Settling& s = w.facts.settling;
    if (w.watch == nullptr || !s.found) {
        const std::string why = w.watch == nullptr ? "the run has no cells"
                                                   : "the run does not settle by cycle " + std::to_string(w.facts.limit);
        std::fprintf(stderr, "vorlix: no --loop-gif written: %s\n", why.c_str());
        note_output_failure();
        return;
    }
    OutputFile output;
    // Opened directly and not through open_output, so "-" does not mean standard output for the
    // GIF.
    if (const int reason = output.open(w.loop_gif); reason != 0) return fail("GIF", w.loop_gif, std::strerror(reason));
    std::FILE* file = output.file();
    std::string error;
    LoopGifLook look{w.gif_fps, w.gif_scale, w.gif_area};
    // The look starts without a screen, which makes the GIF writer draw the cells alone. The
    // screen and the grid's place are added only when a screen was kept; a missing one gives a
    // notice, not a failure.
    if (w.gif_area != GifArea::cells) {
        if (w.last_screen.empty())
            std::fprintf(stderr, "vorlix: the run left no screen; the loop GIF shows the cells alone\n");
        else
            look = {w.gif_fps, w.gif_scale, w.gif_area, w.last_screen.data(), w.lines, w.grid_left, w.grid_top};
    }
    const bool written = write_loop_gif(file, w.watch->orbit_grid(), w.watch->width(), w.watch->height(),
                                        w.watch->modulus(), s.period, look, error);
    if (!written) return fail("GIF", w.loop_gif, error);  // the output abandoned: what was there stays
    const bool closed = close_output(file, output);
    if (!closed) fail("GIF", w.loop_gif, std::strerror(errno));
#else
    fail("GIF", w.loop_gif, "this program writes no GIF");
#endif
}

// Sets the final facts first and writes second: the report and the GIF both read the settling and
// limit decided here. The watch must live until write_gif has used its grid.
void run_over() {
    w.done = true;
    if (!w.ending_known) w.facts.ending = RunEnding::not_begun;
    w.facts.limit = SETTLE_LIMIT;
    // The outcome line alone is worth no computing on past the run.
    if (w.watch != nullptr && (!w.report.empty() || !w.loop_gif.empty())) {
        // A signal stops the computing on: the outputs are still written.
        if (!w.watch->compute_on(SETTLE_LIMIT, stop_signal_came)) {
            w.facts.computing_stopped = true;
            w.facts.limit = w.watch->generation();
        }
        // This may be a repeat that begins after the run. The report tells the difference by
        // comparing the settle cycle with last_cycle.
        w.facts.settling = w.watch->settling();
    }
    if (w.stats_file != nullptr && !close_output(w.stats_file, stats_output)) fail("statistics", w.stats, std::strerror(errno));
    w.stats_file = nullptr;
    if (!w.report.empty()) write_report();
    if (!w.loop_gif.empty()) write_gif();
    w.watch.reset();
    w.stats_counter.reset();
}

// The first ending wins, so an abrupt end that follows the final clear does not replace the reason
// already recorded.
void end_as(RunEnding ending) {
    if (w.ending_known) return;
    w.ending_known = true;
    w.facts.ending = ending;
}

// The screen as the run left it, for a loop GIF of the screen or the grid.
void keep_screen() {
    // Does nothing unless the GIF needs a screen and a graphics screen is up. A screen already
    // kept stays, so a later end capture cannot overwrite it.
    if (w.loop_gif.empty() || w.gif_area == GifArea::cells || !screen.graphics || !w.last_screen.empty()) return;
    w.lines = screen.height;
    // Copied as one block from the first pixel, which relies on the rows lying SCREEN_WIDTH apart
    // without gaps.
    w.last_screen.assign(&screen.pixels[0][0], &screen.pixels[0][0] + static_cast<std::size_t>(SCREEN_WIDTH) * screen.height);
}

void on_capture(const Capture& capture, void* /*context*/) {
    // Once run_over has begun, the watch and counter are on their way out, so later captures are
    // ignored.
    if (w.done) return;
    switch (capture.moment) {
        case CaptureMoment::cycle_stands:
            if (capture.cells != nullptr) note_cycle(*capture.cells);
            break;
        case CaptureMoment::sweep_begins:
            w.in_sweep = true;
            break;
        case CaptureMoment::key_entered:
            // Only remembered here: whether the key really cut the run short is decided at the
            // final clear, where a completed sweep counts as finished despite it.
            if (capture.key == KEY_ESC || capture.key == KEY_F10) w.quit_key = capture.key;
            break;
        case CaptureMoment::before_final_clear:
            keep_screen();
            // Until now the watch may hold just a pointer to the run's own cells. The copy lets
            // run_over compute on after they are gone.
            if (w.watch != nullptr) w.watch->hold_last();
            if (!w.in_sweep) end_as(RunEnding::finished);
            else end_as(w.quit_key == KEY_F10 ? RunEnding::f10 : w.quit_key == KEY_ESC ? RunEnding::esc : RunEnding::quit_key);
            break;
        case CaptureMoment::abrupt_end:
            keep_screen();
            if (w.watch != nullptr) w.watch->hold_last();
            // The status is tested before the signal, so 3 and 1 keep their own endings even if a
            // signal came too.
            if (capture.status == 3) end_as(RunEnding::keys_ran_out);
            else if (capture.status == 1) end_as(RunEnding::display_lost);
            else end_as(stop_signal_came() ? RunEnding::signal : RunEnding::closed);
            break;
        case CaptureMoment::run_over:
            run_over();
            break;
        default:
            break;
    }
}

}  // namespace

void settle_writer(const OutputSettings& settings) {
    // The outcome and the statistics of an earlier run are cleared even when this run asks for
    // none of these outputs.
    set_run_outcome("");
    run_stats_begin(0);
    if (settings.report.empty() && settings.stats.empty() && settings.loop_gif.empty() && !settings.outcome_line &&
        !settings.stats_rows)
        return;
    w = Writer{};
    // Assigning w does not reach this file, so a statistics output left open by an earlier run is
    // given up separately.
    stats_output.abandon();
    w.report = settings.report;
    w.json = settings.report_json;
    w.stats = settings.stats;
    w.rows = settings.stats_rows;
    w.outcome_line = settings.outcome_line;
    w.loop_gif = settings.loop_gif;
    w.gif_fps = settings.gif_fps;
    w.gif_scale = settings.gif_scale;
    w.gif_area = settings.gif_area_given ? settings.gif_area : GifArea::cells;
    // Subscribed last, when w holds all the settings the first capture will read.
    capture_subscribe(on_capture, nullptr);
}
