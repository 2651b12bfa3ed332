#include "session/replay.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "machine/capture.h"
#include "machine/key_script.h"
#include "platform/line_editor.h"
#include "machine/look_gate.h"
#include "machine/program_exit.h"

namespace {

class ReplayDisplay final : public Display {
public:
    ReplayDisplay(std::unique_ptr<Display> shown, const Session& session) : shown_(std::move(shown)), session_(session) {}

    void start_run() override {
        shown_->start_run();
        next_line_ = 0;
        sweeps_ = 0;
        if (!session_.cut_short) return;
        // Subscribed before any writer, so that a writer sees the end, not the sweep it cuts off.
        if (session_.end_before_sweep > 0) {
            capture_subscribe(on_capture, this);
        } else {
            client_ = look_gate_join([](void* self) { static_cast<ReplayDisplay*>(self)->at_end_look(); }, this);
            look_gate_ask(client_, session_.end_look);
        }
    }

    bool open_mode(int height) override { return shown_->open_mode(height); }
    void close_mode() override { shown_->close_mode(); }
    bool shows_the_run() const override { return shown_->shows_the_run(); }
    bool next_scripted_look(std::uint64_t& look) const override {
        const bool ends_at_a_look = session_.cut_short && session_.end_before_sweep == 0;
        const bool presses_left = key_script_next_look(look);
        if (ends_at_a_look) look = presses_left ? std::min(look, session_.end_look) : session_.end_look;
        return presses_left || ends_at_a_look;
    }
    Clock::time_point now() override { return shown_->now(); }
    void sleep_until(Clock::time_point when) override { shown_->sleep_until(when); }

    // The session's presses are spent: a session cut short ends here;
    // one that ended on its own gives none, as a spent key script would.
    bool wait_for_key() override {
        if (session_.cut_short) end_as_recorded();
        return false;
    }
    const char* presses_from() const override { return "session"; }

    bool key_waiting_on_empty_queue() override {
        shown_->key_waiting_on_empty_queue();  // keeps the window alive; its viewer's keys never enter
        // Only the finish asks, once the sweeps are over: a sweep still to come never will.
        if (session_.cut_short && session_.end_before_sweep > sweeps_) {
            std::fprintf(stderr, "vorlix: the recorded session ends before sweep %d, which never came; it ends here\n",
                         session_.end_before_sweep);
            end_run_abruptly(session_.end_status);
        }
        return key_script_spent() && !session_.cut_short;
    }

    // The recorded line typed into the line editor, so that it is echoed as it was.
    int read_console_line(char* buffer, int capacity) override {
        const auto& lines = session_.lines;
        if (next_line_ >= lines.size()) {
            if (session_.input_ended || !session_.cut_short) return 0;
            end_as_recorded();
        }
        line_editor_begin(buffer, capacity);
        const std::string& line = lines[next_line_++];
        for (const char c : line) {
            if (line_editor_done()) break;
            line_editor_type(static_cast<unsigned char>(c));
        }
        if (!line_editor_done()) {
            // Typed but never handed over: the session ended while it stood there.
            if (next_line_ == lines.size() && !session_.input_ended && session_.cut_short) end_as_recorded();
            line_editor_end_of_input();  // handed over by the end of input after it
        }
        return line_editor_length();
    }

private:
    [[noreturn]] void end_as_recorded() {
        std::fprintf(stderr, "vorlix: the recorded session ends here\n");
        end_run_abruptly(session_.end_status);
    }

    // The session ended at this look, before the program saw the queue.
    void at_end_look() { end_as_recorded(); }

    static void on_capture(const Capture& capture, void* self) {
        auto* r = static_cast<ReplayDisplay*>(self);
        if (capture.moment == CaptureMoment::cycle_begins && ++r->sweeps_ == r->session_.end_before_sweep) r->end_as_recorded();
    }

    std::unique_ptr<Display> shown_;
    const Session& session_;
    std::size_t next_line_ = 0;
    int sweeps_ = 0;
    int client_ = -1;
};

}  // namespace

std::unique_ptr<Display> make_replay_display(std::unique_ptr<Display> shown, const Session& session) {
    return std::make_unique<ReplayDisplay>(std::move(shown), session);
}
