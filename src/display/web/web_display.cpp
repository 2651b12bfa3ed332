// The web page: shows the screen on the page's canvas (web_page/web_page.js
// scales it), turns the browser's key presses into PC key words (into the
// key queue, or into the line editor while a console line is read), and
// yields to the browser in every wait. The program's loops stay as they are:
// a wait calls host_wait, which ASYNCIFY turns into a return to the
// browser's event loop, and back into the loop where it stood.
//
// The browser hands over key events only while the program yields, so a
// press enters the queue at the service look after the wait it came in (or
// in the blocking read that waited for it): at a look, as a key script's
// presses do, so that a session replays it exactly.
#include "display/web/web_display.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "machine/capture.h"
#include "machine/changed_area.h"
#include "machine/key_queue.h"
#include "machine/key_script.h"
#include "platform/line_editor.h"
#include "machine/look_gate.h"
#include "machine/palette.h"
#include "machine/program_exit.h"
#include "machine/run_outcome.h"
#include "machine/run_stats.h"
#include "machine/screen.h"
#include "session/session_recorder.h"
#include "display/web/web_keys.h"

// The page's side: Module.page, the run's own (page/web_page.js), so that a
// run the page has left behind never reaches the run that replaced it.
EM_JS(void, host_open, (int height, const std::uint8_t* rgb, int scale, int fit, int fullscreen),
      { Module.page.open(height, HEAPU8.slice(rgb, rgb + 48), scale, fit !== 0, fullscreen !== 0); });
EM_JS(void, host_present, (const std::uint8_t* pixels, int height, int x0, int y0, int x1, int y1),
      { Module.page.present(HEAPU8.subarray(pixels, pixels + 640 * height), height, x0, y0, x1, y1); });
// The oldest key press the page holds: its code and key into the buffers;
// returns 8 plus 1 for Shift, 2 for Ctrl, 4 for Alt; 0 when none waits.
EM_JS(int, host_take_key, (char* code, int code_size, char* key, int key_size), {
    const k = Module.page.takeKey();
    if (!k) return 0;
    stringToUTF8(k.code, code, code_size);
    stringToUTF8(k.key, key, key_size);
    return 8 | (k.shift ? 1 : 0) | (k.ctrl ? 2 : 0) | (k.alt ? 4 : 0);
});
// The text cursor while a console line is read, drawn over the canvas only;
// row 0 hides it.
EM_JS(void, host_cursor, (int row, int column, int cell_height, int colour, const std::uint8_t* glyph),
      { Module.page.cursor(row, column, cell_height, colour, row > 0 ? HEAPU8.slice(glyph, glyph + cell_height) : null); });
// What the program waits for: "key" (a freeze), "line" (the dialogue), "cycling" (the finish), "" (nothing).
EM_JS(void, host_waiting, (const char* what), { Module.page.waiting(UTF8ToString(what)); });
// The screen the run ended on; the canvas keeps it.
EM_JS(void, host_final_screen, (const std::uint8_t* pixels, int height),
      { Module.page.finalScreen(HEAPU8.slice(pixels, pixels + 640 * height), height); });
EM_JS(void, host_ended, (int status), { Module.page.ended(status); });
// The run's outcome line ("settled at cycle 889, period 16"; "" for none yet),
// each time it changes, for the page's bar.
EM_JS(void, host_outcome, (const char* text), {
    if (Module.page.outcome) Module.page.outcome(UTF8ToString(text));
});
// The statistics' rows that came since the last call (run_stats.h), for the page's chart.
EM_JS(void, host_stats, (const std::int32_t* rows, int count, int states), {
    if (Module.page.stats) Module.page.stats(HEAP32.slice(rows >> 2, (rows >> 2) + count * (states + 2)), states);
});
// The session of the run, when the program has ended.
EM_JS(void, host_session, (const char* text, int length), { Module.page.session(UTF8ToString(text, length)); });
// Back to the browser for ms milliseconds (0: just long enough for it to draw
// and take events); with wake_on_key, sooner when a key is pressed.
EM_ASYNC_JS(void, host_wait, (double ms, int wake_on_key), { await Module.page.wait(ms, wake_on_key !== 0); });

