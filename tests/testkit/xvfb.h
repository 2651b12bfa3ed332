// Window tests: a private X server, the real program in it, keys sent with
// xdotool and the screen captured from the server.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "machine/screen_image.h"

struct XvfbScreen {
    int width = 1280, height = 1024;
    bool window_manager = false;  // openbox: frames with title bars, full screen on request
};

// An Xvfb of its own (24 bits deep), on a display number it picks itself,
// with a window manager when asked.
class Xvfb {
public:
    explicit Xvfb(XvfbScreen screen = {});
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // The server runs, and so does its window manager if one was asked for.
    bool ok() const { return !display_.empty() && (!screen_.window_manager || manager_pid_ > 0); }
    const std::string& display() const { return display_; }  // ":N"
    const XvfbScreen& screen() const { return screen_; }

    // Runs a helper program (xdotool, setxkbmap, ...) against this server.
    std::string tool(const std::vector<std::string>& argv) const;

private:
    bool start_window_manager();

    XvfbScreen screen_;
    pid_t pid_ = -1;
    pid_t manager_pid_ = -1;
    std::string display_;
};

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;  // the window's inside, on the root (a frame not included)
};

// The picture in the window: the largest whole multiple of the lines, or fitted.
enum class Fit { integer, height };

// The program running in a window on an Xvfb.
class WindowProgram {
public:
    WindowProgram(const Xvfb& x, const std::vector<std::string>& args, const std::string& input = "");
    ~WindowProgram();  // kills the program if it still runs

    // Waits until the window (its title a pattern) is mapped; its X id, or "" after the time limit.
    std::string wait_for_window(int timeout_ms = 10000, const std::string& title = "^Vorlix(: .*)?$");
    const std::string& window() const { return window_; }
    // Where the window's inside is on the screen, from the X server itself
    // (xdotool's geometry is off by the frame under a window manager).
    Geometry geometry() const;
    // The window's frame as the window manager draws it (the inside without one).
    Geometry frame() const;

    // xdotool key names: F1, Escape, Return, a, ...
    void key(const std::string& name) const;
    void type(const std::string& text) const;
    void key_down(const std::string& name) const;
    void key_up(const std::string& name) const;
    // Asks the program to close its window, as a window manager does.
    bool close_window() const;
    // Destroys the window under the program, as a tool or a crashed manager may.
    bool destroy_window() const;
    // Asks for a new size of the window's inside: through the window manager
    // when one runs (which holds it to the minimum), else straight to the window.
    bool resize(int width, int height) const;
    // Moves the pointer to the middle of the window; the visible pixels of
    // the pointer the server then shows (0: hidden).
    int pointer_pixels_over_window() const;
    // The window's icon as the window manager reads it (_NET_WM_ICON): width,
    // height, then one ARGB value per pixel; empty when it has none.
    std::vector<unsigned long> icon() const;

    // The window's picture taken from the X server, turned back into colour
    // indices of the 640-pixel screen (height 480 or 350).
    IndexedImage capture(int screen_height = 480, Fit fit = Fit::integer) const;
    // The window's inside pixel for pixel, each as its nearest palette index.
    IndexedImage capture_window() const;
    // The window's inside pixel for pixel, each as 0xRRGGBB (8 bits a
    // channel): blended colours as they are.
    struct RgbImage {
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels;
        std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    };
    RgbImage capture_window_rgb() const;

    bool running();
    // The exit status, or -1 if it has not ended within the time limit.
    int wait_exit(int timeout_ms);
    pid_t pid() const { return pid_; }
    std::string stderr_text() const;

private:
    const Xvfb& x_;
    pid_t pid_ = -1;
    int status_ = -1;
    std::string window_;
    std::string out_path_;
    std::string err_path_;
};

// Captures until ok holds or the (generous) limit passes; the last capture.
IndexedImage capture_until(WindowProgram& program, const std::function<bool(const IndexedImage&)>& ok,
                           std::chrono::milliseconds limit = std::chrono::seconds(30));

// True once the window shows text at (row, column), within the limit.
bool shows(WindowProgram& program, int row, int column, const std::string& text);

// Where the picture of a screen of `lines` lines goes in a window of the given
// size, worked out here independently of the program.
Geometry expected_picture(int window_width, int window_height, int lines, Fit fit);

// The screen a window's picture shows: each screen pixel read at the centre of its block.
IndexedImage screen_of(const IndexedImage& window, int screen_height = 480, Fit fit = Fit::integer);

// A screen drawn as a window of that size must show it: every window pixel
// the colour of the screen pixel nearest-neighbour sampling takes for it,
// black outside the picture. The first pixel that differs, or "".
std::string compare_window(const IndexedImage& window, const IndexedImage& screen, Fit fit = Fit::integer);

// True when this machine can run window tests (Xvfb, xdotool, import).
bool window_tests_possible();
