// The window: shows the screen scaled and letterboxed at 4:3, turns key
// presses into PC key words (into the key queue, or into the line editor
// while a console line is read), and keeps itself alive in every wait.
// Closing it, destroying it from outside, Ctrl+C or Ctrl+Break in it (or
// a stop signal, stop_signal.h) ends the program at once.
// Where it goes is window_placement's; what it shows, window_surface's.
#include "display/window/window_display.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/window/window_keys.h"
#include "display/window/window_placement.h"
#include "display/window/window_surface.h"
#include "display/window/window_x11.h"
#include "machine/key_queue.h"
#include "machine/look_gate.h"
#include "machine/program_exit.h"
#include "machine/run_outcome.h"
#include "machine/screen_image.h"
#include "machine/screen.h"
#include "machine/stop_signal.h"
#include "platform/line_editor.h"

namespace {

using namespace std::chrono_literals;

// The per-cell poll reads the clock only every so many looks, and gathers
// events only every so often: the sweep's hot path stays a compare. The
// sweep computes the cells between two service looks as one block, about a
// microsecond for this many, so fewer would make the window the slower part.
constexpr std::uint64_t LOOKS_PER_CLOCK_READ = 4096;
constexpr auto EVENT_INTERVAL = 2ms;
constexpr auto KEY_WAIT_TIMEOUT_MS = 50;
// A PC's text cursor: 16 frames on, 16 off at 60 Hz.
constexpr auto CURSOR_BLINK = 267ms;

class WindowDisplay final : public Display {
public:
    explicit WindowDisplay(const ViewSettings& settings) : config_(settings), surface_(settings.scaling) {}

    ~WindowDisplay() override {
        close_mode();
        // SDL's shut-down would wait for an answer from a window that is gone.
        if (sdl_started_ && !x11_window_gone()) SDL_Quit();
    }

    // Serviced at the first look, then every LOOKS_PER_CLOCK_READ looks and at
    // every key_waiting.
    void start_run() override {
        client_ = look_gate_join([](void* self) { static_cast<WindowDisplay*>(self)->service(); }, this, true);
        look_gate_ask(client_, look_count + 1);
    }

    bool open_mode(int height) override {
        if (!start_sdl()) return false;
        if (placement_.window() == nullptr && !placement_.open(height, config_)) return false;
        placement_.set_lines(height);
        force_present_ = true;
        return true;
    }

    void close_mode() override { placement_.close(); }

    bool wait_for_key() override {
        while (key_queue.count == 0) wait_event(KEY_WAIT_TIMEOUT_MS);
        return true;
    }

    int read_console_line(char* buffer, int capacity) override {
        line_editor_begin(buffer, capacity);
        reading_line_ = true;
        restart_blink();
        while (!line_editor_done()) wait_event(KEY_WAIT_TIMEOUT_MS);
        reading_line_ = false;
        surface_.show_cursor(placement_.window(), false, cursor_row_, cursor_column_);
        return line_editor_length();
    }

    void sleep_until(Clock::time_point when) override {
        drawn_ = true;  // the pace and the pause sleep right after drawing
        // Asleep for a frame or more (the colour-cycling pause, a slow pace):
        // what was drawn is what the user sees all that while, so it is shown
        // now, not when the next frame falls due (one present more a sleep).
        const auto start = Clock::now();
        if (when - start >= placement_.frame() && placement_.window() != nullptr && !x11_window_gone()) present(start);
        for (;;) {
            const auto now = Clock::now();
            if (now >= when) break;
            auto wake = when;
            if (changed()) wake = std::min(wake, last_present_ + placement_.frame());
            // Rounded up, so that a fraction of a millisecond left is slept, not spun.
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
            wait_event(static_cast<int>(std::max<long long>(ms, 0)));
        }
        last_events_ = Clock::now();
    }

private:
    void service() {
        drawn_ = true;  // between two looks the program may have drawn anything
        look_gate_ask(client_, look_count + LOOKS_PER_CLOCK_READ);
        const auto now = Clock::now();
        if (now - last_events_ >= EVENT_INTERVAL) {
            last_events_ = now;
            take_events();
        }
        present_if_due(now);
    }

    // Every event that waits; while a console line is read, only up to the
    // one that hands it over: what was typed after it belongs to what comes next.
    void take_events() {
        SDL_Event event;
        while (!(reading_line_ && line_editor_done()) && SDL_PollEvent(&event) != 0) handle(event);
        if (x11_window_gone()) end_run_abruptly(0);  // destroyed from outside: as closed
        end_run_if_stop_signal();
    }

