// Stop signals sent to the built program, headless: each signal that ends a
// process by default and that a program may catch ends the run with status 0
// and every output whole, whenever it comes, and the session it leaves
// replays to the same screenshot and GIF, byte for byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "output/png/png_file.h"
#include "session/session_file.h"
#include "testkit/gif_reader.h"
#include "testkit/headless_run.h"
#include "testkit/subprocess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct StopSignal {
    int number;
    const char* name;
};
constexpr StopSignal STOP_SIGNALS[] = {{SIGHUP, "HUP"},   {SIGINT, "INT"},   {SIGTERM, "TERM"},
                                       {SIGQUIT, "QUIT"}, {SIGPIPE, "PIPE"}, {SIGXFSZ, "XFSZ"},
                                       {SIGALRM, "ALRM"}, {SIGUSR1, "USR1"}, {SIGUSR2, "USR2"}};

std::string text_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A mask line of /proc/PID/status ("SigCgt:", "SigIgn:"); 0 once the process is gone.
std::uint64_t signal_mask(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(field)) return std::stoull(line.substr(field.size()), nullptr, 16);
    return 0;
}
// Where two files' bytes first differ, for a message ("same" when they do not).
std::string difference(const fs::path& a, const fs::path& b) {
    const std::string x = text_of(a), y = text_of(b);
    if (x == y) return "same";
    std::size_t at = 0;
    while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
    return std::to_string(x.size()) + " and " + std::to_string(y.size()) + " bytes, apart from byte " + std::to_string(at);
}

std::uint64_t bit(int number) { return std::uint64_t{1} << (number - 1); }

class Program {
public:
    // Started with its standard input and output on /dev/null (its output
    // into a pipe nobody reads with `reader_gone`), the signals in `ignored`
    // set to be ignored as a shell's background job has them.
    Program(std::vector<std::string> args, const fs::path& err, const std::vector<int>& ignored = {}, bool reader_gone = false) {
        args.insert(args.begin(), VORLIX_BINARY);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2] = {-1, -1};
        if (reader_gone && pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            const int null = open("/dev/null", O_RDWR);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(null, 0);
            dup2(reader_gone ? out[1] : null, 1);
            if (reader_gone) {
                close(out[0]);
                close(out[1]);
            }
            dup2(e, 2);
            // As a shell starts a program: the test's own ignored SIGPIPE is not passed on.
            for (const auto& stop : STOP_SIGNALS) signal(stop.number, SIG_DFL);
            for (const int number : ignored) signal(number, SIG_IGN);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (reader_gone) {
            close(out[0]);
            close(out[1]);
        }
    }
    ~Program() {
        if (pid_ > 0 && status_ < 0) wait();
    }

