// Watches the program's window from outside, as the X server shows it, for
// the whole-program figures: when the first frame and the finishing line
// appear, how much processor time the process spends meanwhile, and its peak
// memory. Starts the program itself, so that times count from its launch.
//
//   vorlix_window_probe STEP... -- PROGRAM [ARG...]
//
// Steps, in order: frame (wait for the title row, the first presented frame),
// finish (wait for the finishing line), sleep=S, key=NAME (xdotool key name,
// sent to the focused window), cpu=S (processor time over S seconds of wall
// time), exit (wait for the end), term (SIGTERM, then wait). Each step prints
// one line "STEP wall=SECONDS_SINCE_LAUNCH cpu=PROCESS_CPU_SECONDS"; cpu=S also
// prints share=FRACTION_OF_ONE_CORE, the end maxrss_kb=PEAK_RESIDENT_KB. The X
// server is needed only by the steps that look at the window or press a key,
// so "exit" alone times a headless run.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "machine/palette.h"
#include "display/scaling.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto POLL = 1ms;
constexpr auto EXIT_POLL = 20us;
constexpr auto TIME_LIMIT = 120s;  // a step that waits longer has failed

Display* x = nullptr;
pid_t child = -1;
Clock::time_point launched;
bool exited = false;
int exit_status = -1;
long maxrss_kb = 0;

double since_launch() { return std::chrono::duration<double>(Clock::now() - launched).count(); }

// utime + stime of the process, all its threads, in seconds.
double cpu_seconds() {
    std::ifstream f("/proc/" + std::to_string(child) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto close = s.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(s.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Fields from 3 (state) on; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool reap(bool block) {
    if (exited) return true;
    int status = 0;
    rusage usage{};
    const pid_t r = wait4(child, &status, block ? 0 : WNOHANG, &usage);
    if (r != child) return false;
    exited = true;
    exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    maxrss_kb = usage.ru_maxrss;
    return true;
}

int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

bool connect_x() {
    if (x != nullptr) return true;
    x = XOpenDisplay(nullptr);
    if (x == nullptr) {
        std::fprintf(stderr, "vorlix_window_probe: no X display\n");
        return false;
    }
    XSetErrorHandler(ignore_x_errors);
    return true;
}

// The program's mapped top-level window, found by its _NET_WM_PID.
Window find_window() {
    const Atom pid_atom = XInternAtom(x, "_NET_WM_PID", True);
    if (pid_atom == None) return 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data != nullptr && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == child) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(x, children[i], &a) != 0 && a.map_state == IsViewable) found = children[i];
        }
        if (data != nullptr) XFree(data);
    }
    if (children != nullptr) XFree(children);
    return found;
}

Window window = 0;

// True when some pixel of the text cells (rows and columns from 1, the
// 640 x 480 screen as the window shows it) has the given palette colour.
bool cells_show(int row, int first_column, int columns, int colour) {
    if (window == 0) window = find_window();
    if (window == 0) return false;
    XWindowAttributes a{};
    // SDL may replace its first window (a renderer needing another visual): look again.
    if (XGetWindowAttributes(x, window, &a) == 0 || a.map_state != IsViewable) {
        window = 0;
        return false;
    }
    const Rect r = letterbox(a.width, a.height);
    const int left = r.x + (first_column - 1) * 8 * r.w / 640;
    const int top = r.y + (row - 1) * 16 * r.h / 480;
    const int width = columns * 8 * r.w / 640;
    const int height = 16 * r.h / 480;
    if (width <= 0 || height <= 0) return false;
    XImage* image = XGetImage(x, window, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const Rgb want = PALETTE[colour];
    bool seen = false;
    for (int py = 0; py < height && !seen; ++py) {
        for (int px = 0; px < width && !seen; ++px) {
            const unsigned long p = XGetPixel(image, px, py);
            seen = ((p >> 16) & 0xFF) == want.r && ((p >> 8) & 0xFF) == want.g && (p & 0xFF) == want.b;
        }
    }
    XDestroyImage(image);
    return seen;
}

template <typename Done>
bool wait_until(Done done) {
    const auto limit = Clock::now() + TIME_LIMIT;
    while (!done()) {
        if (reap(false) || Clock::now() > limit) return false;
        std::this_thread::sleep_for(POLL);
    }
    return true;
}

void report(const std::string& step, const std::string& extra = "") {
    std::printf("%s wall=%.4f cpu=%.3f%s\n", step.c_str(), since_launch(), exited ? -1.0 : cpu_seconds(),
                extra.c_str());
    std::fflush(stdout);
}

bool send_key(const std::string& name) {
    if (window == 0) window = find_window();
    if (window == 0) return false;
    XSetInputFocus(x, window, RevertToParent, CurrentTime);
    XSync(x, False);
    const pid_t tool = fork();
    if (tool == 0) {
        execlp("xdotool", "xdotool", "key", "--clearmodifiers", name.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(tool, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool run_step(const std::string& step) {
    const auto eq = step.find('=');
    const std::string name = step.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : step.substr(eq + 1);
    if ((name == "frame" || name == "finish" || name == "key") && !connect_x()) return false;
    if (name == "frame") {
        if (!wait_until([] { return cells_show(1, 1, 30, 15); })) return false;
        report(step);
    } else if (name == "finish") {
        if (!wait_until([] { return cells_show(2, 5, 8, 9); })) return false;
        report(step);
    } else if (name == "sleep") {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(value.c_str())));
        report(step);
    } else if (name == "key") {
        if (!send_key(value)) return false;
        report(step);
    } else if (name == "cpu") {
        const auto t0 = Clock::now();
        const double c0 = cpu_seconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(value.c_str())));
        const double c1 = cpu_seconds();
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        if (reap(false)) return false;
        char extra[64];
        std::snprintf(extra, sizeof extra, " share=%.4f", (c1 - c0) / wall);
        report(step, extra);
    } else if (name == "exit" || name == "term") {
        if (name == "term" && !exited) kill(child, SIGTERM);
        // Polled finely: a headless start-up is timed to a fraction of a millisecond.
        const auto limit = Clock::now() + TIME_LIMIT;
        while (!reap(false)) {
            if (Clock::now() > limit) return false;
            std::this_thread::sleep_for(EXIT_POLL);
        }
        char extra[64];
        std::snprintf(extra, sizeof extra, " status=%d maxrss_kb=%ld", exit_status, maxrss_kb);
        report(step, extra);
    } else {
        std::fprintf(stderr, "vorlix_window_probe: unknown step %s\n", step.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> steps;
    int program = 1;
    while (program < argc && std::strcmp(argv[program], "--") != 0) steps.emplace_back(argv[program++]);
    if (program + 1 >= argc) {
        std::fprintf(stderr, "usage: vorlix_window_probe STEP... -- PROGRAM [ARG...]\n");
        return 2;
    }
    // Connected before the launch, so that its cost is not counted in the run.
    for (const std::string& step : steps)
        if ((step == "frame" || step == "finish" || step.starts_with("key=")) && !connect_x()) return 2;
    launched = Clock::now();
    child = fork();
    if (child == 0) {
        execv(argv[program + 1], argv + program + 1);
        _exit(127);
    }
    for (const std::string& step : steps) {
        if (!run_step(step)) {
            std::fprintf(stderr, "vorlix_window_probe: step %s failed (the program %s)\n", step.c_str(),
                         exited ? "has ended" : "still runs");
            if (!exited) {
                kill(child, SIGKILL);
                reap(true);
            }
            return 1;
        }
    }
    if (!exited) {
        kill(child, SIGKILL);
        reap(true);
    }
    return 0;
}
