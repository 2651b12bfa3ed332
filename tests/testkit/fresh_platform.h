// A clean program state on the headless display, for tests that call the
// services and the procedures of the run directly instead of the whole program.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "display/display.h"
#include "display/headless_display.h"
#include "app/run_start.h"
#include "machine/screen_image.h"
#include "machine/screen.h"
#include "run/shared_state.h"

class FreshPlatform {
public:
    explicit FreshPlatform(Adapter adapter = Adapter::vga, std::vector<ScriptedPress> presses = {},
                           const std::string& input = "")
        : presses_(std::move(presses)) {
        input_ = std::tmpfile();
        std::fwrite(input.data(), 1, input.size(), input_);
        std::rewind(input_);
        display_ = make_headless_display(input_);
        start_run(MachineSettings{.adapter = adapter}, display_.get(), presses_);
    }
    ~FreshPlatform() {
        stop_run();
        std::fclose(input_);
    }
    FreshPlatform(const FreshPlatform&) = delete;
    FreshPlatform& operator=(const FreshPlatform&) = delete;

    Display& headless() { return *display_; }

private:
    std::vector<ScriptedPress> presses_;
    std::FILE* input_ = nullptr;
    std::unique_ptr<Display> display_;
};

// Passes everything to another display, and keeps the screen as it stood each
// time the console asked for a line: what the user saw while typing.
class SnapshotDisplay final : public Display {
public:
    explicit SnapshotDisplay(Display& inner) : inner_(inner) {}

    struct Snapshot {
        IndexedImage image;
        int cursor_row = 0;
        int cursor_column = 0;
    };
    std::vector<Snapshot> waits;

    bool open_mode(int height) override { return inner_.open_mode(height); }
    void close_mode() override { inner_.close_mode(); }
    bool wait_for_key() override { return inner_.wait_for_key(); }
    bool key_waiting_on_empty_queue() override { return inner_.key_waiting_on_empty_queue(); }
    int read_console_line(char* buffer, int capacity) override {
        waits.push_back({screen.graphics ? screen_image() : IndexedImage{}, screen.cursor_row, screen.cursor_column});
        return inner_.read_console_line(buffer, capacity);
    }
    Clock::time_point now() override { return inner_.now(); }
    void sleep_until(Clock::time_point when) override { inner_.sleep_until(when); }

private:
    Display& inner_;
};

// gtest's capture of standard output needs dup(), which node's file system
// lacks: under node (the web build's tests) such a test is skipped, and the
// native build checks it.
#ifdef __EMSCRIPTEN__
#define SKIP_WITHOUT_STDOUT_CAPTURE() GTEST_SKIP() << "standard output cannot be captured under node"
#else
#define SKIP_WITHOUT_STDOUT_CAPTURE() static_cast<void>(0)
#endif
