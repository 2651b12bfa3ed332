#include "display/headless_display.h"

#include <unistd.h>

#include <algorithm>
#include <thread>

#include "machine/key_script.h"
#include "platform/line_editor.h"
#include "machine/program_exit.h"
#include "machine/stop_signal.h"

namespace {

class HeadlessDisplay final : public Display {
public:
    HeadlessDisplay(std::FILE* input, bool prompts_to_stderr) : input_(input), prompts_to_stderr_(prompts_to_stderr) {}

    void console_text(const char* text) override {
        if (!prompts_to_stderr_) return;
        std::fputs(text, stderr);
        std::fflush(stderr);
    }

    bool open_mode(int /*height*/) override { return true; }
    void close_mode() override {}

    // Keys come from the script only, and it is spent.
    bool wait_for_key() override { return false; }

    // Once the script is spent the run must not wait for a key that never comes.
    bool key_waiting_on_empty_queue() override { return key_script_spent(); }

    // The bytes of the input are typed into the line editor, as keys are in the window.
    int read_console_line(char* buffer, int capacity) override {
        if (input_ == nullptr) return 0;
        line_editor_begin(buffer, capacity);
        while (!line_editor_done()) {
            end_run_if_stop_signal();
            const int c = std::getc(input_);
            end_run_if_stop_signal();  // a signal cuts a waiting read short: that is no end of input
            if (c == EOF) line_editor_end_of_input();
            else line_editor_type(static_cast<unsigned char>(c));
        }
        return line_editor_length();
    }

    bool shows_the_run() const override { return false; }
    bool next_scripted_look(std::uint64_t& look) const override { return key_script_next_look(look); }

    // In pieces, so that a stop signal ends a long pace wait soon.
    void sleep_until(Clock::time_point when) override {
        for (;;) {
            end_run_if_stop_signal();
            const auto now = Clock::now();
            if (now >= when) return;
            std::this_thread::sleep_until(std::min(when, now + std::chrono::milliseconds(20)));
        }
    }

private:
    std::FILE* input_;
    bool prompts_to_stderr_;
};

}  // namespace

std::unique_ptr<Display> make_headless_display(std::FILE* input, bool dialogue) {
    // Someone types the answers at a terminal: the prompts, drawn on a screen
    // nobody sees, go to standard error too.
    const bool prompts_to_stderr = dialogue && input != nullptr && ::isatty(::fileno(input)) != 0;
    return std::make_unique<HeadlessDisplay>(input, prompts_to_stderr);
}
