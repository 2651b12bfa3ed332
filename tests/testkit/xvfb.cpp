/*
 * Runs the program in a real window on a private X server and checks what that window shows. Xvfb
 * starts the server, and a window manager if asked; WindowProgram starts the program on it, and
 * wait_for_window must find the window before the methods that act on its id can work. Keys go
 * through xdotool, most other requests through short-lived Xlib connections. Grab cuts captures
 * from the root window; expected_picture says where the picture lies, which sample_screen uses to
 * shrink a window to a screen and compare_window to check each pixel.
 */
#include "testkit/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include "machine/palette.h"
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

// run_process starts programs with execve, which does not search PATH, so tool needs the full path
// from here. A name found nowhere comes back unchanged.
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
    // Above any distance possible: three 8-bit channels give at most 3 * 255 * 255 = 195075.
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

// Each call its own connection: the program under test may take the server
// down, and the test's own connection must not end the test with it.
class XConnection {
public:
    // XOpenDisplay gives null when no server answers, so callers test get() before any other call.
    explicit XConnection(const std::string& name) : d_(XOpenDisplay(name.c_str())) {}
    ~XConnection() {
        if (d_ != nullptr) XCloseDisplay(d_);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    ::Display* get() const { return d_; }

private:
    ::Display* d_;
};

// Errors about windows that are gone while a test looks at them are answers, not faults.
int quiet_x_errors(::Display*, XErrorEvent*) { return 0; }

Window window_id(const std::string& id) { return id.empty() ? 0 : static_cast<Window>(std::stoul(id)); }

bool manager_running(const std::string& display) {
    XConnection x(display);
    if (x.get() == nullptr) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(x.get(), "_NET_SUPPORTING_WM_CHECK", False);
    // A missing property, or one of another type, is still a Success with no items, hence the test
    // of count.
    const bool found = XGetWindowProperty(x.get(), DefaultRootWindow(x.get()), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       count == 1;
    if (data != nullptr) XFree(data);
    return found;
}

}  // namespace

bool window_tests_possible() { return on_path("Xvfb") && on_path("xdotool") && on_path("import"); }

Xvfb::Xvfb(XvfbScreen screen) : screen_(screen) {
    if (!window_tests_possible()) return;
    // Xlib's default handler would end the test process on the first protocol error.
    XSetErrorHandler(quiet_x_errors);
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
        const std::string size = std::to_string(screen_.width) + "x" + std::to_string(screen_.height) + "x24";
        // -displayfd lets the server pick a free display number and write it to the pipe once it
        // is ready. -noreset keeps it from resetting each time the last client leaves, as can
        // happen between the short connections made here.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // Without this the read below would never see end of file if the server failed to start; now
    // number just stays empty, and display_ with it.
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
    if (!display_.empty() && screen_.window_manager) start_window_manager();
}

// Returns true with manager_pid_ set, or false with no child left behind and manager_pid_
// untouched, so the destructor stops only a manager that came up.
bool Xvfb::start_window_manager() {
    if (!on_path("openbox")) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        setenv("DISPLAY", display_.c_str(), 1);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Ready once it names its check window on the root.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (manager_running(display_)) {
            manager_pid_ = pid;
            return true;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(20ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

// The manager goes first, while the server it is connected to still runs; each is waited for so
// that no zombie stays.
Xvfb::~Xvfb() {
    if (manager_pid_ > 0) {
        kill(manager_pid_, SIGTERM);
        waitpid(manager_pid_, nullptr, 0);
    }
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

// argv must hold at least the tool's name. The exit status is dropped: a tool that fails or runs
// past 20 seconds shows only in what it printed.
std::string Xvfb::tool(const std::vector<std::string>& argv) const {
    std::vector<std::string> full = argv;
    full[0] = find_on_path(argv[0].c_str());
    return run_process(full, "", 20000, {"DISPLAY=" + display_}).out;
}

// Standard input, output and errors are files rather than pipes, so the program never blocks on a
// full pipe while a test is busy with its window.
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

// Polls until a visible window's title matches, then remembers its id in window_, which the
// methods below read. Gives "" when time runs out or the program ends first.
std::string WindowProgram::wait_for_window(int timeout_ms, const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string id = x_.tool({"xdotool", "search", "--onlyvisible", "--name", title});
        if (const auto nl = id.find('\n'); nl != std::string::npos) id.resize(nl);
        if (!id.empty()) {
            window_ = id;
            // key and type name no window, so their keystrokes go to whichever has the focus.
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
    XConnection x(x_.display());
    const Window w = window_id(window_);
    if (x.get() == nullptr || w == 0) return g;
    XWindowAttributes a{};
    Window child = 0;
    if (XGetWindowAttributes(x.get(), w, &a) == 0) return g;
    // The attributes' own x and y count from the parent, which may be a manager's frame, so the
    // inside's corner is translated to root coordinates.
    XTranslateCoordinates(x.get(), w, DefaultRootWindow(x.get()), 0, 0, &g.x, &g.y, &child);
    g.width = a.width;
    g.height = a.height;
    return g;
}

// Climbs from the window to its ancestor right under the root and gives that one's outer box,
// border included. Its parent is the root, so its x and y are already root coordinates.
Geometry WindowProgram::frame() const {
    XConnection x(x_.display());
    Window w = window_id(window_);
    if (x.get() == nullptr || w == 0) return {};
    // The window's top-level ancestor under the root: the manager's frame, or the window itself.
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(x.get(), w, &root, &parent, &children, &count) == 0) return {};
        if (children != nullptr) XFree(children);
        if (parent == root || parent == 0) break;
        w = parent;
    }
    XWindowAttributes a{};
    if (XGetWindowAttributes(x.get(), w, &a) == 0) return {};
    return {a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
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
    // With an empty event mask the server delivers the event to the client that created the
    // window, here the program.
    const bool sent = XSendEvent(d, window, False, NoEventMask, &event) != 0;
    XCloseDisplay(d);
    return sent;
}

namespace {

// The part of the root window that the window's inside covers, read once
// from the server; pixels as palette indices on request (what lies off the
// screen is colour 0).
class Grab {
public:
    // Reads the root, not the window, so the pixels are those on the screen, with whatever lies
    // over the window.
    Grab(const std::string& display, const Geometry& g) : g_(g) {
        if (g.width <= 0 || g.height <= 0) return;
        XConnection x(display);
        if (x.get() == nullptr) return;
        const Window root = DefaultRootWindow(x.get());
        XWindowAttributes r{};
        XGetWindowAttributes(x.get(), root, &r);
        // XGetImage fails on a rectangle that reaches off the root, so it is clipped first: a 640
        // wide window at x = -20 is read from 0 to 620.
        x0_ = std::max(g.x, 0);
        y0_ = std::max(g.y, 0);
        x1_ = std::min(g.x + g.width, r.width);
        y1_ = std::min(g.y + g.height, r.height);
        if (x0_ >= x1_ || y0_ >= y1_) return;
        shot_ = XGetImage(x.get(), root, x0_, y0_, static_cast<unsigned>(x1_ - x0_), static_cast<unsigned>(y1_ - y0_),
                          AllPlanes, ZPixmap);
        if (shot_ == nullptr) return;
        red_ = shift_of(shot_->red_mask);
        green_ = shift_of(shot_->green_mask);
        blue_ = shift_of(shot_->blue_mask);
    }
    ~Grab() {
        // The image lives in the client's memory, so it outlasts the connection it was read over.
        if (shot_ != nullptr) XDestroyImage(shot_);
    }
    Grab(const Grab&) = delete;
    Grab& operator=(const Grab&) = delete;

    bool ok() const { return g_.width > 0 && g_.height > 0; }
    int width() const { return g_.width; }
    int height() const { return g_.height; }

    // The server's pixel value at a pixel of the window's inside, 0 off the screen.
    unsigned long value(int wx, int wy) const {
        const int rx = g_.x + wx, ry = g_.y + wy;
        if (shot_ == nullptr || rx < x0_ || rx >= x1_ || ry < y0_ || ry >= y1_) return 0;
        // 32-bit pixels with the low byte first are read straight from the row, whose length in
        // bytes comes from bytes_per_line; other layouts take the slower XGetPixel.
        return shot_->bits_per_pixel == 32 && shot_->byte_order == LSBFirst
                   ? reinterpret_cast<const std::uint32_t*>(shot_->data + static_cast<std::ptrdiff_t>(ry - y0_) *
                                                                              shot_->bytes_per_line)[rx - x0_]
                   : XGetPixel(shot_, rx - x0_, ry - y0_);
    }

    // A pixel as 0xRRGGBB, each channel widened to 8 bits.
    std::uint32_t rgb(int wx, int wy) const {
        if (shot_ == nullptr) return 0;
        const unsigned long p = value(wx, wy);
        // Scales by the channel's largest value: 16 in a 5-bit channel becomes 16 * 255 / 31 =
        // 131, and an 8-bit one is unchanged. An empty mask gives 0 and spares the division by
        // zero.
        const auto eight = [&](unsigned long mask, int shift) {
            const unsigned long top = mask >> shift;
            return top == 0 ? 0u : static_cast<std::uint32_t>(((p & mask) >> shift) * 255 / top);
        };
        return eight(shot_->red_mask, red_) << 16 | eight(shot_->green_mask, green_) << 8 |
               eight(shot_->blue_mask, blue_);
    }

    // The palette index at a pixel of the window's inside.
    std::uint8_t at(int wx, int wy) {
        const unsigned long p = value(wx, wy);
        // cached_ is needed because last_pixel_ starts at 0, which is also a real pixel value.
        if (p != last_pixel_ || !cached_) {  // neighbours mostly share a colour
            last_pixel_ = p;
            cached_ = true;
            last_index_ = static_cast<std::uint8_t>(nearest_palette_index(
                channel(p, shot_->red_mask, red_), channel(p, shot_->green_mask, green_), channel(p, shot_->blue_mask, blue_)));
        }
        return last_index_;
    }

    IndexedImage all() {
        IndexedImage image;
        if (!ok()) return image;
        image.width = g_.width;
        image.height = g_.height;
        image.pixels.resize(static_cast<std::size_t>(g_.width) * g_.height);
        for (int y = 0; y < g_.height; ++y)
            for (int x = 0; x < g_.width; ++x) image.pixels[static_cast<std::size_t>(y) * g_.width + x] = at(x, y);
        return image;
    }

private:
    static int shift_of(unsigned long mask) {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        return shift;
    }
    static int channel(unsigned long value, unsigned long mask, int shift) {
        return static_cast<int>((value & mask) >> shift);
    }

    Geometry g_;
    XImage* shot_ = nullptr;
    int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
    int red_ = 0, green_ = 0, blue_ = 0;
    unsigned long last_pixel_ = 0;
    bool cached_ = false;
    std::uint8_t last_index_ = 0;
};

// Window pixel u shows screen pixel u * count / length (nearest neighbour):
// the middle of the window pixels that show screen pixel i.
int middle(int i, int count, int length) {
    const auto first = [&](int j) { return static_cast<int>((static_cast<long long>(j) * length + count - 1) / count); };
    return (first(i) + first(i + 1) - 1) / 2;
}

// The screen a picture of that geometry shows, read at the middle of each screen pixel's block.
template <typename At>
IndexedImage sample_screen(int window_width, int window_height, int screen_height, Fit fit, At at) {
    IndexedImage image;
    const Geometry p = expected_picture(window_width, window_height, screen_height, fit);
    image.width = 640;
    image.height = screen_height;
    image.pixels.resize(static_cast<std::size_t>(640) * screen_height);
    for (int y = 0; y < screen_height; ++y) {
        const int wy = p.y + middle(y, screen_height, p.height);
        for (int x = 0; x < 640; ++x) {
            const int wx = p.x + middle(x, 640, p.width);
            image.pixels[static_cast<std::size_t>(y) * 640 + x] =
                wx >= 0 && wx < window_width && wy >= 0 && wy < window_height ? at(wx, wy) : 0;
        }
    }
    return image;
}

// 4/3 of the height, rounded to the nearest pixel: 480 gives 1921 / 3 = 640, and 500 gives 2001 /
// 3 = 667.
int width_of_picture(int height) { return (4 * height + 1) / 3; }

}  // namespace

// For whole factors, a 1300 x 1000 window with 480 lines fits 2 (960 high, 1280 wide) but not 3,
// so the picture is 1280 x 960 at (10, 20).
Geometry expected_picture(int window_width, int window_height, int lines, Fit fit) {
    // Whole factors of the 1x picture, never under 640 x 480: the 350-line
    // screen's 1x picture is 640 x 480 too, its lines stretched.
    const int unit = lines < 480 ? 480 : lines;
    // Stays 0 for any other fit and for a window too small for factor 1, and both then take the
    // largest area.
    int k = 0;
    if (fit == Fit::integer)
        for (int f = 1; f * unit <= window_height && width_of_picture(f * unit) <= window_width; ++f) k = f;
    int w = 0, h = 0;
    if (k > 0) {
        h = k * unit;
        w = width_of_picture(h);
    } else {  // the largest 4:3 area
        // Full width first, then full height if that is too tall: 600 x 400 would need 450 lines,
        // so it becomes 533 x 400.
        w = window_width;
        h = window_width * 3 / 4;
        if (h > window_height) {
            h = window_height;
            w = h * 4 / 3;
        }
    }
    return {(window_width - w) / 2, (window_height - h) / 2, w, h};
}

// Takes the window away under the program with no request to close. True means that the server has
// handled the call, not that the window still existed, as quiet_x_errors drops that error.
bool WindowProgram::destroy_window() const {
    XConnection x(x_.display());
    const Window w = window_id(window_);
    if (x.get() == nullptr || w == 0) return false;
    XDestroyWindow(x.get(), w);
    XSync(x.get(), False);
    return true;
}

bool WindowProgram::resize(int width, int height) const {
    XConnection x(x_.display());
    const Window w = window_id(window_);
    if (x.get() == nullptr || w == 0) return false;
    // A manager decides the size of the windows it handles, so it is asked by message; without one
    // the server resizes the window directly.
    if (x_.screen().window_manager) {
        // Width and height given, gravity from the window's hints, from a tool.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(x.get(), "_NET_MOVERESIZE_WINDOW", False);
        e.xclient.format = 32;
        // Bits 10 and 11 say that l[3] and l[4] hold a width and a height; the 2 from bit 12 up
        // names the source, and the zero low byte is the gravity.
        e.xclient.data.l[0] = (1L << 10) | (1L << 11) | (2L << 12);
        e.xclient.data.l[3] = width;
        e.xclient.data.l[4] = height;
        XSendEvent(x.get(), DefaultRootWindow(x.get()), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else {
        XResizeWindow(x.get(), w, static_cast<unsigned>(width), static_cast<unsigned>(height));
    }
    XSync(x.get(), False);
    return true;
}

// Counts the pixels of the pointer's image that are not fully transparent: 0 means the pointer is
// hidden over the window, -1 that nothing could be measured.
int WindowProgram::pointer_pixels_over_window() const {
    const Geometry g = geometry();
    XConnection x(x_.display());
    if (x.get() == nullptr || g.width <= 0) return -1;
    XWarpPointer(x.get(), None, DefaultRootWindow(x.get()), 0, 0, 0, 0, g.x + g.width / 2, g.y + g.height / 2);
    XSync(x.get(), False);
    std::this_thread::sleep_for(100ms);  // the program sees the pointer come in
    XFixesCursorImage* cursor = XFixesGetCursorImage(x.get());
    if (cursor == nullptr) return -1;
    int visible = 0;
    for (int i = 0; i < cursor->width * cursor->height; ++i) visible += (cursor->pixels[i] >> 24) != 0;
    XFree(cursor);
    return visible;
}

// Gives the property's items as they stand, and an empty list when the window, the property or its
// 32-bit format is missing.
std::vector<unsigned long> WindowProgram::icon() const {
    std::vector<unsigned long> values;
    XConnection x(x_.display());
    const Window w = window_id(window_);
    if (x.get() == nullptr || w == 0) return values;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x.get(), w, XInternAtom(x.get(), "_NET_WM_ICON", False), 0, 1 << 20, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data != nullptr) XFree(data);
    return values;
}

IndexedImage WindowProgram::capture_window() const {
    Grab grab(x_.display(), geometry());
    return grab.all();
}

// Keeps the true colours, so a shade outside the palette shows, where capture_window would round
// it to the nearest entry.
WindowProgram::RgbImage WindowProgram::capture_window_rgb() const {
    Grab grab(x_.display(), geometry());
    RgbImage image;
    if (!grab.ok()) return image;
    image.width = grab.width();
    image.height = grab.height();
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) image.pixels[static_cast<std::size_t>(y) * image.width + x] = grab.rgb(x, y);
    return image;
}

// Needs no server: a picture from capture_window can go to compare_window and through here, and
// both then judge the same moment.
IndexedImage screen_of(const IndexedImage& window, int screen_height, Fit fit) {
    if (window.width <= 0) return {};
    return sample_screen(window.width, window.height, screen_height, fit,
                         [&](int wx, int wy) { return pixel(window, wx, wy); });
}

// Looks up one window pixel per screen pixel, so it converts less than a whole capture but does
// not notice differences elsewhere in a block.
IndexedImage WindowProgram::capture(int screen_height, Fit fit) const {
    Grab grab(x_.display(), geometry());
    if (!grab.ok()) return {};
    return sample_screen(grab.width(), grab.height(), screen_height, fit, [&](int wx, int wy) { return grab.at(wx, wy); });
}

// Walks the whole window and gives the first pixel that is wrong, row by row, or "". Outside the
// picture the window must be colour 0.
std::string compare_window(const IndexedImage& window, const IndexedImage& screen, Fit fit) {
    if (window.width <= 0 || screen.width != 640) return "no picture";
    const Geometry p = expected_picture(window.width, window.height, screen.height, fit);
    for (int v = 0; v < window.height; ++v)
        for (int u = 0; u < window.width; ++u) {
            const bool inside = u >= p.x && u < p.x + p.width && v >= p.y && v < p.y + p.height;
            // The nearest neighbour rule: in a 1280 wide picture at x = 10, u = 31 shows column 21
            // * 640 / 1280 = 10.
            const int want = inside ? pixel(screen, (u - p.x) * 640 / p.width, (v - p.y) * screen.height / p.height) : 0;
            if (pixel(window, u, v) != want)
                return "window pixel (" + std::to_string(u) + "," + std::to_string(v) + ") is colour " +
                       std::to_string(pixel(window, u, v)) + ", not " + std::to_string(want) + " (picture " +
                       std::to_string(p.width) + "x" + std::to_string(p.height) + " at " + std::to_string(p.x) + "," +
                       std::to_string(p.y) + " in " + std::to_string(window.width) + "x" +
                       std::to_string(window.height) + ")";
        }
    return "";
}

// status_ stays -1 until the end has been seen. waitpid can report an end only once, so it is
// stored then and later calls do not wait again.
bool WindowProgram::running() {
    if (pid_ <= 0 || status_ != -1) return false;
    int wstatus = 0;
    const pid_t r = waitpid(pid_, &wstatus, WNOHANG);
    if (r == 0) return true;
    status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return false;
}

// Asks running() before the clock, so a program already over gives its status even with a limit of
// 0. On -1 from the limit it still runs, and the destructor ends it.
int WindowProgram::wait_exit(int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(10ms);
    }
    return status_;
}

std::string WindowProgram::stderr_text() const { return slurp(err_path_); }

// Takes at least one picture and returns the last, whether or not it passed; the caller has to
// test it again.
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
    // The returned picture is tested again because it also comes back when the time ran out.
    return on_screen(capture_until(program, on_screen));
}
