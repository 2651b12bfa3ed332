// vorlix: a cyclic cellular automaton on a 16-colour screen.
#include "platform/program.h"
#include "platform/gif_writer.h"
#include "platform/screenshot.h"
#include "platform/session_recorder.h"
#if VORLIX_WITH_WINDOW
#include "platform/window_display.h"
#endif

namespace {

constexpr OutputWriter WRITERS[] = {screenshot_writer, session_recorder, gif_writer};

}  // namespace

int main(int argc, char** argv) {
#if VORLIX_WITH_WINDOW
    const ProgramParts parts{make_window_display, WRITERS};
#else
    // Built without window support, there is no window display maker to hand over, so a null
    // pointer takes its place; the three writers are passed in either build.
    const ProgramParts parts{nullptr, WRITERS};
#endif
    return vorlix_main(argc, argv, parts);
}
