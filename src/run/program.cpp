/*
 * Turns a command line into one run and its exit status. Options are parsed first, and errors,
 * help and version return before anything is set up. Then the shared state is reset, the platform
 * starts with the chosen display, and program_entry runs until a ProgramExit exception brings the
 * status back here, after which the platform is stopped.
 */
#include "run/program.h"

#include <cstdio>
#include <span>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/headless_display.h"
#include "run/entry.h"
#include "run/options.h"
#include "run/shared_state.h"
#include "run/version.h"

namespace {

// A word of the command line may hold any bytes. Control characters in the
// message are shown escaped, so that it stays one line and cannot steer the terminal.
std::string one_line(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and be escaped like control
        // characters; as unsigned values they pass through.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7F) {
            out += ch;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(c));
        out += escaped;
    }
    return out;
}

}  // namespace

int vorlix_main(int argc, const char* const* argv, WindowFactory make_window) {
    Options options;
    std::string error;
    std::vector<ScriptedPress> presses;
    if (!parse_options(argc, argv, options, error) ||
        (options.video == Video::headless && !parse_key_script(options.platform.keys, presses, error))) {
        if (error.starts_with("'")) error = "bad --keys script: " + error;
        std::fprintf(stderr, "vorlix: %s\nTry 'vorlix --help' for more information.\n", one_line(error).c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(VERSION_TEXT, stdout);
        return 0;
    }

    std::unique_ptr<Display> d;
    if (options.video == Video::headless) d = make_headless_display(options.platform, std::move(presses));
    else if (make_window != nullptr) d = make_window(options.platform);

    reset_shared_state();
    random_state = 1;
    console_reset();
    // d keeps ownership of the display until this function returns, after platform_stop. It is
    // null when a window is wanted but no factory was given.
    platform_start(options.platform, d.get());
    int status = 0;
    try {
        program_entry(options.positional);
    } catch (const ProgramExit& end) {
        status = end.status;
    }
    std::fflush(stdout);
    // shut_down has already set mode -1 on its way out; other exits may still be in graphics.
    if (screen.graphics) set_video_mode(-1);
    platform_stop();
    return status;
}
