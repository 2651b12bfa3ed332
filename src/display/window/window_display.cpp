// The window: shows the screen scaled and letterboxed at 4:3, turns key
// presses into PC key words (into the key queue, or into the line editor
// while a console line is read), and keeps itself alive in every wait.
// Closing it, destroying it from outside, Ctrl+C or Ctrl+Break in it (or
// SIGINT/SIGTERM, which SDL turns into a quit event) ends the program at once.
//
// It paints the window's own surface and hands over only the area that
// changed since the last shown frame: without a GPU (a remote or virtual X
// server) a renderer would scale and send the whole window at every frame,
// which costs more than the run itself.
#include "display/window/window_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/window/app_icon.h"
#include "machine/changed_area.h"
#include "machine/key_queue.h"
#include "platform/line_editor.h"
#include "machine/look_gate.h"
#include "machine/palette.h"
#include "machine/program_exit.h"
#include "display/scaling.h"
#include "machine/screen.h"
#include "display/window/window_keys.h"
#include "display/window/window_x11.h"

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
// How long a window manager may take to tell the frame it will give the window
// (a few milliseconds as a rule; much longer on a loaded machine).
constexpr Uint32 FRAME_EXTENTS_WAIT_MS = 500;

class WindowDisplay final : public Display {
public:
    explicit WindowDisplay(const ViewSettings& settings) : config_(settings) {}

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
        if (window_ == nullptr && !create_window(height)) return false;
        if (height != lines_) {
            lines_ = height;
            SDL_SetWindowMinimumSize(window_, picture_width(lines_), lines_);
        }
        force_present_ = true;
        return true;
    }

    void close_mode() override {
        if (window_ != nullptr && !x11_window_gone()) SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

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
        show_cursor(false);
        return line_editor_length();
    }

    void sleep_until(Clock::time_point when) override {
        drawn_ = true;  // the pace and the pause sleep right after drawing
        // Asleep for a frame or more (the colour-cycling pause, a slow pace):
        // what was drawn is what the user sees all that while, so it is shown
        // now, not when the next frame falls due (one present more a sleep).
        const auto start = Clock::now();
        if (when - start >= frame_ && window_ != nullptr && !x11_window_gone()) present(start);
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
        if (x11_window_gone()) end_run_abruptly(0);  // destroyed from outside: as closed
    }

    bool start_sdl() {
        if (sdl_started_) return true;
        if (sdl_failed_) return false;  // said once; the second mode tried fails the same way
        sdl_failed_ = true;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: one cell stays one sharp block
        // Presenting is paced by our own clock; a blocking vsync would stall an unpaced sweep.
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        x11_install_handlers(end_program_display_lost);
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
        // SDL tells nothing of a window destroyed from outside; the X event behind its system event does.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        sdl_failed_ = false;
        sdl_started_ = true;
        return true;
    }

    // Opens hidden, learns the frame the window manager will add, then shows
    // the largest whole scale whose window and frame fit the desktop's usable
    // area, centred in it with the title bar on the screen.
    bool create_window(int height) {
        lines_ = height;
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.refresh_rate > 0)
            frame_ = std::chrono::duration_cast<Clock::duration>(1s) / desktop.refresh_rate;
        window_ = SDL_CreateWindow("Vorlix", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, picture_width(lines_),
                                   lines_, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ == nullptr) return no_window();
        // Before the window is placed: SDL moves the window again as it sets
        // the minimum, and the manager would then take the place for the inside's.
        SDL_SetWindowMinimumSize(window_, picture_width(lines_), lines_);
        x11_watch_window(window_);
        manager_ = x11_window_manager(window_);
        const FrameExtents frame = frame_extents();
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0)
            usable = SDL_Rect{0, 0, desktop.w, desktop.h};
        usable_ = Rect{usable.x, usable.y, usable.w, usable.h};
        const int scale = window_scale(lines_, usable.w, usable.h, frame, config_.scale);
        if (config_.scale > scale)
            std::fprintf(stderr, "vorlix: note: --scale=%d does not fit the desktop; using %d\n", config_.scale, scale);
        const int h = lines_ * scale;
        const int w = picture_width(h);
        SDL_SetWindowSize(window_, w, h);
        place(frame, w, h);
        set_icon();
        if (config_.fullscreen) set_fullscreen(true);
        SDL_ShowWindow(window_);
        if (SDL_GetWindowSurface(window_) == nullptr) return no_window();
        SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
        SDL_StartTextInput();
        return true;
    }

    bool no_window() {
        std::fprintf(stderr, "vorlix: no window: %s\n", SDL_GetError());
        close_mode();
        return false;
    }

    // The frame a window manager will give the window, asked before it is
    // mapped (so that it can be placed with its frame on the screen); none
    // without a manager, which would never answer.
    FrameExtents frame_extents() {
        FrameExtents frame{0, 0, 0, 0};
        frames_known_ = true;
        if (!manager_.present || !x11_request_frame_extents(window_)) return frame;
        const Uint32 start = SDL_GetTicks();
        while (SDL_GetTicks() - start < FRAME_EXTENTS_WAIT_MS) {
            SDL_PumpEvents();
            if (borders(frame)) return frame;
            SDL_Delay(2);
        }
        frames_known_ = false;  // placed once more when the frame shows
        return frame;
    }

    bool borders(FrameExtents& frame) const {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 || (top | left | bottom | right) == 0)
            return false;
        frame = FrameExtents{top, left, bottom, right};
        return true;
    }

    void place(FrameExtents frame, int w, int h) {
        const Point at = window_position(usable_, frame, w, h);
        SDL_SetWindowPosition(window_, at.x, at.y);
    }

    void set_icon() {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(APP_ICON_RGBA), APP_ICON_SIZE,
                                                               APP_ICON_SIZE, 32, APP_ICON_SIZE * 4,
                                                               SDL_PIXELFORMAT_RGBA32);
        if (icon == nullptr) return;
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }

    // SDL's full screen only asks the window manager for it; with none (or one
    // that does not do it) the window is made borderless and placed over the
    // whole screen by hand, or SDL would draw for a size the window never got.
    void set_fullscreen(bool on) {
        if (window_ == nullptr || on == fullscreen_) return;
        if (manager_.does_fullscreen) {
            SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        } else if (on) {
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
            SDL_Rect bounds{0, 0, windowed_.w, windowed_.h};
            SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds);
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowMinimumSize(window_, 1, 1);  // a screen may be smaller than the picture
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
            SDL_RaiseWindow(window_);
        } else {
            SDL_SetWindowBordered(window_, SDL_TRUE);
            SDL_SetWindowMinimumSize(window_, picture_width(lines_), lines_);
            SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        }
        fullscreen_ = on;
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
        force_present_ = true;
    }

    bool changed() const { return screen.dirty || drawn_; }

    void present_if_due(Clock::time_point now) {
        if (window_ == nullptr || x11_window_gone()) return;
        if (force_present_ || (changed() && now - last_present_ >= frame_)) present(now);
        if (reading_line_) blink(now);
    }

    void present(Clock::time_point now) {
        screen.dirty = false;
        drawn_ = false;
        last_present_ = now;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
        if (surface == nullptr) return;
        const int rows = screen.graphics ? screen.height : 0;
        const bool whole = force_present_ || surface != shown_surface_ || surface->w != shown_w_ ||
                           surface->h != shown_h_ || rows != shown_rows_;
        force_present_ = false;
        // The rectangle of screen pixels that differ from the frame shown last.
        PixelArea changed{0, 0, SCREEN_WIDTH, rows};
        if (!whole) {
            changed = changed_area(&screen.pixels[0][0], &shown_[0][0], SCREEN_WIDTH, rows, SCREEN_WIDTH);
            if (changed.empty()) return;  // written again, but nothing looks different
            // A change that reaches into the underscore paints all of it over,
            // or what it leaves would stay on the window.
            if (cursor_drawn_ && touches(changed, cursor_cell_))
                changed = PixelArea{std::min(changed.x0, cursor_cell_.x0), std::min(changed.y0, cursor_cell_.y0),
                                    std::max(changed.x1, cursor_cell_.x1), std::max(changed.y1, cursor_cell_.y1)};
        }
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_Rect area{0, 0, surface->w, surface->h};
        if (rows > 0) {
            const SDL_Rect painted = paint(surface, rows, changed);
            for (int y = changed.y0; y < changed.y1; ++y) std::memcpy(shown_[y], screen.pixels[y], SCREEN_WIDTH);
            if (!whole) area = painted;
            // The underscore is painted over: it shows again when due.
            if (whole || touches(changed, cursor_cell_)) cursor_drawn_ = false;
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        shown_surface_ = surface;
        shown_w_ = surface->w;
        shown_h_ = surface->h;
        shown_rows_ = rows;
        SDL_UpdateWindowSurfaceRects(window_, &area, 1);
        // The next frame is due a refresh after this one was handed over: the
        // first, whole one takes a good part of a refresh.
        last_present_ = Clock::now();
    }

    // Paints the screen pixels of an area onto the surface (locked), scaled;
    // the window rectangle they cover.
    SDL_Rect paint(SDL_Surface* surface, int rows, PixelArea pixels) {
        const int x0 = pixels.x0, x1 = pixels.x1, y0 = pixels.y0, y1 = pixels.y1;
        const Rect r = picture_area(surface->w, surface->h, rows, config_.scaling);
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
        return SDL_Rect{left, top, right - left, bottom - top};
    }

    static bool touches(const PixelArea& a, const PixelArea& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    }

    // The blinking underscore at the text cursor while a console line is
    // read: drawn on the window's surface only, and taken off by painting the
    // screen's own pixels back, so the screen (and every screenshot) never holds it.
    void restart_blink() {
        blink_start_ = Clock::now();
        cursor_drawn_ = false;
    }

    Clock::time_point next_blink(Clock::time_point now) const {
        const auto phases = (now - blink_start_) / CURSOR_BLINK + 1;
        return blink_start_ + phases * CURSOR_BLINK;
    }

    void blink(Clock::time_point now) {
        const int row = screen.cursor_row;
        const int column = std::clamp(screen.cursor_column, 1, TEXT_COLUMNS);
        if (row != cursor_row_ || column != cursor_column_) {
            show_cursor(false);  // at the old place
            cursor_row_ = row;
            cursor_column_ = column;
            restart_blink();  // an echo: it shows at once at the new place
        }
        show_cursor(((now - blink_start_) / CURSOR_BLINK) % 2 == 0);
    }

    void show_cursor(bool on) {
        if (on == cursor_drawn_ || window_ == nullptr || !screen.graphics || x11_window_gone()) return;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface == nullptr || (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)) return;
        const int rows = screen.height;
        const int h = screen.cell_height;
        // The two bottom lines of the cursor's cell.
        const PixelArea cell{(cursor_column_ - 1) * CELL_WIDTH, cursor_row_ * h - 2, cursor_column_ * CELL_WIDTH,
                             std::min(cursor_row_ * h, rows)};
        if (cursor_row_ < 1 || cell.y0 >= rows) return unlock(surface);
        SDL_Rect area = paint(surface, rows, cell);
        const Rgb ink = PALETTE[screen.text_color & 15];
        if (on) SDL_FillRect(surface, &area, SDL_MapRGB(surface->format, ink.r, ink.g, ink.b));
        unlock(surface);
        cursor_cell_ = cell;
        cursor_drawn_ = on;
        SDL_UpdateWindowSurfaceRects(window_, &area, 1);
    }

    static void unlock(SDL_Surface* surface) {
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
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
                // Nothing holds a window to its minimum size without a manager.
                if (!fullscreen_ && !manager_.present && (event.data1 < picture_width(lines_) || event.data2 < lines_))
                    SDL_SetWindowSize(window_, std::max(event.data1, picture_width(lines_)), std::max(event.data2, lines_));
                break;
            case SDL_WINDOWEVENT_SHOWN:
                // A manager that told its frame only once the window showed (a
                // slow or busy one): the scale was picked without the frame, so
                // fitted and placed once more.
                if (!frames_known_ && !fullscreen_) {
                    FrameExtents frame{};
                    if (borders(frame)) {
                        frames_known_ = true;
                        int w = 0, h = 0;
                        SDL_GetWindowSize(window_, &w, &h);
                        const int fitted = lines_ * window_scale(lines_, usable_.w, usable_.h, frame, config_.scale);
                        if (fitted < h) {
                            h = fitted;
                            w = picture_width(h);
                            SDL_SetWindowSize(window_, w, h);
                        }
                        place(frame, w, h);
                    }
                }
                break;
            default:
                break;
        }
    }

    // SDL queues the text a key typed right behind its key event: the two
    // make one press.
    void key_down(const SDL_Keysym& key) {
        KeyPress press{key.scancode, key.sym, key.mod, nullptr};
        SDL_Event next;
        char text[sizeof next.text.text];
        if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT &&
            SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1) {
            std::memcpy(text, next.text.text, sizeof text);
            text[sizeof text - 1] = '\0';
            press.text = text;
        }
        if (ends_program(press)) end_run_abruptly(0);
        if (toggles_fullscreen(press)) {
            set_fullscreen(!fullscreen_);
            return;
        }
        type(key_word_of(press));
    }

    // Text with no key (an input method, a tool that types what the layout lacks).
    void text_alone(const char* text) {
        KeyCode words[sizeof(SDL_TextInputEvent::text)];
        const std::size_t n = key_words_of_text(text, words, std::size(words));
        for (std::size_t i = 0; i < n; ++i) type(words[i]);
    }

    void type(KeyCode code) {
        if (code == 0 || config_.replaying) return;  // no press; a replay plays the session's keys, the viewer's do nothing
        // Keys typed for the console never reach the key queue.
        if (reading_line_) line_editor_key(code);
        else key_queue_push(code);  // dropped when the queue is full
    }

    ViewSettings config_;
    bool sdl_started_ = false;
    bool sdl_failed_ = false;
    SDL_Window* window_ = nullptr;
    int lines_ = 480;  // the screen's lines in the window's mode
    WindowManagerInfo manager_{false, false};
    bool frames_known_ = true;
    Rect usable_{0, 0, 0, 0};
    bool fullscreen_ = false;
    SDL_Rect windowed_{0, 0, 0, 0};  // the window before a full screen made by hand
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
    // The underscore: where it is, whether it is on the surface, its phase.
    int cursor_row_ = 0;
    int cursor_column_ = 0;
    bool cursor_drawn_ = false;
    PixelArea cursor_cell_{0, 0, 0, 0};  // the screen pixels it covers
    Clock::time_point blink_start_{};
};

}  // namespace

std::unique_ptr<Display> make_window_display(const ViewSettings& settings) {
    return std::make_unique<WindowDisplay>(settings);
}
