// Runs a program with given standard input, capturing its output.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    int status = -1;        // exit status, or 128 + signal
    bool timed_out = false;  // killed after the time limit
    std::string out;
    std::string err;
};

// argv[0] is the program's path. extra_env: "NAME=value" entries added to the environment.
// file_size_limit: when not negative, the most bytes the program may write
// into any one file (as `ulimit -f` sets it), so that a write fails part way
// into a file of the test's own.
ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input = "", int timeout_ms = 60000,
                          const std::vector<std::string>& extra_env = {}, long long file_size_limit = -1);

// The built vorlix binary with these arguments.
ProcessResult run_vorlix(const std::vector<std::string>& args, const std::string& input = "", int timeout_ms = 60000);

// The built vorlix binary with these arguments, its standard input left open
// (so that a dialogue waits) and its standard output dropped, sent
// signal_number after after_ms; its exit status, or 128 + signal.
int run_vorlix_signalled(const std::vector<std::string>& args, int signal_number, int after_ms = 1000);