namespace {

using namespace std::chrono_literals;

// The per-cell poll reaches the service every so many looks (some 20
// microseconds of an unpaced sweep: a clock read costs a trip to the page,
// and each service look breaks the sweep's block); the run gives the browser
// the thread back after a frame's time, to draw and take keys.
constexpr std::uint64_t LOOKS_PER_CLOCK_READ = 65536;
constexpr auto FRAME = 16ms;
// A wait for a key or a line wakes at the key, or after this to draw.
constexpr double KEY_WAIT_MS = 100;

class WebDisplay final : public Display {
public:
    explicit WebDisplay(const ViewSettings& settings) : config_(settings) {}

    // Serviced at the first look, then every LOOKS_PER_CLOCK_READ looks and at
    // every key_waiting.
    void start_run() override {
        client_ = look_gate_join([](void* self) { static_cast<WebDisplay*>(self)->service(); }, this, true);
        look_gate_ask(client_, look_count + 1);
        capture_subscribe([](const Capture& c, void* self) { static_cast<WebDisplay*>(self)->captured(c); }, this);
    }

    bool open_mode(int height) override {
        host_open(height, &PALETTE[0].r, config_.scale, config_.scaling == Scaling::fit ? 1 : 0, config_.fullscreen ? 1 : 0);
        force_present_ = true;
        return true;
    }

    // The canvas keeps the screen the run ended on (captured just before the
    // shut-down cleared it), as the page's last word.
    void close_mode() override {}

    // The gate called the service at this key_waiting, and it took what the page held.
    bool key_waiting_on_empty_queue() override {
        host_waiting("cycling");
        return false;
    }

    // A key script of the address plays as the headless one does; once it is
    // spent, the page's own keys.
    bool wait_for_key() override {
        host_waiting("key");
        for (;;) {
            take_keys();
            if (key_queue.count > 0) break;
            present();
            host_wait(KEY_WAIT_MS, 1);
        }
        host_waiting("");
        return true;
    }

    // Keys typed after the Enter that hands the line over stay for what reads next.
    int read_console_line(char* buffer, int capacity) override {
        host_waiting("line");
        line_editor_begin(buffer, capacity);
        for (;;) {
            BrowserKey key;
            while (!line_editor_done() && take_key(key)) key_pressed(web_key_word(key));
            if (line_editor_done()) break;
            present();
            show_cursor();
            host_wait(KEY_WAIT_MS, 1);
        }
        host_cursor(0, 0, 0, 0, nullptr);
        host_waiting("");
        return line_editor_length();
    }

    // A paced sweep sleeps every few milliseconds: the canvas gets a frame
    // at most once a display refresh, waking for it when the sleep is longer.
    void sleep_until(Clock::time_point when) override {
        for (;;) {
            auto now = Clock::now();
            if (now - last_present_ >= FRAME) {
                present();
                last_present_ = now;
            }
            if (now >= when) break;
            const auto wake = std::min(when, last_present_ + FRAME);
            host_wait(std::chrono::duration<double, std::milli>(std::max(wake, now) - now).count(), 0);
        }
        // Presses made meanwhile enter at the next look.
        keys_may_wait_ = true;
        last_yield_ = Clock::now();
    }

private:
    void service() {
        look_gate_ask(client_, look_count + LOOKS_PER_CLOCK_READ);
        if (keys_may_wait_) take_keys();
        const auto now = Clock::now();
        if (now - last_yield_ < FRAME) return;
        present();
        last_present_ = now;
        host_wait(0, 0);
        last_yield_ = Clock::now();
        take_keys();
    }

