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

// The one clean start of the platform for such tests: the state as at the
// program's start, the headless display, a key script; ends the run when it
// goes out of scope.
class FreshPlatform {
public:
    // Console input: these bytes, then the end of the input.
    explicit FreshPlatform(Adapter adapter = Adapter::vga, std::vector<ScriptedPress> presses = {},
                           const std::string& input = "")
        : presses_(std::move(presses)), input_(std::tmpfile()), owns_input_(true) {
        std::fwrite(input.data(), 1, input.size(), input_);
        std::rewind(input_);
        start(adapter);
    }
    // Console input read from the caller's stream; null: no console input at all.
    explicit FreshPlatform(std::FILE* input, Adapter adapter = Adapter::vga) : input_(input) { start(adapter); }
    ~FreshPlatform() {
        stop_run();
        if (owns_input_) std::fclose(input_);
    }
    FreshPlatform(const FreshPlatform&) = delete;
    FreshPlatform& operator=(const FreshPlatform&) = delete;

    Display& headless() { return *display_; }

private:
    void start(Adapter adapter) {
        display_ = make_headless_display(input_);
        start_run(MachineSettings{.adapter = adapter}, display_.get(), presses_);
    }

    std::vector<ScriptedPress> presses_;
    std::FILE* input_ = nullptr;
    bool owns_input_ = false;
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
