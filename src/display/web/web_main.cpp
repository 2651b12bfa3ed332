// vorlix on a web page: the page passes the command line it takes from its
// address (page/web_page.js), and the display is the page's canvas. The page
// holds its files: a session opened to replay, and, in the run it makes
// unseen for Save GIF (its only headless run), the GIF written.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/program.h"
#include "display/web/web_display.h"
#include "output/gif/gif_writer.h"
#include "settle/settle_writer.h"

// Module.gifRender: this instance replays a session headless, for its GIF.
EM_JS(int, host_gif_render, (), { return Module.gifRender ? 1 : 0; });
// The length of a file the page holds for this run; -1 when it holds none of the name.
EM_JS(int, host_file_size, (const char* name), {
    const text = Module.page.file(UTF8ToString(name));
    return text === null ? -1 : lengthBytesUTF8(text);
});
EM_JS(void, host_file_copy, (const char* name, char* out, int size),
      { stringToUTF8(Module.page.file(UTF8ToString(name)), out, size + 1); });
// A file written, to the page.
EM_JS(void, host_file_written, (const char* name, const char* data, int size),
      { Module.page.written(UTF8ToString(name), HEAPU8.slice(data, data + size)); });

// The page shows the statistics' chart of this run (its own setting).
EM_JS(int, host_wants_stats, (), { return Module.page.wantsStats && Module.page.wantsStats() ? 1 : 0; });

namespace {

// The settle writer, with the rows for the chart when the page wants them.
void page_settle_writer(const OutputSettings& settings) {
    OutputSettings asked = settings;
    asked.stats_rows = host_wants_stats() != 0;
    settle_writer(asked);
}

bool read_page_file(const std::string& name, std::string& text) {
    const int size = host_file_size(name.c_str());
    if (size < 0) return false;
    text.assign(static_cast<std::size_t>(size) + 1, '\0');
    host_file_copy(name.c_str(), text.data(), size);
    text.resize(static_cast<std::size_t>(size));
    return true;
}

// One file written into memory (the GIF), handed to the page when the program ends.
std::string written_name;
char* written_data = nullptr;
std::size_t written_size = 0;

std::FILE* open_page_file(const std::string& name) {
    if (!written_name.empty()) return nullptr;  // one at a time
    written_name = name;
    return open_memstream(&written_data, &written_size);
}

// Explore mode runs on its own page, over a module of its own: its code is
// no weight for this one, and the page sends ?explore there before it starts.
int explore_elsewhere(const Options& /*options*/, const ProgramParts& /*parts*/,
                      int (*usage_error)(const std::string& message)) {
    return usage_error("option --explore: explore mode has a page of its own, explore.html (or ?explore in the address)");
}

constexpr OutputWriter SHOWN_RUN_WRITERS[] = {web_session_writer, page_settle_writer};
constexpr OutputWriter GIF_RUN_WRITERS[] = {gif_writer};
constexpr HostFiles SHOWN_RUN_FILES{.read = read_page_file};
constexpr HostFiles GIF_RUN_FILES{.read = read_page_file, .open = open_page_file};

}  // namespace

int main(int argc, char** argv) {
    const bool gif_render = host_gif_render() != 0;
    const ProgramParts parts{.make_window = make_web_display,
                             .writers = gif_render ? std::span<const OutputWriter>(GIF_RUN_WRITERS) : SHOWN_RUN_WRITERS,
                             .window_plays_keys = true,
                             .has_files = false,
                             .has_headless = gif_render,
                             .has_signals = false,
                             .host_files = gif_render ? &GIF_RUN_FILES : &SHOWN_RUN_FILES,
                             .explore = explore_elsewhere};
    const int status = vorlix_main(argc, argv, parts);
    if (written_data != nullptr) {
        host_file_written(written_name.c_str(), written_data, static_cast<int>(written_size));
        std::free(written_data);
        written_data = nullptr;
    }
    web_page_program_ended(status);
    return status;
}