    // The next press the page holds; Ctrl+C ends the program, wherever it stands.
    bool take_key(BrowserKey& key) {
        const int flags = host_take_key(code_, sizeof code_, key_, sizeof key_);
        if (flags == 0) return false;
        key = BrowserKey{code_, key_, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
        if (web_key_ends_program(key)) end_run_abruptly(0);
        return true;
    }

    // Every press the page holds enters the queue; a key the table does not
    // know, or a full queue, drops it.
    void take_keys() {
        keys_may_wait_ = false;
        BrowserKey key;
        while (take_key(key)) key_pressed(web_key_word(key));
    }

    void show_cursor() {
        if (!screen.graphics) return;
        const TextCell at = screen_cursor_cell();
        host_cursor(at.row, at.column, screen.cell_height, screen.text_color & 15, screen_glyph('_'));
    }

    // The page's bar, each time the outcome line changes.
    void send_outcome() {
        if (const std::uint32_t changes = run_outcome_changes(); changes != outcome_changes_) {
            outcome_changes_ = changes;
            host_outcome(run_outcome());
        }
    }

    // The statistics' rows that came since they were last handed over.
    void send_stats() {
        std::size_t rows = 0;
        const std::int32_t* waiting = run_stats_waiting(rows);
        if (rows == 0) return;
        host_stats(waiting, static_cast<int>(rows), run_stats_states());
        run_stats_taken();
    }

    // Only what changed since the last frame goes to the canvas.
    void present() {
        send_outcome();
        send_stats();
        if (held_ || !screen.graphics) return;
        const int rows = screen.height;
        PixelArea area{0, 0, SCREEN_WIDTH, rows};
        if (!force_present_ && shown_rows_ == rows)
            area = changed_area(&screen.pixels[0][0], &shown_[0][0], SCREEN_WIDTH, rows, SCREEN_WIDTH);
        if (area.empty()) return;
        force_present_ = false;
        shown_rows_ = rows;
        for (int y = area.y0; y < area.y1; ++y) std::memcpy(shown_[y], screen.pixels[y], SCREEN_WIDTH);
        host_present(&screen.pixels[0][0], rows, area.x0, area.y0, area.x1, area.y1);
    }

    // The screen as the run ended (just before the shut-down clears it, or
    // at an abrupt end) stays on the canvas.
    void captured(const Capture& capture) {
        if (capture.moment != CaptureMoment::before_final_clear && capture.moment != CaptureMoment::abrupt_end) return;
        send_outcome();  // a run too quick for a frame has shown none
        send_stats();
        if (held_ || !screen.graphics) return;
        held_ = true;
        host_cursor(0, 0, 0, 0, nullptr);
        host_final_screen(&screen.pixels[0][0], screen.height);
    }

    ViewSettings config_;
    int client_ = -1;  // in the look gate
    // A frame ago: the first service look shows the screen at once.
    Clock::time_point last_yield_ = Clock::now() - FRAME;
    Clock::time_point last_present_{};
    bool keys_may_wait_ = true;
    bool force_present_ = true;
    bool held_ = false;
    std::uint32_t outcome_changes_ = 0;
    // What the canvas shows now, to find what changed.
    std::uint8_t shown_[SCREEN_MAX_HEIGHT][SCREEN_WIDTH]{};
    int shown_rows_ = 0;
    char code_[32]{};
    char key_[32]{};
};

}  // namespace

std::unique_ptr<Display> make_web_display(const ViewSettings& settings) { return std::make_unique<WebDisplay>(settings); }

void web_page_program_ended(int status) {
    host_outcome(run_outcome());  // as it stands at the very end
    host_ended(status);
}

// The page asks for the session so far (its Copy link), while the program
// waits: the text stays until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vorlix_session_so_far() {
    static std::string text;
    text = session_recorder_text();
    return text.c_str();
}

void web_session_writer(const OutputSettings& settings) {
    session_recorder_into(settings, [](const std::string& text) { host_session(text.data(), static_cast<int>(text.size())); });
}
