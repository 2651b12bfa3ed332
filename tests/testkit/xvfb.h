// Window tests: a private X server, the real program in it, keys sent with
// xdotool and the screen captured from the server.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/screen_image.h"

// An Xvfb of its own (1280x1024x24), on a display number it picks itself.
class Xvfb {
public:
    Xvfb();
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string& display() const { return display_; }  // ":N"

    // Runs a helper program (xdotool, import, ...) against this server.
    std::string tool(const std::vector<std::string>& argv) const;

private:
    pid_t pid_ = -1;
    std::string display_;
};

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// The program running in a window on an Xvfb.
class WindowProgram {
public:
    WindowProgram(const Xvfb& x, const std::vector<std::string>& args, const std::string& input = "");
    ~WindowProgram();  // kills the program if it still runs

    // Waits until the window is mapped; its X id, or "" after the time limit.
    std::string wait_for_window(int timeout_ms = 10000);
    Geometry geometry() const;

    // xdotool key names: F1, Escape, Return, a, ...
    void key(const std::string& name) const;
    void type(const std::string& text) const;
    void key_down(const std::string& name) const;
    void key_up(const std::string& name) const;
    // Asks the program to close its window, as a window manager does.
    bool close_window() const;

    // The window's picture taken from the X server, turned back into colour
    // indices of the 640-pixel screen (height 480 or 350).
    IndexedImage capture(int screen_height = 480) const;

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

// True when this machine can run window tests (Xvfb, xdotool, import).
bool window_tests_possible();
