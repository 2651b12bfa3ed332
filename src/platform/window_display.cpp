// The window: shows the screen scaled and letterboxed at 4:3, turns key
// presses into PC key words (into the key queue, or into the line editor
// while a console line is read), and keeps itself alive in every wait.
// Closing it (or SIGINT/SIGTERM, which SDL turns into a quit event) ends the
// program at once.
//
// It paints the window's own surface and hands over only the area that
// changed since the last shown frame: without a GPU (a remote or virtual X
// server) a renderer would scale and send the whole window at every frame,
// which costs more than the run itself.
#include "platform/window_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/changed_area.h"
#include "platform/key_queue.h"
#include "platform/line_editor.h"
#include "platform/look_gate.h"
#include "platform/palette.h"
#include "platform/program_exit.h"
#include "platform/scaling.h"
#include "platform/screen.h"
#include "platform/window_keys.h"
#include "platform/window_x11.h"

namespace {

using namespace std::chrono_literals;

// The per-cell poll reads the clock only every so many looks, and gathers
// events only every so often: the sweep's hot path stays a compare.
constexpr std::uint64_t LOOKS_PER_CLOCK_READ = 64;
constexpr auto EVENT_INTERVAL = 2ms;
constexpr auto KEY_WAIT_TIMEOUT_MS = 50;

class WindowDisplay final : public Display {
public:
    explicit WindowDisplay(const PlatformConfig& config) : config_(config) {}

    ~WindowDisplay() override {
        close_mode();
        if (sdl_started_) SDL_Quit();
    }

    // Serviced at the first look, then every LOOKS_PER_CLOCK_READ looks and at
    // every key_waiting.
    void start_run() override {
        client_ = look_gate_join([](void* self) { static_cast<WindowDisplay*>(self)->service(); }, this, true);
        look_gate_ask(client_, look_count + 1);
    }

    bool open_mode(int /*height*/) override {
        if (!start_sdl()) return false;
        if (window_ == nullptr && !create_window()) return false;
        force_present_ = true;
        return true;
    }

    void close_mode() override {
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

    void wait_for_key(bool /*taking_code*/) override {
        while (key_queue.count == 0) wait_event(KEY_WAIT_TIMEOUT_MS);
    }

    int read_console_line(char* buffer, int capacity) override {
        line_editor_begin(buffer, capacity);
        reading_line_ = true;
        while (!line_editor_done()) wait_event(KEY_WAIT_TIMEOUT_MS);
        reading_line_ = false;
        return line_editor_length();
    }

    void sleep_until(Clock::time_point when) override {
        drawn_ = true;  // the pace and the pause sleep right after drawing
        for (;;) {
            const auto now = Clock::now();
            if (now >= when) break;
            auto wake = when;
            if (changed()) wake = std::min(wake, last_present_ + frame_);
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
    }

    bool start_sdl() {
        if (sdl_started_) return true;
        if (sdl_failed_) return false;  // said once; the second mode tried fails the same way
        sdl_failed_ = true;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: one cell stays one sharp block
        // Presenting is paced by our own clock; a blocking vsync would stall an unpaced sweep.
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        tolerate_late_x11_wakeups();
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "vorlix: no window: %s\n", SDL_GetError());
            return false;
        }
        // Without a display server SDL falls back to its offscreen driver: a
        // window nobody sees, and a run waiting for keys nobody can press.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver != nullptr && std::strcmp(driver, "offscreen") == 0 && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
            std::fprintf(stderr, "vorlix: no window: no display server\n");
            SDL_Quit();
            return false;
        }
        // On X11, the window's own surface in shared memory, not one kept in a GPU
        // texture that is redrawn whole for every changed rectangle. Other systems
        // (Wayland, say) have no such surface and keep SDL's choice.
        if (driver != nullptr && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdl_failed_ = false;
        sdl_started_ = true;
        return true;
    }

    bool create_window() {
        int scale = config_.scale;
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            if (scale == 0) scale = pick_window_scale(desktop.w, desktop.h);
            if (desktop.refresh_rate > 0) frame_ = std::chrono::duration_cast<Clock::duration>(1s) / desktop.refresh_rate;
        }
        if (scale == 0) scale = 1;
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (config_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow("Vorlix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WINDOW_BASE_WIDTH * scale,
                                   WINDOW_BASE_HEIGHT * scale, flags);
        if (window_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
            std::fprintf(stderr, "vorlix: no window: %s\n", SDL_GetError());
            close_mode();
            return false;
        }
        SDL_ShowCursor(SDL_DISABLE);
        return true;
    }

    bool changed() const { return screen.dirty || drawn_; }

    void present_if_due(Clock::time_point now) {
        if (window_ == nullptr) return;
        if (!force_present_ && (!changed() || now - last_present_ < frame_)) return;
        present(now);
    }

