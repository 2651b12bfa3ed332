// vorlix on a web page: the page passes the command line it takes from its
// address (page/web_page.js), and the display is the page's canvas. The page
// holds its files: a session opened to replay.
#include <emscripten.h>

#include <string>

#include "app/program.h"
#include "display/web/web_display.h"
#include "settle/settle_writer.h"

// The length of a file the page holds for this run; -1 when it holds none of the name.
EM_JS(int, host_file_size, (const char* name), {
    const text = Module.page.file(UTF8ToString(name));
    return text === null ? -1 : lengthBytesUTF8(text);
});
EM_JS(void, host_file_copy, (const char* name, char* out, int size),
      { stringToUTF8(Module.page.file(UTF8ToString(name)), out, size + 1); });

namespace {

bool read_page_file(const std::string& name, std::string& text) {
    const int size = host_file_size(name.c_str());
    if (size < 0) return false;
    text.assign(static_cast<std::size_t>(size) + 1, '\0');
    host_file_copy(name.c_str(), text.data(), size);
    text.resize(static_cast<std::size_t>(size));
    return true;
}

constexpr OutputWriter WRITERS[] = {web_session_writer, settle_writer};
constexpr HostFiles PAGE_FILES{.read = read_page_file};

}  // namespace

int main(int argc, char** argv) {
    const ProgramParts parts{.make_window = make_web_display,
                             .writers = WRITERS,
                             .window_plays_keys = true,
                             .has_files = false,
                             .has_headless = false,
                             .host_files = &PAGE_FILES};
    const int status = vorlix_main(argc, argv, parts);
    web_page_program_ended(status);
    return status;
}
