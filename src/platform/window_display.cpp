// The window: shows the screen scaled and letterboxed at 4:3, turns key
// presses into PC key words, edits console lines, and keeps itself alive in
// every wait. Closing it (or SIGINT/SIGTERM, which SDL turns into a quit
// event) ends the program at once.
#include "platform/window_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/palette.h"
#include "platform/screen.h"
#include "platform/window_geometry.h"
#include "platform/window_keys.h"

namespace {

using namespace std::chrono_literals;

// The per-cell poll reads the clock only every so many looks, and gathers
// events only every so often: the sweep's hot path stays a compare.
constexpr std::uint64_t LOOKS_PER_CLOCK_READ = 64;
constexpr auto EVENT_INTERVAL = 2ms;
constexpr auto KEY_WAIT_TIMEOUT_MS = 50;

class WindowDisplay final : public Display {
public:
    explicit WindowDisplay(const PlatformConfig& config) : config_(config) {
        for (int i = 0; i < 16; ++i)
            argb_[i] = 0xFF000000u | (static_cast<std::uint32_t>(PALETTE[i].r) << 16) |
                       (static_cast<std::uint32_t>(PALETTE[i].g) << 8) | PALETTE[i].b;
    }

    ~WindowDisplay() override {
        close_mode();
        if (sdl_started_) SDL_Quit();
    }

    bool open_mode(int height) override {
        if (!start_sdl()) return false;
        if (window_ == nullptr && !create_window()) return false;
        if (texture_ == nullptr || texture_height_ != height) {
            if (texture_ != nullptr) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH, height);
            if (texture_ == nullptr) {
                std::fprintf(stderr, "vorlix: %s\n", SDL_GetError());
                close_mode();
                return false;
            }
            texture_height_ = height;
        }
        force_present_ = true;
        return true;
    }

    void close_mode() override {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        texture_height_ = 0;
    }

    void service() override {
        next_look_ = look_count + LOOKS_PER_CLOCK_READ;
        const auto now = Clock::now();
        if (now - last_events_ >= EVENT_INTERVAL) {
            last_events_ = now;
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) handle(event);
        }
        present_if_due(now);
    }

    std::uint64_t next_service_look() const override { return next_look_; }

    // key_waiting looks once per colour-cycling pass, too rarely for the look
    // gate: gather events now, so that a key or a closed window takes effect
    // after this pass, not dozens of passes later.
    bool key_waiting_on_empty_queue() override {
        service();
        return key_queue.count > 0;
    }

    void wait_for_key(bool /*taking_code*/) override {
        while (key_queue.count == 0) wait_event(KEY_WAIT_TIMEOUT_MS);
    }

    int read_console_line(char* buffer, int capacity) override {
        line_ = buffer;
        line_capacity_ = capacity;
        line_length_ = 0;
        line_done_ = false;
        line_ended_ = false;
        while (!line_done_) wait_event(KEY_WAIT_TIMEOUT_MS);
        line_ = nullptr;
        return line_ended_ ? 0 : line_length_;
    }

    void sleep_until(Clock::time_point when) override {
        for (;;) {
            const auto now = Clock::now();
            if (now >= when) break;
            auto wake = when;
            if (screen.dirty) wake = std::min(wake, last_present_ + frame_);
            // Rounded up, so that a fraction of a millisecond left is slept, not spun.
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
            wait_event(static_cast<int>(std::max<long long>(ms, 0)));
        }
        last_events_ = Clock::now();
    }

private:
    bool start_sdl() {
        if (sdl_started_) return true;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: one cell stays one sharp block
        // Presenting is paced by our own clock; a blocking vsync would stall an unpaced sweep.
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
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
        if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (window_ == nullptr || renderer_ == nullptr) {
            std::fprintf(stderr, "vorlix: no window: %s\n", SDL_GetError());
            close_mode();
            return false;
        }
        SDL_ShowCursor(SDL_DISABLE);
        return true;
    }

    void present_if_due(Clock::time_point now) {
        if (renderer_ == nullptr || texture_ == nullptr) return;
        if (!force_present_ && (!screen.dirty || now - last_present_ < frame_)) return;
        present(now);
    }

    void present(Clock::time_point now) {
        void* pixels = nullptr;
        int pitch = 0;
        if (screen.graphics && SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
            const int rows = std::min(texture_height_, screen.height);
            for (int y = 0; y < rows; ++y) {
                auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
                const std::uint8_t* in = screen.pixels[y];
                for (int x = 0; x < SCREEN_WIDTH; ++x) out[x] = argb_[in[x] & 15];
            }
            SDL_UnlockTexture(texture_);
        }
        screen.dirty = false;
        force_present_ = false;
        last_present_ = now;
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const Rect r = letterbox(w, h);
        const SDL_Rect dest{r.x, r.y, r.w, r.h};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
        SDL_RenderPresent(renderer_);
    }

    // Waits up to timeout_ms for one event (presenting first if due), then
    // takes every event that is there.
    void wait_event(int timeout_ms) {
        auto now = Clock::now();
        present_if_due(now);
        if (screen.dirty && renderer_ != nullptr) {
            const auto until_frame = std::chrono::duration_cast<std::chrono::milliseconds>(last_present_ + frame_ - now).count() + 1;
            timeout_ms = static_cast<int>(std::clamp<long long>(until_frame, 0, timeout_ms));
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) {
            handle(event);
            while (SDL_PollEvent(&event) != 0) handle(event);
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
        const KeyCode code = key_word_of(key);
        if (line_ != nullptr) {
            edit_line(code);
            return;
        }
        key_queue_push(code);  // dropped when the queue is full or the key unknown
    }

    void toggle_fullscreen() {
        if (window_ == nullptr) return;
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        force_present_ = true;
    }

    // Console line editing: echo, Backspace, Enter; Ctrl+D or Ctrl+Z on an
    // empty line ends the input. Keys typed here never reach the key queue.
    void edit_line(KeyCode code) {
        const int c = code & 0xFF;
        if (c == 0x04 || c == 0x1A) {
            if (line_length_ == 0) {
                line_ended_ = true;
                line_done_ = true;
            }
            return;
        }
        if (c == '\r') {
            line_[line_length_++] = '\n';
            console_put_char('\n');
            line_done_ = true;
            return;
        }
        if (c == '\b') {
            if (line_length_ == 0) return;
            --line_length_;
            int row = screen.cursor_row;
            int column = screen.cursor_column - 1;
            if (column < 1 && row > 1) {
                --row;
                column = TEXT_COLUMNS;
            }
            screen_paint_char(row, column, ' ');
            screen.cursor_row = row;
            screen.cursor_column = column;
            return;
        }
        if (c < 0x20 || c > 0x7E) return;
        if (line_length_ >= line_capacity_ - 1) return;  // keep room for the line break
        line_[line_length_++] = static_cast<char>(c);
        console_put_char(static_cast<char>(c));
    }

    PlatformConfig config_;
    std::uint32_t argb_[16]{};
    bool sdl_started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_height_ = 0;
    Clock::duration frame_ = std::chrono::duration_cast<Clock::duration>(1s) / 60;
    Clock::time_point last_present_{};
    Clock::time_point last_events_{};
    bool force_present_ = false;
    std::uint64_t next_look_ = 0;

    char* line_ = nullptr;
    int line_capacity_ = 0;
    int line_length_ = 0;
    bool line_done_ = false;
    bool line_ended_ = false;
};

}  // namespace

std::unique_ptr<Display> make_window_display(const PlatformConfig& config) {
    return std::make_unique<WindowDisplay>(config);
}
