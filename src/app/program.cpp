#include "app/program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>

#include "platform/console.h"
#include "platform/graphics.h"
#include "machine/capture.h"
#include "display/headless_display.h"
#include "machine/look_gate.h"
#include "output/output_files.h"
#include "machine/message_text.h"
#include "app/options.h"
#include "machine/program_exit.h"
#include "session/replay.h"
#include "app/run_start.h"
#include "session/session_file.h"
#include "machine/stop_signal.h"
#include "app/version.h"
#include "run/entry.h"

namespace {

// The window of a build that has none: no mode can be set, and it says why
// once, when a mode is tried, as the window does when it cannot open.
class NoWindow final : public Display {
public:
    bool open_mode(int /*height*/) override {
        if (!said_) std::fprintf(stderr, "vorlix: no window: this build has none (--video=headless runs without one)\n");
        said_ = true;
        return false;
    }
    void close_mode() override {}
    bool wait_for_key() override { return false; }
    int read_console_line(char* /*buffer*/, int /*capacity*/) override { return 0; }
    void sleep_until(Clock::time_point /*when*/) override {}

private:
    bool said_ = false;
};

// Standard output flushed: false, with the reason said, when what was
// printed did not all reach it (a full disk, a file-size limit, a reader gone).
bool standard_output_written() {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && std::ferror(stdout) == 0) return true;
    // A write that failed before (where the program flushed its text) left no reason.
    std::fprintf(stderr, "vorlix: cannot write standard output: %s\n",
                 !flushed && errno != 0 ? std::strerror(errno) : "some of the text did not reach it");
    return false;
}

}  // namespace

int vorlix_main(int argc, const char* const* argv, const ProgramParts& parts) {
    // From the first instruction to the last byte written, a stop signal only
    // leaves a note (stop_signal.h); the handlers go back on every return,
    // unless the caller caught the signals first.
    struct SignalsCaught {
        bool ours;
        ~SignalsCaught() {
            if (ours) stop_signals_release();
        }
    } signals_caught{parts.has_signals && stop_signals_catch()};
    Options options;
    std::string error;
    std::vector<ScriptedPress> presses;
    const auto usage_error = [](const std::string& message) {
        std::fprintf(stderr, "vorlix: %s\nTry 'vorlix --help' for more information.\n", message_safe(message).c_str());
        return 2;
    };
    options.window_plays_keys = parts.window_plays_keys;
    if (!parse_options(argc, argv, options, error)) return usage_error(error);
    if ((options.video == Video::headless || parts.window_plays_keys) && !parse_key_script(options.keys, presses, error))
        return usage_error("bad --keys script: " + error);
    if (options.help || options.version) {
        std::fputs(options.help ? USAGE : VERSION_TEXT, stdout);
        return standard_output_written() ? 0 : 4;
    }

    if (options.explore.on) {
        if (parts.explore == nullptr) return usage_error("option --explore: this program has no explore mode");
        return parts.explore(options, parts, usage_error);
    }
    // PrtSc in the window writes the screen as --screenshot does.
    if (parts.has_files && parts.explore_writers != nullptr) options.view.write_png = parts.explore_writers->write_png;
    if (options.video == Video::headless && !parts.has_headless)
        return usage_error("option --video=headless: this program has no headless screen");

    // Every file the run must write, and the session it plays, before any display opens.
    const std::pair<const char*, const std::string&> outputs[] = {
        {"--screenshot", options.output.screenshot}, {"--record", options.output.record}, {"--gif", options.output.gif},
        {"--report", options.output.report},         {"--stats", options.output.stats},   {"--loop-gif", options.output.loop_gif}};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        const auto& [option, path] = outputs[i];
        if (path.empty()) continue;
        const std::string_view name = option;
        if (path == "-" && (name == "--report" || name == "--stats")) continue;  // standard output
        if (!parts.has_files) {
            if (parts.host_files != nullptr && parts.host_files->open != nullptr) continue;  // the host takes it
            return usage_error(std::string("cannot write ") + option + "=" + path + ": this program has no files");
        }
        if (path == "-") {
            // Standard output. A picture is no text for a terminal: it would
            // fill it with bytes that may steer it.
            if (name != "--record" && ::isatty(STDOUT_FILENO) != 0)
                return usage_error(std::string(option) + "=- writes to standard output, which is a terminal here: "
                                   "redirect it to a file or a pipe");
            continue;
        }
        if (const int reason = check_writable(path); reason != 0)
            return usage_error(std::string("cannot write ") + option + "=" + path + ": " + std::strerror(reason));
    }
    // Two outputs into one file would leave only the one written last.
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            const auto& [first, first_path] = outputs[j];
            const auto& [second, second_path] = outputs[i];
            if (!first_path.empty() && !second_path.empty() && same_file(first_path, second_path))
                return usage_error(std::string(first) + "=" + first_path + " and " + second + "=" + second_path +
                                   " name one file: each output needs its own");
        }
    }
    Session session;
    std::vector<const char*> words = options.positional;
    if (!options.replay.empty()) {
        std::string text;
        if (!parts.has_files) {
            if (parts.host_files == nullptr || parts.host_files->read == nullptr || !parts.host_files->read(options.replay, text))
                return usage_error("cannot read --replay=" + options.replay + ": this program has no files");
            if (!parse_session(text, session, error)) return usage_error("--replay=" + options.replay + ": " + error);
        } else if (!read_session_file(options.replay.c_str(), session, error)) {
            return usage_error("--replay=" + options.replay + ": " + error);
        }
        // The mode the session got is the only one the display offers.
        options.machine.adapter = session.mode == VIDEO_MODE_VGA   ? Adapter::vga
                                  : session.mode == VIDEO_MODE_EGA ? Adapter::ega
                                                                   : Adapter::none;
        options.output.words = session.words;
        words.clear();
        for (const auto& w : session.words) words.push_back(w.c_str());
        presses = session.presses;
        // The run's clock keeps the recorded pace: the replay's GIF is the
        // recording's. The window shows it at that pace too, unless asked another.
        if (session.speed >= 0) {
            options.machine.clock_speed = session.speed;
            if (!options.speed_given && options.video == Video::window) options.machine.speed = session.speed;
        }
    }
    // The parameters as the original read them, 16 bits; said when that is not the number written.
    if (words.size() >= 3 && options.machine.adapter != Adapter::none)
        for (std::size_t i = 0; i < 3; ++i) note_16_bit_reading(words[i]);

    std::unique_ptr<Display> d;
    if (options.video == Video::headless) d = make_headless_display(parts.input, words.size() < 3 && options.replay.empty());
    else if (parts.make_window != nullptr) d = parts.make_window(options.view);
    else d = std::make_unique<NoWindow>();
    if (!options.replay.empty()) d = make_replay_display(std::move(d), session);

    use_host_files(parts.has_files ? nullptr : parts.host_files);
    start_run(options.machine, d.get(), presses);
    options.output.outcome_line = options.video == Video::window;
    for (const OutputWriter writer : parts.writers) writer(options.output);
    stop_signals_watch();
    int status = 0;
    try {
        program_entry(words);
    } catch (const ProgramExit& end) {
        status = end.status;
    }
    stop_signals_hold();
    std::fflush(stdout);
    capture_fire({CaptureMoment::run_over, look_count});
    if (screen.graphics) set_video_mode(-1);
    stop_run();
    // The console's text (the prompts, a message) is an output too; one
    // already said to have failed (a report to standard output) is not said twice.
    if (!output_failure_noted() && !standard_output_written()) note_output_failure();
    return output_failure_noted() ? 4 : status;
}
