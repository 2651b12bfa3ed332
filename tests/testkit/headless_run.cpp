#include "testkit/headless_run.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "output/png/png_file.h"
#include "app/program.h"
#include "output/png/screenshot.h"

HeadlessRun run_headless(const std::vector<std::string>& words, const std::string& input) {
    // The process id alone does not tell runs apart under node, where it is always the same.
    static const unsigned tag = std::random_device{}();
    static int count = 0;
    const auto shot = std::filesystem::temp_directory_path() /
                      ("vorlix-test-" + std::to_string(::getpid()) + "-" + std::to_string(tag) + "-" +
                       std::to_string(++count) + ".png");
    std::filesystem::remove(shot);
    std::vector<std::string> args = {"vorlix", "--video=headless", "--screenshot=" + shot.string()};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());

    // A temporary file stands in for standard input, the run's console.
    std::FILE* in = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::rewind(in);
    HeadlessRun run;
    static constexpr OutputWriter WRITERS[] = {screenshot_writer};
    run.status = vorlix_main(static_cast<int>(argv.size()), argv.data(), ProgramParts{.writers = WRITERS, .input = in});
    std::fclose(in);
    if (std::filesystem::exists(shot)) {
        read_indexed_png(shot.c_str(), run.screen);
        std::filesystem::remove(shot);
    }
    return run;
}
