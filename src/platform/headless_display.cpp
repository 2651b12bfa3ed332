/*
 * Plays a key script into the key queue and reads console input from a stream, with no window
 * behind it. service makes the presses that are due, while wait_for_key makes the next one early;
 * both move the same index, so no press is made twice.
 */
#include "platform/headless_display.h"

#include <limits>
#include <thread>

#include "platform/console.h"

namespace {

constexpr std::uint64_t NEVER = std::numeric_limits<std::uint64_t>::max();

class HeadlessDisplay final : public Display {
public:
    HeadlessDisplay(std::FILE* input, std::vector<ScriptedPress> presses) : input_(input), presses_(std::move(presses)) {}

    bool open_mode(int /*height*/) override { return true; }
    void close_mode() override {}

    // Needs the presses in ascending order of look, as it stops at the first not yet due. With
    // looks 5, 5 and 9, a call at look 5 pushes two and leaves 9 as the next service look.
    void service() override {
        while (next_ < presses_.size() && presses_[next_].look <= look_count) key_queue_push(presses_[next_++].code);
    }

    std::uint64_t next_service_look() const override { return next_ < presses_.size() ? presses_[next_].look : NEVER; }

    void wait_for_key(bool taking_code) override {
        if (next_ < presses_.size()) {
            key_queue_push(presses_[next_++].code);
            // The minimum only ever brings the gate forward, never past a look already asked for.
            service_look = std::min(service_look, next_service_look());
            return;
        }
        if (taking_code) {
            std::fprintf(stderr, "vorlix: the key script ran out while the run waits for a key (frozen)\n");
            end_run_abruptly(3);
        }
    }

    // Once the script is spent the run must not wait for a key that never comes.
    bool key_waiting_on_empty_queue() override { return next_ >= presses_.size(); }

    int read_console_line(char* buffer, int capacity) override {
        if (input_ == nullptr) return 0;
        int length = 0;
        // A full buffer leaves the rest for the next call: with capacity 4, "12345" comes as
        // "1234", then "5" and its line break. No zero byte is added.
        while (length < capacity) {
            const int c = std::getc(input_);
            if (c == EOF) break;
            buffer[length++] = static_cast<char>(c);
            console_put_char(static_cast<char>(c));  // echoed as if typed
            if (c == '\n') break;
        }
        return length;
    }

    void sleep_until(Clock::time_point when) override { std::this_thread::sleep_until(when); }

private:
    std::FILE* input_;
    std::vector<ScriptedPress> presses_;
    std::size_t next_ = 0;
};

}  // namespace

std::unique_ptr<Display> make_headless_display(const PlatformConfig& config, std::vector<ScriptedPress> presses) {
    return std::make_unique<HeadlessDisplay>(config.input, std::move(presses));
}
