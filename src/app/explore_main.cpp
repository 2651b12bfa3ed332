/*
 * Takes explore mode from parsed options to an exit status. It first refuses outputs that cannot
 * be written, two outputs naming one file, settle outputs with a window and a board that does not
 * pass its check. What is left is copied into an ExploreBatch for a headless run or an
 * ExploreStart for a window run, whose status is returned.
 */
#include "app/explore_main.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include "explore/board.h"
#include "explore_mode/batch.h"
#include "output/output_files.h"

int explore_main(const Options& options, const ProgramParts& parts, int (*usage_error)(const std::string& message)) {
    const ExploreSettings& e = options.explore;
    const OutputSettings& out = options.output;
    // The paths are held by reference, paired with their option names so that both loops below can
    // name the option at fault.
    const std::pair<const char*, const std::string&> outputs[] = {
        {"--screenshot", out.screenshot}, {"--gif", out.gif},           {"--report", out.report},
        {"--stats", out.stats},           {"--loop-gif", out.loop_gif}};
    for (const auto& [option, path] : outputs) {
        if (path.empty()) continue;
        const std::string_view name = option;
        if (path == "-" && (name == "--report" || name == "--stats")) continue;  // standard output
        if (!parts.has_files) return usage_error(std::string("cannot write ") + option + "=" + path + ": this program has no files");
        if (const int reason = check_writable(path); reason != 0)
            return usage_error(std::string("cannot write ") + option + "=" + path + ": " + std::strerror(reason));
    }
    // Two outputs into one file would leave only the one written last.
    for (std::size_t i = 0; i < std::size(outputs); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            // j stays below i, so each pair is compared once (ten pairs for five outputs) and the
            // option earlier in the table is named first.
            const auto& [first, first_path] = outputs[j];
            const auto& [second, second_path] = outputs[i];
            if (!first_path.empty() && !second_path.empty() && same_file(first_path, second_path))
                return usage_error(std::string(first) + "=" + first_path + " and " + second + "=" + second_path +
                                   " name one file: each output needs its own");
        }
    const bool settle_outputs = !out.report.empty() || !out.stats.empty() || !out.loop_gif.empty();
    if (settle_outputs && options.video != Video::headless)
        return usage_error("--report, --stats and --loop-gif need --video=headless with --explore");
    // A board given, or the one without a window, is checked here; the
    // window's own size is checked by the window.
    explore::BoardParams params;
    // A side of 0 stands for no --board, since that option takes 1 and up.
    params.width = e.width > 0 ? e.width : HEADLESS_BOARD_WIDTH;
    params.height = e.height > 0 ? e.height : HEADLESS_BOARD_HEIGHT;
    params.states = e.states;
    params.seed = e.seed;
    if (e.width > 0 || options.video == Video::headless) {
        if (const std::string why = explore::check_params(params); !why.empty())
            return usage_error("--board=" + std::to_string(params.width) + "x" + std::to_string(params.height) + ": " + why);
    }

    if (options.video == Video::headless) {
        if (!parts.has_headless) return usage_error("option --video=headless: this program has no headless screen");
        ExploreBatch batch;
        batch.settings = e;
        batch.screenshot = out.screenshot;
        batch.following.report = out.report;
        batch.following.report_json = out.report_json;
        batch.following.stats = out.stats;
        batch.following.loop_gif = out.loop_gif;
        batch.following.gif_fps = out.gif_fps;
        batch.gif = out.gif;
        batch.gif_fps = out.gif_fps;
        // Absent, --speed gives 0; --speed=500 gives 500; --speed=max, which the options hold as
        // 0, gives EXPLORE_SPEED_MAX. speed_given has to be asked first, because parsing fills
        // machine.speed with a default when the option is absent.
        batch.speed = !options.speed_given ? 0 : options.machine.speed > 0 ? options.machine.speed : EXPLORE_SPEED_MAX;
        // The batch run takes a table rather than a pointer, so a program without writers passes
        // an empty one.
        return run_explore_batch(batch, parts.explore_writers != nullptr ? *parts.explore_writers : ExploreWriters{});
    }
    if (parts.run_explore == nullptr) {
        std::fprintf(stderr, "vorlix: no window: this build has none (--video=headless runs without one)\n");
        return 1;
    }
    ExploreStart start;
    start.settings = e;
    start.speed = !options.speed_given ? 0 : options.machine.speed > 0 ? options.machine.speed : EXPLORE_SPEED_MAX;
    start.fullscreen = options.view.fullscreen;
    start.screenshot = out.screenshot;
    start.gif = out.gif;
    // Passed on as a pointer, which may be null here, unlike the batch run's table.
    start.writers = parts.explore_writers;
    return parts.run_explore(start);
}
