// vorlix on a web page: the page passes the command line it takes from its
// address (web_page/web_page.js), and the display is the page's canvas.
#include "app/program.h"
#include "display/web/web_display.h"
#include "settle/settle_writer.h"

namespace {

constexpr OutputWriter WRITERS[] = {web_session_writer, settle_writer};

}  // namespace

int main(int argc, char** argv) {
    const ProgramParts parts{.make_window = make_web_display,
                             .writers = WRITERS,
                             .window_plays_keys = true,
                             .has_files = false,
                             .has_headless = false};
    const int status = vorlix_main(argc, argv, parts);
    web_page_program_ended(status);
    return status;
}