    void present(Clock::time_point now) {
        screen.dirty = false;
        drawn_ = false;
        last_present_ = now;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
        if (surface == nullptr) return;
        const int rows = screen.graphics ? screen.height : 0;
        bool whole = force_present_ || surface != shown_surface_ || surface->w != shown_w_ || surface->h != shown_h_ ||
                     rows != shown_rows_;
        force_present_ = false;
        // The rectangle of screen pixels that differ from the frame shown last.
        PixelArea changed{0, 0, SCREEN_WIDTH, rows};
        if (!whole) {
            changed = changed_area(&screen.pixels[0][0], &shown_[0][0], SCREEN_WIDTH, rows, SCREEN_WIDTH);
            if (changed.empty()) return;  // written again, but nothing looks different
        }
        const int x0 = changed.x0, x1 = changed.x1, y0 = changed.y0, y1 = changed.y1;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        const Rect r = letterbox(surface->w, surface->h);
        SDL_Rect area{0, 0, surface->w, surface->h};
        if (rows > 0) {
            Uint32 colour[16];
            for (int i = 0; i < 16; ++i) colour[i] = SDL_MapRGB(surface->format, PALETTE[i].r, PALETTE[i].g, PALETTE[i].b);
            // Nearest neighbour: window pixel (r.x + u, r.y + v) shows screen pixel
            // (u * 640 / r.w, v * rows / r.h).
            // The window columns of each screen column, worked out once per frame.
            for (int x = x0; x <= x1; ++x) column_edge_[x] = r.x + scaled_edge(x, SCREEN_WIDTH, r.w);
            const int left = column_edge_[x0];
            const int right = column_edge_[x1];
            const int top = r.y + scaled_edge(y0, rows, r.h);
            const int bottom = r.y + scaled_edge(y1, rows, r.h);
            for (int y = y0; y < y1; ++y) {
                const Span rows_of = scaled_span(y, rows, r.h);
                const int v0 = r.y + rows_of.first;
                const int v1 = r.y + rows_of.end;
                if (v0 >= v1) continue;
                auto* line = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(v0) * surface->pitch;
                for (int x = x0; x < x1; ++x) {
                    const int u0 = column_edge_[x];
                    const int u1 = column_edge_[x + 1];
                    const Uint32 c = colour[screen.pixels[y][x] & 15];
                    if (surface->format->BytesPerPixel == 4) {
                        for (int u = u0; u < u1; ++u) reinterpret_cast<Uint32*>(line)[u] = c;
                    } else {
                        SDL_Rect block{u0, v0, u1 - u0, 1};
                        SDL_FillRect(surface, &block, c);
                    }
                }
                const auto bytes = static_cast<std::size_t>(right - left) * surface->format->BytesPerPixel;
                const auto offset = static_cast<std::ptrdiff_t>(left) * surface->format->BytesPerPixel;
                for (int v = v0 + 1; v < v1; ++v)
                    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(v) * surface->pitch + offset,
                                line + offset, bytes);
            }
            for (int y = y0; y < y1; ++y) std::memcpy(shown_[y], screen.pixels[y], SCREEN_WIDTH);
            if (!whole) area = SDL_Rect{left, top, right - left, bottom - top};
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        shown_surface_ = surface;
        shown_w_ = surface->w;
        shown_h_ = surface->h;
        shown_rows_ = rows;
        SDL_UpdateWindowSurfaceRects(window_, &area, 1);
    }

    // Waits up to timeout_ms for one event (presenting first if due), then
    // takes every event that is there.
    void wait_event(int timeout_ms) {
        auto now = Clock::now();
        present_if_due(now);
        if (changed() && window_ != nullptr) {
            const auto until_frame = std::chrono::duration_cast<std::chrono::milliseconds>(last_present_ + frame_ - now).count() + 1;
            timeout_ms = static_cast<int>(std::clamp<long long>(until_frame, 0, timeout_ms));
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) {
            handle(event);
            take_events();
        }
        present_if_due(Clock::now());
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                end_run_abruptly(0);
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    force_present_ = true;
                break;
            case SDL_KEYDOWN:
                key_down(event.key.keysym);
                break;
            default:
                break;
        }
    }

    void key_down(const SDL_Keysym& key) {
        if ((key.mod & KMOD_ALT) && (key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER)) {
            toggle_fullscreen();
            return;
        }
        if (config_.replaying) return;  // a replay plays the session's keys; the viewer's do nothing
        const KeyCode code = key_word_of(key);
        // Keys typed for the console never reach the key queue.
        if (reading_line_) line_editor_key(code);
        else key_queue_push(code);  // dropped when the queue is full or the key unknown
    }

    void toggle_fullscreen() {
        if (window_ == nullptr) return;
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        force_present_ = true;
    }

    PlatformConfig config_;
    bool sdl_started_ = false;
    bool sdl_failed_ = false;
    SDL_Window* window_ = nullptr;
    // What the window shows now, to find what changed.
    std::uint8_t shown_[SCREEN_MAX_HEIGHT][SCREEN_WIDTH]{};
    int column_edge_[SCREEN_WIDTH + 1]{};
    const SDL_Surface* shown_surface_ = nullptr;
    int shown_w_ = 0;
    int shown_h_ = 0;
    int shown_rows_ = -1;
    Clock::duration frame_ = std::chrono::duration_cast<Clock::duration>(1s) / 60;
    Clock::time_point last_present_{};
    Clock::time_point last_events_{};
    bool force_present_ = false;
    // Pixels carry no change mark (set_pixel is the sweep's hot path): after a
    // look or before a sleep the picture may have changed, and present() then
    // compares it with the frame shown last.
    bool drawn_ = false;
    int client_ = -1;  // in the look gate
    bool reading_line_ = false;
};

}  // namespace

std::unique_ptr<Display> make_window_display(const PlatformConfig& config) {
    return std::make_unique<WindowDisplay>(config);
}
