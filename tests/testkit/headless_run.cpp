#include "testkit/headless_run.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/png_file.h"
#include "platform/program.h"
#include "platform/screenshot.h"

HeadlessRun run_headless(const std::vector<std::string>& words, const std::string& input) {
    const auto shot = std::filesystem::temp_directory_path() / ("vorlix-test-" + std::to_string(::getpid()) + ".png");
    std::filesystem::remove(shot);
    std::vector<std::string> args = {"vorlix", "--video=headless", "--screenshot=" + shot.string()};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());

    // Standard input stands in a temporary file for the run's console.
    std::FILE* saved = stdin;
    std::FILE* in = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::rewind(in);
    stdin = in;
    HeadlessRun run;
    static constexpr OutputWriter WRITERS[] = {screenshot_writer};
    run.status = vorlix_main(static_cast<int>(argv.size()), argv.data(), ProgramParts{nullptr, WRITERS});
    stdin = saved;
    std::fclose(in);
    if (std::filesystem::exists(shot)) {
        read_indexed_png(shot.c_str(), run.screen);
        std::filesystem::remove(shot);
    }
    return run;
}
