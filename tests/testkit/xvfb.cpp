#include "testkit/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include <X11/Xlib.h>

#include "platform/palette.h"
#include "testkit/screen_text.h"
#include "testkit/subprocess.h"

using namespace std::chrono_literals;

namespace {

bool on_path(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

std::string find_on_path(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return name;
}

std::string temp_name(const std::string& what) {
    static int counter = 0;
    return (std::filesystem::temp_directory_path() /
            ("vorlix-" + what + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter)))
        .string();
}

std::string slurp(const std::string& path) {
    std::string s;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) s.append(buffer, n);
        std::fclose(f);
    }
    return s;
}

int nearest_palette_index(int r, int g, int b) {
    int best = 0;
    int best_distance = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        const int dr = r - PALETTE[i].r, dg = g - PALETTE[i].g, db = b - PALETTE[i].b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return best;
}

}  // namespace

bool window_tests_possible() { return on_path("Xvfb") && on_path("xdotool") && on_path("import"); }

Xvfb::Xvfb() {
    if (!window_tests_possible()) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
}

Xvfb::~Xvfb() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

std::string Xvfb::tool(const std::vector<std::string>& argv) const {
    std::vector<std::string> full = argv;
    full[0] = find_on_path(argv[0].c_str());
    return run_process(full, "", 20000, {"DISPLAY=" + display_}).out;
}

WindowProgram::WindowProgram(const Xvfb& x, const std::vector<std::string>& args, const std::string& input) : x_(x) {
    out_path_ = temp_name("out");
    err_path_ = temp_name("err");
    const std::string in_path = temp_name("in");
    if (std::FILE* f = std::fopen(in_path.c_str(), "wb")) {
        std::fwrite(input.data(), 1, input.size(), f);
        std::fclose(f);
    }
    pid_ = fork();
    if (pid_ == 0) {
        const int in = open(in_path.c_str(), O_RDONLY);
        const int out = open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        setenv("DISPLAY", x.display().c_str(), 1);
        std::vector<std::string> all = {VORLIX_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::this_thread::sleep_for(50ms);
    std::filesystem::remove(in_path);
}

WindowProgram::~WindowProgram() {
    if (running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove(out_path_);
    std::filesystem::remove(err_path_);
}

std::string WindowProgram::wait_for_window(int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string id = x_.tool({"xdotool", "search", "--onlyvisible", "--name", "^Vorlix$"});
        if (const auto nl = id.find('\n'); nl != std::string::npos) id.resize(nl);
        if (!id.empty()) {
            window_ = id;
            x_.tool({"xdotool", "windowfocus", "--sync", window_});
            return window_;
        }
        if (!running()) break;
        std::this_thread::sleep_for(50ms);
    }
    return "";
}

Geometry WindowProgram::geometry() const {
    Geometry g;
    std::stringstream shell(x_.tool({"xdotool", "getwindowgeometry", "--shell", window_}));
    std::string line;
    while (std::getline(shell, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (name == "X") g.x = value;
        else if (name == "Y") g.y = value;
        else if (name == "WIDTH") g.width = value;
        else if (name == "HEIGHT") g.height = value;
    }
    return g;
}

void WindowProgram::key(const std::string& name) const { x_.tool({"xdotool", "key", "--clearmodifiers", name}); }
void WindowProgram::type(const std::string& text) const { x_.tool({"xdotool", "type", "--delay", "20", text}); }
void WindowProgram::key_down(const std::string& name) const { x_.tool({"xdotool", "keydown", name}); }
void WindowProgram::key_up(const std::string& name) const { x_.tool({"xdotool", "keyup", name}); }
// What a window manager sends when the user closes the window. (xdotool's
// windowclose destroys the window under the program instead.)
bool WindowProgram::close_window() const {
    ::Display* d = XOpenDisplay(x_.display().c_str());
    if (d == nullptr || window_.empty()) return false;
    const auto window = static_cast<Window>(std::stoul(window_));
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(d, window, False, NoEventMask, &event) != 0;
    XCloseDisplay(d);
    return sent;
}

IndexedImage WindowProgram::capture(int screen_height) const {
    IndexedImage image;
    const Geometry g = geometry();
    if (g.width <= 0 || g.height <= 0) return image;
    const std::string raw = temp_name("capture") + ".rgb";
    x_.tool({"import", "-window", "root", "-depth", "8", "rgb:" + raw});
    const std::string rgb = slurp(raw);
    std::filesystem::remove(raw);
    constexpr int ROOT_W = 1280, ROOT_H = 1024;
    if (rgb.size() < static_cast<std::size_t>(ROOT_W) * ROOT_H * 3) return image;
    // The screen fills the largest 4:3 area of the window, centred.
    int w = g.width, h = g.width * 3 / 4;
    if (h > g.height) {
        h = g.height;
        w = h * 4 / 3;
    }
    const int left = g.x + (g.width - w) / 2;
    const int top = g.y + (g.height - h) / 2;
    image.width = 640;
    image.height = screen_height;
    image.pixels.resize(static_cast<std::size_t>(640) * screen_height);
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < 640; ++x) {
            // The centre of each screen pixel's block.
            const int rx = left + (2 * x + 1) * w / (2 * 640);
            const int ry = top + (2 * y + 1) * h / (2 * screen_height);
            std::uint8_t index = 0;
            if (rx >= 0 && rx < ROOT_W && ry >= 0 && ry < ROOT_H) {
                const std::size_t at = (static_cast<std::size_t>(ry) * ROOT_W + rx) * 3;
                index = static_cast<std::uint8_t>(nearest_palette_index(static_cast<unsigned char>(rgb[at]),
                                                                        static_cast<unsigned char>(rgb[at + 1]),
                                                                        static_cast<unsigned char>(rgb[at + 2])));
            }
            image.pixels[static_cast<std::size_t>(y) * 640 + x] = index;
        }
    }
    return image;
}

bool WindowProgram::running() {
    if (pid_ <= 0 || status_ != -1) return false;
    int wstatus = 0;
    const pid_t r = waitpid(pid_, &wstatus, WNOHANG);
    if (r == 0) return true;
    status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return false;
}

int WindowProgram::wait_exit(int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(10ms);
    }
    return status_;
}

std::string WindowProgram::stderr_text() const { return slurp(err_path_); }

IndexedImage capture_until(WindowProgram& program, const std::function<bool(const IndexedImage&)>& ok,
                           std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    IndexedImage s = program.capture();
    while (!ok(s) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        s = program.capture();
    }
    return s;
}

bool shows(WindowProgram& program, int row, int column, const std::string& text) {
    const auto on_screen = [&](const IndexedImage& i) {
        return text_at(i, row, column, static_cast<int>(text.size())) == text;
    };
    return on_screen(capture_until(program, on_screen));
}
