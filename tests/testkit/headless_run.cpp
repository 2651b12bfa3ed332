/*
 * Runs the program's entry point as an ordinary call inside the test process. run_headless puts
 * its two switches ahead of the caller's words, passes them with the input text to run_program,
 * then reads the screenshot back into the result and deletes the file. run_program builds the
 * argument array and lends the run a temporary file as console input.
 */
#include "testkit/headless_run.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "app/program.h"
#include "output/png/png_file.h"
#include "output/png/screenshot.h"

int run_program(const std::vector<std::string>& words, const ProgramParts& given, const std::string* input) {
    ProgramParts parts = given;
    std::vector<const char*> argv = {"vorlix"};
    for (const auto& w : words) argv.push_back(w.c_str());
    std::FILE* in = nullptr;
    if (input != nullptr) {
        in = std::tmpfile();
        std::fwrite(input->data(), 1, input->size(), in);
        std::rewind(in);
        parts.input = in;
    }
    const int status = vorlix_main(static_cast<int>(argv.size()), argv.data(), parts);
    if (in != nullptr) std::fclose(in);
    return status;
}

HeadlessRun run_headless(const std::vector<std::string>& words, const std::string& input) {
    // The process id alone does not tell runs apart under node, where it is always the same.
    static const unsigned tag = std::random_device{}();
    static int count = 0;
    const auto shot = std::filesystem::temp_directory_path() /
                      ("vorlix-test-" + std::to_string(::getpid()) + "-" + std::to_string(tag) + "-" +
                       std::to_string(++count) + ".png");
    // A leftover of that name would pass for this run's screenshot below.
    std::filesystem::remove(shot);
    std::vector<std::string> args = {"--video=headless", "--screenshot=" + shot.string()};
    args.insert(args.end(), words.begin(), words.end());
    HeadlessRun run;
    static constexpr OutputWriter WRITERS[] = {screenshot_writer};
    // The pointer is never null here, so an empty input becomes an empty file.
    run.status = run_program(args, ProgramParts{.writers = WRITERS}, &input);
    if (std::filesystem::exists(shot)) {
        read_indexed_png(shot.c_str(), run.screen);
        std::filesystem::remove(shot);
    }
    return run;
}
