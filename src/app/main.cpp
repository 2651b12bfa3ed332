// vorlix: a cyclic cellular automaton on a 16-colour screen.
#include "app/explore_file_writers.h"
#include "app/explore_main.h"
#include "app/program.h"
#include "machine/stop_signal.h"
#include "output/gif/gif_writer.h"
#include "output/png/screenshot.h"
#include "session/session_recorder.h"
#include "settle/settle_writer.h"
#if VORLIX_WITH_WINDOW
#include "app/window_loader.h"
#endif

namespace {

constexpr OutputWriter WRITERS[] = {screenshot_writer, session_recorder, gif_writer, settle_writer};

}  // namespace

int main(int argc, char** argv) {
    // Caught for the process's whole life: one that comes after the last
    // byte written, while the process exits, must not turn a run that
    // ended well into a killed one.
    stop_signals_catch();
#if VORLIX_WITH_WINDOW
    ProgramParts parts{load_window_display, WRITERS};
    parts.run_explore = run_explore_window;
#else
    ProgramParts parts{nullptr, WRITERS};
#endif
    parts.explore = explore_main;
    parts.explore_writers = &EXPLORE_FILE_WRITERS;
    return vorlix_main(argc, argv, parts);
}