    bool start_sdl() {
        if (sdl_started_) return true;
        if (sdl_failed_) return false;  // said once; the second mode tried fails the same way
        sdl_failed_ = true;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: one cell stays one sharp block
        // Presenting is paced by our own clock; a blocking vsync would stall an unpaced sweep.
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the program's own catch them all alike
        x11_install_handlers(end_program_display_lost);
        const char* x_display = SDL_getenv("DISPLAY");
        const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
        const bool driver_asked = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
        const std::string tried = x_display != nullptr && *x_display != '\0' ? std::string("X display ") + x_display
                                  : wayland != nullptr && *wayland != '\0' ? std::string("Wayland display ") + wayland
                                                                           : std::string();
        if (tried.empty() && !driver_asked) {
            std::fprintf(stderr, "vorlix: no window: no display server (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                                 "--video=headless runs without one\n");
            return false;
        }
        // Only the display named: a Wayland library probed for nothing prints lines of its own.
        if (!driver_asked && (wayland == nullptr || *wayland == '\0')) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "vorlix: no window: cannot open the %s (%s); --video=headless runs without one\n",
                         tried.empty() ? "display" : tried.c_str(), SDL_GetError());
            return false;
        }
        // Without a display server SDL falls back to its offscreen driver: a
        // window nobody sees, and a run waiting for keys nobody can press.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver != nullptr && std::strcmp(driver, "offscreen") == 0 && !driver_asked) {
            std::fprintf(stderr, "vorlix: no window: cannot open the %s; --video=headless runs without one\n",
                         tried.empty() ? "display" : tried.c_str());
            SDL_Quit();
            return false;
        }
        // On X11, the window's own surface in shared memory, not one kept in a GPU
        // texture that is redrawn whole for every changed rectangle. Other systems
        // (Wayland, say) have no such surface and keep SDL's choice.
        if (driver != nullptr && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // SDL tells nothing of a window destroyed from outside; the X event behind its system event does.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        sdl_failed_ = false;
        sdl_started_ = true;
        return true;
    }

    void set_fullscreen(bool on) {
        if (placement_.set_fullscreen(on)) force_present_ = true;
    }

    bool changed() const { return screen.dirty || drawn_; }

    void present_if_due(Clock::time_point now) {
        if (placement_.window() == nullptr || x11_window_gone()) return;
        if (force_present_ || (changed() && now - last_present_ >= placement_.frame())) present(now);
        if (reading_line_) blink(now);
    }

    void present(Clock::time_point now) {
        show_outcome();
        screen.dirty = false;
        drawn_ = false;
        last_present_ = now;
        const auto presented = surface_.present(placement_.window(), force_present_);
        if (presented == WindowSurface::Presented::no_surface) return;
        force_present_ = false;
        // The next frame is due a refresh after this one was handed over: the
        // first, whole one takes a good part of a refresh.
        if (presented == WindowSurface::Presented::handed_over) last_present_ = Clock::now();
    }

    // The run's parameters and its outcome, once known, in the title beside
    // the program's name: "Vorlix: 16 states, 600 cycles, size 200; settled
    // at cycle 889, period 16".
    void show_outcome() {
        const std::uint32_t changes = run_outcome_changes();
        if (changes == outcome_changes_) return;
        outcome_changes_ = changes;
        const char* parameters = run_parameters();
        const char* outcome = run_outcome();
        std::string title = "Vorlix";
        if (parameters[0] != '\0') title += std::string(": ") + parameters;
        if (outcome[0] != '\0') title += std::string(parameters[0] != '\0' ? "; " : ": ") + outcome;
        SDL_SetWindowTitle(placement_.window(), title.c_str());
    }

    // The blinking underscore at the text cursor while a console line is read.
    void restart_blink() {
        blink_start_ = Clock::now();
        surface_.forget_cursor();
    }

    Clock::time_point next_blink(Clock::time_point now) const {
        const auto phases = (now - blink_start_) / CURSOR_BLINK + 1;
        return blink_start_ + phases * CURSOR_BLINK;
    }

    void blink(Clock::time_point now) {
        const TextCell at = screen_cursor_cell();
        if (at.row != cursor_row_ || at.column != cursor_column_) {
            surface_.show_cursor(placement_.window(), false, cursor_row_, cursor_column_);  // at the old place
            cursor_row_ = at.row;
            cursor_column_ = at.column;
            restart_blink();  // an echo: it shows at once at the new place
        }
        surface_.show_cursor(placement_.window(), ((now - blink_start_) / CURSOR_BLINK) % 2 == 0, cursor_row_, cursor_column_);
    }