    // Until the program catches `caught`: from then on a signal is its to
    // handle. False when it ended first, or took longer than a minute.
    bool catching(std::uint64_t caught) {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < deadline) {
            if (ended()) return false;
            if ((signal_mask(pid_, "SigCgt:") & caught) == caught) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return false;
    }
    bool ended() {
        if (status_ >= 0) return true;
        int s = 0;
        if (waitpid(pid_, &s, WNOHANG) != pid_) return false;
        status_ = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
        return true;
    }
    // True when the signal reached a running program.
    bool send(int number) { return !ended() && kill(pid_, number) == 0; }
    int wait() {
        if (status_ >= 0) return status_;
        int s = 0;
        waitpid(pid_, &s, 0);
        status_ = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
        return status_;
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

std::uint64_t all_stop_signals() {
    std::uint64_t mask = 0;
    for (const auto& s : STOP_SIGNALS) mask |= bit(s.number);
    return mask;
}

class StopSignals : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vorlix-signals-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// Two runs: one paced (its time spent in waits), one unpaced with a large GIF
// (in sweeps and in writing). Each signal of the list at random moments from
// the program's first catch to a little after its natural end.
TEST_F(StopSignals, EverySignalAtARandomMomentLeavesEveryOutputWholeAndReplayable) {
    const std::vector<std::vector<std::string>> runs = {{"--speed=100", "8", "10", "100"}, {"8", "300", "200"}};
    constexpr int RUNS_PER_SIGNAL_AND_KIND = 4;
    std::mt19937 random(20270101);
    int runs_made = 0, signalled = 0, after_the_end = 0, outputs_checked = 0;
    std::map<std::string, int> per_signal;
    for (const auto& words : runs) {
        const auto outputs = [&](const std::string& tag) {
            std::vector<std::string> a = {"--video=headless", "--screenshot=" + (dir_ / (tag + ".png")).string(),
                                          "--gif=" + (dir_ / (tag + ".gif")).string(), "--record=" + (dir_ / (tag + ".session")).string()};
            a.insert(a.end(), words.begin(), words.end());
            return a;
        };
        // How long the run lasts left alone: the scale of the random moments.
        const auto start = Clock::now();
        {
            Program whole(outputs("whole"), dir_ / "whole.err");
            ASSERT_EQ(whole.wait(), 0) << text_of(dir_ / "whole.err");
        }
        const auto natural_us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        std::uniform_int_distribution<long long> moment(0, natural_us * 6 / 5);
        for (const auto& stop : STOP_SIGNALS) {
            for (int i = 0; i < RUNS_PER_SIGNAL_AND_KIND; ++i) {
                const long long delay_us = i == 0 ? 0 : moment(random);  // one at the very first moment caught
                SCOPED_TRACE(std::string("SIG") + stop.name + " after " + std::to_string(delay_us) + " us, run " + words.back());
                for (const char* ext : {".png", ".gif", ".session"}) fs::remove(dir_ / (std::string("cut") + ext));
                Program program(outputs("cut"), dir_ / "cut.err");
                ASSERT_TRUE(program.catching(all_stop_signals()));
                std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
                const bool sent = program.send(stop.number);
                ++runs_made;
                if (sent) {
                    ++signalled;
                    ++per_signal[stop.name];
                } else {
                    ++after_the_end;
                }
                ASSERT_EQ(program.wait(), 0) << text_of(dir_ / "cut.err");
                EXPECT_EQ(text_of(dir_ / "cut.err"), "");
                // Every output whole: decoded, and the session replays to the same bytes.
                IndexedImage picture;
                ASSERT_TRUE(read_indexed_png((dir_ / "cut.png").c_str(), picture));
                EXPECT_EQ(picture.width, 640);
                const GifRead gif = read_gif((dir_ / "cut.gif").string());
                ASSERT_TRUE(gif.ok) << gif.error;
                EXPECT_FALSE(gif.frames.empty());
                Session session;
                std::string error;
                ASSERT_TRUE(read_session_file((dir_ / "cut.session").c_str(), session, error)) << error;
                // At the run's speed: the GIF's frames fall on the run's clock.
                std::vector<std::string> again = {"--video=headless", "--replay=" + (dir_ / "cut.session").string(),
                                                  "--screenshot=" + (dir_ / "again.png").string(),
                                                  "--gif=" + (dir_ / "again.gif").string()};
                for (const auto& w : words)
                    if (w.starts_with("--speed=")) again.push_back(w);
                const ProcessResult replayed = run_vorlix(again);
                ASSERT_EQ(replayed.status, 0) << replayed.err << text_of(dir_ / "cut.session");
                EXPECT_EQ(difference(dir_ / "again.png", dir_ / "cut.png"), "same") << text_of(dir_ / "cut.session");
                EXPECT_EQ(difference(dir_ / "again.gif", dir_ / "cut.gif"), "same") << text_of(dir_ / "cut.session");
                outputs_checked += 3;
            }
        }
    }
    for (const auto& stop : STOP_SIGNALS) EXPECT_GT(per_signal[stop.name], 0) << stop.name;
    std::printf("%d runs: %d signalled while running (", runs_made, signalled);
    for (const auto& [name, count] : per_signal) std::printf(" %s %d", name.c_str(), count);
    std::printf(" ), %d after the end; %d outputs decoded and replayed to the same bytes\n", after_the_end, outputs_checked);
}

// Unpaced, a run looks for a signal all through its sweeps, not only once:
// 31999 sweeps of 40000 cells, a signal soon after the start ends it in one.
TEST_F(StopSignals, ASignalEndsALongUnpacedSweepInTheSweep) {
    const std::string session = (dir_ / "s").string();
    Program program({"--video=headless", "--record=" + session, "8", "32000", "200"}, dir_ / "err");
    ASSERT_TRUE(program.catching(all_stop_signals()));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(program.send(SIGUSR1)) << "ended before the signal came";
    ASSERT_EQ(program.wait(), 0) << text_of(dir_ / "err");
    Session s;
    std::string error;
    ASSERT_TRUE(read_session_file(session.c_str(), s, error)) << error;
    EXPECT_TRUE(s.cut_short);
    EXPECT_LT(s.end_look, 31999ull * 40000ull) << text_of(session);
}

// A screenshot into a pipe whose reader has gone (SIGPIPE, then EPIPE): that
// write fails and says so, and the run's other outputs are all written.
TEST_F(StopSignals, AScreenshotIntoAPipeWithNoReaderFailsAloneAndSaysSo) {
    const std::string session = (dir_ / "s").string(), gif = (dir_ / "g.gif").string();
    Program program({"--video=headless", "--screenshot=/dev/stdout", "--record=" + session, "--gif=" + gif, "8", "5", "60"},
                    dir_ / "err", {}, true);
    EXPECT_EQ(program.wait(), 4) << text_of(dir_ / "err");
    EXPECT_EQ(text_of(dir_ / "err"), "vorlix: cannot write screenshot /dev/stdout: Broken pipe\n");
    Session s;
    std::string error;
    ASSERT_TRUE(read_session_file(session.c_str(), s, error)) << error;
    EXPECT_FALSE(s.cut_short) << text_of(session);
    const GifRead g = read_gif(gif);
    EXPECT_TRUE(g.ok) << g.error;
}

// A signal the program was started to ignore stays ignored: the run goes on
// to its end. The others are still caught.
TEST_F(StopSignals, ASignalIgnoredFromTheStartStaysIgnored) {
    const std::string session = (dir_ / "s").string();
    Program program({"--video=headless", "--speed=20", "--record=" + session, "8", "8", "40"}, dir_ / "err", {SIGHUP, SIGINT});
    ASSERT_TRUE(program.catching(bit(SIGTERM) | bit(SIGUSR1)));
    EXPECT_EQ(signal_mask(program.pid(), "SigCgt:") & (bit(SIGHUP) | bit(SIGINT)), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(program.send(SIGHUP));
    ASSERT_TRUE(program.send(SIGINT));
    ASSERT_EQ(program.wait(), 0) << text_of(dir_ / "err");
    Session s;
    std::string error;
    ASSERT_TRUE(read_session_file(session.c_str(), s, error)) << error;
    EXPECT_FALSE(s.cut_short) << text_of(session);
}

// A program where no signal can come (the web page's) leaves the handlers as
// they are while it runs; the others catch them.
void (*term_handler_in_run)(int) = nullptr;
void look_at_term_handler(const OutputSettings& /*settings*/) {
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    term_handler_in_run = now.sa_handler;
}
constexpr OutputWriter LOOK_AT_TERM_HANDLER[] = {look_at_term_handler};

TEST(StopSignalParts, AProgramWithoutSignalsLeavesTheirHandlersAlone) {
    ASSERT_EQ(signal(SIGTERM, SIG_DFL), SIG_DFL) << "the test needs SIGTERM at its default";
    for (const bool has_signals : {true, false}) {
        term_handler_in_run = nullptr;
        const ProgramParts parts{.writers = LOOK_AT_TERM_HANDLER, .has_signals = has_signals};
        ASSERT_EQ(run_program({"--video=headless", "8", "3", "20"}, parts), 0);
        if (has_signals) EXPECT_NE(term_handler_in_run, SIG_DFL);
        else EXPECT_EQ(term_handler_in_run, SIG_DFL);
        struct sigaction after {};
        sigaction(SIGTERM, nullptr, &after);
        EXPECT_EQ(after.sa_handler, SIG_DFL) << "has_signals " << has_signals;
    }
}

}  // namespace
