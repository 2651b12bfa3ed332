/*
 * Starts programs as child processes and turns their end into one number, the exit status or 128
 * plus the signal. run_process feeds the input and gathers both outputs in one poll loop, under a
 * deadline, and run_vorlix is the same with the built binary put first. run_vorlix_signalled
 * captures nothing: it holds the child's input pipe open, waits, sends the signal and reaps the
 * child.
 */
#include "testkit/subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char** environ;

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input, int timeout_ms,
                          const std::vector<std::string>& extra_env, long long file_size_limit) {
    ProcessResult result;
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return result;
    // Environment and argument strings are laid out before the fork, and the pointer arrays point
    // into these vectors, so neither may grow once its pointers are taken.
    std::vector<std::string> env_strings;
    for (char** e = environ; *e != nullptr; ++e) env_strings.emplace_back(*e);
    env_strings.insert(env_strings.end(), extra_env.begin(), extra_env.end());
    std::vector<char*> envp;
    for (auto& e : env_strings) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> c_argv;
    for (auto& a : args) c_argv.push_back(a.data());
    c_argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // A copy of the input pipe's write end left open here would keep the child from ever
        // seeing end of file.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
        signal(SIGPIPE, SIG_DFL);  // the test's own ignored SIGPIPE is not passed on
        if (file_size_limit >= 0) {
            const rlimit limit{static_cast<rlim_t>(file_size_limit), static_cast<rlim_t>(file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execve(c_argv[0], c_argv.data(), envp.data());
        _exit(127);
    }
    // With these copies closed, the reads below get 0 once the child's side has closed its output;
    // otherwise the loop would run to the deadline.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    // A child that stops reading early then makes write fail with an error instead of ending the
    // test process.
    signal(SIGPIPE, SIG_IGN);
    // A blocking write of a large input could stall while the child itself waits for its full
    // output pipe to be read.
    fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
    std::size_t written = 0;
    if (input.empty()) {
        close(in_pipe[1]);
        in_pipe[1] = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        pollfd fds[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {in_pipe[1], POLLOUT, 0}};
        const int n = in_pipe[1] >= 0 ? 3 : 2;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            kill(pid, SIGKILL);
            result.timed_out = true;
            break;
        }
        // An interrupted poll starts over with the time left worked out afresh.
        if (poll(fds, n, static_cast<int>(left)) < 0) continue;
        char buffer[65536];
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(got));
            else (i == 0 ? out_open : err_open) = false;
        }
        if (n == 3 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t put = write(in_pipe[1], input.data() + written, input.size() - written);
            if (put > 0) written += static_cast<std::size_t>(put);
            if (put < 0 || written == input.size()) {
                close(in_pipe[1]);
                in_pipe[1] = -1;
            }
        }
    }
    if (in_pipe[1] >= 0) close(in_pipe[1]);
    close(out_pipe[0]);
    close(err_pipe[0]);
    int wstatus = 0;
    // After a timeout this reaps the killed child, and SIGKILL being 9, status becomes 128 + 9 =
    // 137.
    waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return result;
}

ProcessResult run_vorlix(const std::vector<std::string>& args, const std::string& input, int timeout_ms) {
    std::vector<std::string> argv = {VORLIX_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, input, timeout_ms);
}

int run_vorlix_signalled(const std::vector<std::string>& args, int signal_number, int after_ms) {
    std::vector<std::string> words = {VORLIX_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int input[2];
    if (pipe(input) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(input[0], 0);
        close(input[0]);
        close(input[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(input[0]);
    // The default well after the start, even in the sanitizer build.
    usleep(static_cast<useconds_t>(after_ms) * 1000);
    kill(pid, signal_number);
    int status = 0;
    waitpid(pid, &status, 0);
    // Closed only after the child has ended, as an earlier end of file could finish a waiting
    // dialogue before the signal.
    close(input[1]);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