    // Waits up to timeout_ms for one event (presenting first if due), then
    // takes every event that is there.
    void wait_event(int timeout_ms) {
        auto now = Clock::now();
        present_if_due(now);
        if (changed() && placement_.window() != nullptr) {
            const auto until_frame = std::chrono::duration_cast<std::chrono::milliseconds>(last_present_ + placement_.frame() - now).count() + 1;
            timeout_ms = static_cast<int>(std::clamp<long long>(until_frame, 0, timeout_ms));
        }
        if (reading_line_) {
            const auto until_blink = std::chrono::ceil<std::chrono::milliseconds>(next_blink(now) - now).count();
            timeout_ms = static_cast<int>(std::clamp<long long>(until_blink, 0, timeout_ms));
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) handle(event);
        take_events();
        present_if_due(Clock::now());
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                end_run_abruptly(0);
            case SDL_WINDOWEVENT:
                window_event(event.window);
                break;
            case SDL_SYSWMEVENT:
                x11_note_event(event);
                break;
            case SDL_KEYDOWN:
                key_down(event.key.keysym);
                break;
            case SDL_TEXTINPUT:
                text_alone(event.text.text);
                break;
            default:
                break;
        }
    }

    void window_event(const SDL_WindowEvent& event) {
        switch (event.event) {
            case SDL_WINDOWEVENT_EXPOSED:
                force_present_ = true;
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                force_present_ = true;
                placement_.size_changed(event.data1, event.data2);
                // A window that started full screen before its frame was
                // known learns it here, on its first way back to a window.
                placement_.shown(config_.scale);
                break;
            case SDL_WINDOWEVENT_SHOWN:
                placement_.shown(config_.scale);
                break;
            default:
                break;
        }
    }

    void key_down(const SDL_Keysym& key) {
        char text[SDL_TEXTINPUTEVENT_TEXT_SIZE];
        const KeyPress press = press_of_key_event(key, text);
        if (ends_program(press)) end_run_abruptly(0);
        // On the PC the BIOS served PrtSc: it never reached the program's keys.
        if (key.scancode == SDL_SCANCODE_PRINTSCREEN) {
            save_screen();
            return;
        }
        if (toggles_fullscreen(press)) {
            set_fullscreen(!placement_.fullscreen());
            return;
        }
        type(key_word_of(press));
    }

    // PrtSc: the screen as --screenshot writes it, into a new file in the
    // current folder, named by the run's parameters and the first number free.
    void save_screen() {
        if (!screen.graphics) return;
        if (config_.write_png == nullptr) {
            std::fprintf(stderr, "vorlix: PrtSc: this program writes no files\n");
            return;
        }
        int states = 0, cycles = 0, size = 0;
        const bool known = run_parameter_values(states, cycles, size);
        std::string name;
        for (int n = 1; n < 100000; ++n) {
            name = known ? "vorlix-" + std::to_string(states) + "-" + std::to_string(cycles) + "-" + std::to_string(size) +
                               "-" + std::to_string(n) + ".png"
                         : "vorlix-" + std::to_string(n) + ".png";
            struct stat st {};
            if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) break;  // a link that leads nowhere counts as taken
            name.clear();
        }
        if (name.empty()) {
            std::fprintf(stderr, "vorlix: PrtSc: no free file name in this folder\n");
            return;
        }
        if (const int reason = config_.write_png(name.c_str(), screen_image()); reason != 0)
            std::fprintf(stderr, "vorlix: PrtSc: cannot write %s: %s\n", name.c_str(), std::strerror(reason));
        else
            std::fprintf(stderr, "vorlix: PrtSc: the screen is in %s\n", name.c_str());
    }

    // Text with no key (an input method, a tool that types what the layout lacks).
    void text_alone(const char* text) {
        KeyCode words[sizeof(SDL_TextInputEvent::text)];
        const std::size_t n = key_words_of_text(text, words, std::size(words));
        for (std::size_t i = 0; i < n; ++i) type(words[i]);
    }

    void type(KeyCode code) {
        if (code == 0 || config_.replaying) return;  // no press; a replay plays the session's keys, the viewer's do nothing
        key_pressed(code);
    }

    ViewSettings config_;
    bool sdl_started_ = false;
    bool sdl_failed_ = false;
    WindowPlacement placement_;
    WindowSurface surface_;
    Clock::time_point last_present_{};
    Clock::time_point last_events_{};
    bool force_present_ = false;
    // Pixels carry no change mark (set_pixel is the sweep's hot path): after a
    // look or before a sleep the picture may have changed, and present() then
    // compares it with the frame shown last.
    bool drawn_ = false;
    std::uint32_t outcome_changes_ = 0;
    int client_ = -1;  // in the look gate
    bool reading_line_ = false;
    // The underscore: where it is, its phase.
    int cursor_row_ = 0;
    int cursor_column_ = 0;
    Clock::time_point blink_start_{};
};

}  // namespace

std::unique_ptr<Display> make_window_display(const ViewSettings& settings) {
    return std::make_unique<WindowDisplay>(settings);
}
