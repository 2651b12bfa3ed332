// Explore mode in a window: the board fills the view at one pixel a cell
// (zoom and pan on top), one frame a display refresh. The Explorer holds
// the controls; this file only turns SDL's events into its commands and
// paints what it renders. Closing the window, Esc, Ctrl+C or a stop signal
// end the run; --screenshot then writes the board alone, --gif ends.
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <atomic>
#include <mutex>
#include <thread>

#include "display/window/window_keys.h"
#include "display/window/window_x11.h"
#include "explore_mode/explore_start.h"
#include "explore_mode/explorer.h"
#include "explore_mode/overlay.h"
#include "machine/palette.h"
#include "machine/program_exit.h"
#include "machine/stop_signal.h"
#include "machine/message_text.h"

namespace {

using Clock = std::chrono::steady_clock;

// Upper bound on polling for the window manager's frame sizes. When it runs out, open goes on with
// the sizes last read, zeros if none came.
constexpr Uint32 FRAME_EXTENTS_WAIT_MS = 500;
// A paused board with nothing to do: how long a wait for an event may last.
constexpr int IDLE_WAIT_MS = 250;

// Taken from the steady clock, so a change of the system time can't make the Explorer's time run
// backwards.
std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Packs a palette entry as an opaque pixel in the texture's ARGB8888 layout: red 255, green 128,
// blue 0 gives 0xFFFF8000.
Uint32 argb(Rgb c) { return 0xFF000000u | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b; }

// Runs explore mode from opening the window to the exit status. Each turn of the loop in run takes
// events, advances the Explorer, paints a frame if there is something to show, and waits out the
// rest of the frame. Events reach the Explorer as key words or pointer moves, and the action it
// returns for a key goes through act. SDL, the Explorer and the GIF are used on the calling thread
// alone; the search thread shares only search_stop_, outcome_ (under its lock) and outcome_new_
// with it.
class ExploreWindow {
public:
    explicit ExploreWindow(const ExploreStart& start) : start_(start) {}

    // The search thread uses this object, and destroying a std::thread that is still joinable ends
    // the process, so it is joined first. SDL's objects then go in reverse order of creation. Once
    // X11 reports the window gone, neither it nor SDL itself is shut down here.
    ~ExploreWindow() {
        stop_search();
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr && !x11_window_gone()) SDL_DestroyWindow(window_);
        if (sdl_started_ && !x11_window_gone()) SDL_Quit();
    }

    // Returns 1 when the window or board could not be set up, otherwise the status from finish.
    int run() {
        if (!open()) return 1;
        // Worked out once for all 256 values a state byte can hold, so render can look up finished
        // pixels.
        for (int s = 0; s < 256; ++s) colours_[s] = argb(PALETTE[state_colour(s)]);
        if (!start_.gif.empty()) start_gif(start_.gif);
        auto last_frame = Clock::now();
        while (!quit_) {
            take_events();
            if (quit_) break;
            const std::int64_t now = now_ns();
            explorer_->advance(now);
            // The exchange reads and clears the search thread's flag in one step, so a result
            // found while the board is paused still causes a redraw, and causes it once.
            if (outcome_new_.exchange(false)) redraw_ = true;
            const bool busy = !explorer_->paused() || redraw_ || gif_ != nullptr || note_shown_;
            if (busy) present(now);
            // A vsync'd present has waited for the refresh; one that has not
            // (no vsync here) waits the rest of the frame, taking events meanwhile.
            const auto next = last_frame + frame_;
            auto t = Clock::now();
            if (!busy) {
                // Any event ends this wait early. The limit is there for what arrives without an
                // SDL event, such as a stop signal or a finished search.
                wait_event(IDLE_WAIT_MS);
            } else if (t < next) {
                // Rounded up, because a remainder under a millisecond would become a wait of 0 and
                // spin the loop: 10.2 ms left waits 11 ms.
                wait_event(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next - t).count()));
            }
            t = Clock::now();
            // The schedule normally moves on by exactly one frame, so small delays don't add up.
            // After a stall of more than two frames it restarts from now instead of rushing to
            // catch up. At 60 Hz (16.7 ms a frame), waking 20 ms after last_frame keeps the
            // schedule, waking 50 ms after it resets it.
            last_frame = t - last_frame > 2 * frame_ ? t : std::max(next, last_frame);
        }
        return finish();
    }

private:
    bool open() {
        // Hints are set before the calls that read them: the signal hint before SDL_Init, the
        // vsync hint before the renderer, the scale quality before the texture. Quality "0" is
        // nearest-pixel sampling, which keeps cell edges sharp.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the program's own catch them all alike
        x11_install_handlers(end_program_display_lost);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "vorlix: no window: %s\n", SDL_GetError());
            return false;
        }
        sdl_started_ = true;
        const char* driver = SDL_GetCurrentVideoDriver();
        // SDL may settle for its offscreen driver when there is no display, and the program would
        // then run unseen. That driver is accepted only if SDL_VIDEODRIVER is set in the
        // environment.
        if (driver != nullptr && std::strcmp(driver, "offscreen") == 0 && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
            std::fprintf(stderr, "vorlix: no window: no display server\n");
            return false;
        }
        // SDL leaves these events off by default; handle passes them to x11_note_event.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        SDL_DisplayMode desktop{};
        int refresh = 60;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.refresh_rate > 0) refresh = desktop.refresh_rate;
        // A refresh rate of 144 gives a frame of about 6.94 ms; 60 stands in when the display
        // reports none.
        frame_ = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / refresh;
        SDL_Rect usable{};
        // The second call is made only if the first failed. If both fail, the desktop mode's size
        // is used, or 1280x1024 where that is unknown too.
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0)
            usable = SDL_Rect{0, 0, desktop.w > 0 ? desktop.w : 1280, desktop.h > 0 ? desktop.h : 1024};
        // Created hidden, because its final size and place are known only after the frame and the
        // board's zoom have been worked out.
        window_ = SDL_CreateWindow("Vorlix explore", usable.x, usable.y, usable.w, usable.h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
        if (window_ == nullptr) return no_window();
        // Before the window is watched: a renderer may make the window anew for itself.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        // The second try takes whatever renderer SDL can offer, with or without vsync; the loop in
        // run paces itself in either case.
        if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ == nullptr) return no_window();
        x11_watch_window(window_);
        const WindowManagerInfo manager = x11_window_manager(window_);
        // The inside of the window that fits the usable area with its frame.
        int top = 0, left = 0, bottom = 0, right = 0;
        if (manager.present && x11_request_frame_extents(window_)) {
            const Uint32 begun = SDL_GetTicks();
            while (SDL_GetTicks() - begun < FRAME_EXTENTS_WAIT_MS) {
                SDL_PumpEvents();
                // All four sizes at zero is read as "not known yet", so the polling goes on until
                // one of them is set or the time is up.
                if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 && (top | left | bottom | right) != 0)
                    break;
                SDL_Delay(2);
            }
        }
        // A usable area of 1920x1040 with a frame of 30 at the top and 5 on each other side leaves
        // 1910x1005 inside.
        const int inside_w = std::max(1, usable.w - left - right);
        const int inside_h = std::max(1, usable.h - top - bottom);

        explore::BoardParams params;
        // A width or height of 0 or less in the settings means the board fills the inside of the
        // window that way.
        params.width = start_.settings.width > 0 ? start_.settings.width : inside_w;
        params.height = start_.settings.height > 0 ? start_.settings.height : inside_h;
        params.states = start_.settings.states;
        params.seed = start_.settings.seed;
        // Checked before the Explorer is built from these values; a refusal makes run return 1.
        if (const std::string why = explore::check_params(params); !why.empty()) {
            std::fprintf(stderr, "vorlix: a board of %dx%d: %s\n", params.width, params.height, why.c_str());
            return false;
        }
        explorer_ = std::make_unique<Explorer>(params, start_.settings.threads, inside_w, inside_h, refresh);
        if (start_.speed > 0) explorer_->set_pace_near(start_.speed);
        // EXPLORE_SPEED_MAX is turned into the largest int, and as the later call this one decides
        // the pace.
        if (start_.speed == EXPLORE_SPEED_MAX) explorer_->set_pace_near(std::numeric_limits<int>::max());
        // A board smaller than the view shows at the largest whole factor that fits, the window no larger.
        const Zoom zoom = explorer_->view().zoom();
        // A 320x200 board in an inside of 1910x1005 at a zoom of 5 gives a 1600x1000 window. The
        // product is taken as long long so that it can't overflow before it is capped at the
        // inside size.
        const int w = std::min<long long>(inside_w, static_cast<long long>(params.width) * zoom.in);
        const int h = std::min<long long>(inside_h, static_cast<long long>(params.height) * zoom.in);
        SDL_SetWindowSize(window_, w, h);
        SDL_SetWindowPosition(window_, usable.x + left + (inside_w - w) / 2, usable.y + top + (inside_h - h) / 2);
        // The Explorer was built for the whole inside, so it has to be told the size the window
        // really got.
        explorer_->resize(w, h);
        set_title();
        // Fullscreen comes after the windowed size and place are set, so that leaving it has them
        // to go back to.
        fullscreen_ = start_.fullscreen;
        if (fullscreen_) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowWindow(window_);
        SDL_StartTextInput();
        return true;
    }

    // Must be called right after the SDL call that failed, while SDL_GetError still holds its
    // reason. Returns false so that open can return it directly.
    bool no_window() {
        std::fprintf(stderr, "vorlix: no window: %s\n", SDL_GetError());
        return false;
    }

    // Also the place where a search starts: a seed other than the last one searched stops the old
    // search and begins a new one. It therefore has to run after anything that may change the
    // board.
    void set_title() {
        const explore::BoardParams& s = explorer_->board().params();
        if (!searched_ || s.seed != searched_seed_) search_settling();
        std::string title = "Vorlix explore: " + std::to_string(s.width) + "x" + std::to_string(s.height) + ", " +
                            std::to_string(s.states) + " states, seed " + std::to_string(s.seed);
        const std::string outcome = settle_outcome();
        if (!outcome.empty()) title += ", " + outcome;
        if (title != title_) SDL_SetWindowTitle(window_, title.c_str());
        title_ = title;
    }

    // The settle outcome of this board's course, worked out on a thread and a
    // board of its own (one core), so that the run keeps its pace.
    void search_settling() {
        // The old thread must be joined before search_ is assigned again, since assigning over a
        // running thread ends the process. Only after the join may search_stop_ be set back to
        // false, or the old search could miss its order to stop.
        stop_search();
        searched_seed_ = explorer_->board().params().seed;
        searched_ = true;
        // searched_ is already set here, so a program without a settle search doesn't come back
        // for the same seed at every title change.
        if (start_.writers == nullptr || start_.writers->settle_search == nullptr) return;
        const explore::BoardParams params = explorer_->board().params();
        const ExploreSettleSearch search = start_.writers->settle_search;
        search_stop_ = false;
        // The parameters and the function are copied into the thread, so it never reads the
        // Explorer, which the main thread goes on changing.
        search_ = std::thread([this, params, search] {
            std::string words;
            // Only a search that returns true publishes anything. The words are stored before the
            // flag is raised, so whoever sees the flag finds them in place.
            if (search(params.width, params.height, params.states, params.seed, search_stop_, words)) {
                const std::lock_guard<std::mutex> hold(outcome_lock_);
                outcome_ = words;
                outcome_new_ = true;
            }
        });
    }

    // Blocks until the search function returns. The outcome is cleared after the join, so a late
    // result of the old course can't stay behind as the new one's. Does no harm when no search was
    // started.
    void stop_search() {
        search_stop_ = true;
        if (search_.joinable()) search_.join();
        const std::lock_guard<std::mutex> hold(outcome_lock_);
        outcome_.clear();
    }

    // Hands out a copy, so the lock is not held while the caller draws or builds a title.
    std::string settle_outcome() {
        const std::lock_guard<std::mutex> hold(outcome_lock_);
        return outcome_;
    }

    void take_events() {
        SDL_Event event;
        while (!quit_ && SDL_PollEvent(&event) != 0) handle(event);
        if (x11_window_gone()) quit_ = true;  // destroyed from outside: as closed
        if (stop_signal_noted()) quit_ = true;  // as closed: the outputs are written
    }

    // Handles the event that ended the wait, then takes the rest of the queue, so one wake-up
    // deals with a whole burst. The clamp matters because SDL takes a timeout of -1 as "wait for
    // ever".
    void wait_event(int timeout_ms) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, std::max(timeout_ms, 0)) != 0) handle(event);
        take_events();
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_SYSWMEVENT:
                x11_note_event(event);
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // Kept at 1 or more, since the view's size is also the size of the texture.
                    explorer_->resize(std::max(1, event.window.data1), std::max(1, event.window.data2));
                    // A recording is opened with the view's size at that moment and keeps it, so
                    // it ends when the size changes.
                    if (gif_ != nullptr) stop_gif("the window changed size");
                }
                redraw_ = true;
                break;
            case SDL_KEYDOWN:
                key_down(event.key.keysym);
                redraw_ = true;
                break;
            case SDL_TEXTINPUT: {
                // A UTF-8 character takes at least one byte, so a word for each byte leaves room
                // for a word for each character.
                KeyCode words[sizeof(SDL_TextInputEvent::text)];
                const std::size_t n = key_words_of_text(event.text.text, words, std::size(words));
                for (std::size_t i = 0; i < n; ++i) act(explorer_->key(words[i], pointer_x_, pointer_y_));
                redraw_ = true;
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) dragging_ = true;
                pointer(event.button.x, event.button.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT) dragging_ = false;
                break;
            case SDL_MOUSEMOTION:
                // Both tests are needed: dragging_ says the press began in this window, and the
                // motion's own button state ends the drag if the release was never seen.
                if (dragging_ && (event.motion.state & SDL_BUTTON_LMASK) != 0) {
                    explorer_->drag(event.motion.xrel, event.motion.yrel);
                    redraw_ = true;
                }
                pointer(event.motion.x, event.motion.y);
                break;
            case SDL_MOUSEWHEEL: {
                int clicks = event.wheel.y;
                // With a flipped wheel SDL reports the opposite sign; turning it back keeps one
                // zoom direction on every setup.
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) clicks = -clicks;
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                explorer_->wheel(x, y, clicks);
                pointer(x, y);
                redraw_ = true;
                break;
            }
            default:
                break;
        }
    }

    void pointer(int x, int y) {
        pointer_x_ = x;
        pointer_y_ = y;
    }

    // Handles the window's own keys first (picture, end, fullscreen); what is left goes to the
    // Explorer as a key word, with the pointer's last place.
    void key_down(const SDL_Keysym& key) {
        if (key.scancode == SDL_SCANCODE_PRINTSCREEN) {
            save_picture();
            return;
        }
        char text[SDL_TEXTINPUTEVENT_TEXT_SIZE];
        const KeyPress press = press_of_key_event(key, text);
        if (ends_program(press)) {
            quit_ = true;
            return;
        }
        if (toggles_fullscreen(press)) {
            fullscreen_ = !fullscreen_;
            SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            return;
        }
        act(explorer_->key(key_word_of(press), pointer_x_, pointer_y_));
    }

    void act(ExploreAction action) {
        switch (action) {
            case ExploreAction::none:
                break;
            case ExploreAction::quit:
                quit_ = true;
                break;
            case ExploreAction::save_picture:
                save_picture();
                break;
            case ExploreAction::toggle_gif:
                if (gif_ != nullptr) stop_gif("");
                else start_gif(explore_file_name(explorer_->board().params(), explorer_->generation(), "gif"));
                break;
        }
        // A key may have given the board a new seed, so the title is rebuilt after every action,
        // and the search restarted with it if need be.
        set_title();
    }

    void say(const std::string& text) {
        std::fprintf(stderr, "vorlix: %s\n", text.c_str());
        explorer_->note(text);
    }

    void save_picture() {
        const std::string name = explore_file_name(explorer_->board().params(), explorer_->generation(), "png");
        // The writer returns 0 or an errno value; a program without one counts as ENOSYS, so
        // strerror words both cases.
        const int reason = start_.writers != nullptr && start_.writers->write_png != nullptr
                               ? start_.writers->write_png(name.c_str(), explorer_->picture())
                               : ENOSYS;
        if (reason != 0) say("cannot write " + name + ": " + std::strerror(reason));
        else say("saved " + name);
        redraw_ = true;
    }

    // On failure gif_ stays null, so the next toggle tries again. Only the file named at the start
    // turns a failure into a failing exit status; one begun with a key just shows the message.
    void start_gif(const std::string& name) {
        std::string error = "this program writes no GIF";
        if (start_.writers != nullptr && start_.writers->open_gif != nullptr)
            gif_ = start_.writers->open_gif(name.c_str(), explorer_->view().width(), explorer_->view().height(), error);
        if (gif_ == nullptr) {
            say("cannot write " + name + ": " + error);
            if (name == start_.gif) failed_ = true;
            return;
        }
        gif_name_ = name;
        gif_start_ = Clock::now();
        say("recording " + name + " (g stops)");
    }

    void stop_gif(const std::string& why) {
        if (gif_ == nullptr) return;
        std::string error;
        // finish gets the end time as well, since the last picture has no later one to mark how
        // long it stayed. The recorder is dropped whether or not this succeeds.
        const bool ok = gif_->finish(gif_cs(), error);
        gif_.reset();
        if (!ok) {
            say("cannot write " + gif_name_ + ": " + error);
            if (gif_name_ == start_.gif) failed_ = true;
        } else {
            say("saved " + gif_name_ + (why.empty() ? "" : " (" + why + ")"));
        }
    }

    // Time since the recording began, in hundredths of a second, the unit of GIF delays: 1234 ms
    // gives 123. Counting from the start each time keeps the rounding from adding up.
    std::uint64_t gif_cs() const {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - gif_start_).count() / 10);
    }

    // Paints one frame: the board into the texture, the status line and help box over it, then the
    // texture to the window. A texture that can't be made or locked skips the frame without ending
    // the run.
    void present(std::int64_t now) {
        redraw_ = false;
        const int w = explorer_->view().width();
        const int h = explorer_->view().height();
        // The texture has one pixel for each pixel of the view, so it is made anew when the view's
        // size changes.
        if (texture_ == nullptr || texture_w_ != w || texture_h_ != h) {
            if (texture_ != nullptr) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
            texture_w_ = w;
            texture_h_ = h;
            if (texture_ == nullptr) return;
        }
        if (gif_ != nullptr) {
            // The recording takes the Explorer's picture, not the texture, so the status line and
            // help box drawn further down are not in it.
            const IndexedImage frame = explorer_->picture();
            gif_->picture(frame.pixels.data(), frame.width, gif_cs());
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
        auto* out = static_cast<Uint32*>(pixels);
        // The pitch is in bytes and may include padding, so rows are stepped by it and not by the
        // width: a pitch of 3328 is 832 pixels, even for a view 800 wide.
        const std::ptrdiff_t stride = pitch / 4;
        // A locked texture's memory is for writing only and need not hold the last frame, so the
        // whole view is rendered each time.
        explorer_->render(colours_, out, stride);
        const Uint32 ink = argb(PALETTE[15]);
        const Uint32 paper = argb(PALETTE[0]);
        const std::string outcome = settle_outcome();
        // The search thread only leaves its words; they are passed to the Explorer and the title
        // here, on the thread that owns both. A cleared outcome passes through the same way.
        if (outcome != explorer_->outcome()) {
            explorer_->set_outcome(outcome);
            set_title();
        }
        const std::string line = explorer_->status_line(now) + (gif_ != nullptr ? "  GIF" : "");
        // True when the line differs from the last frame's, which keeps a paused board painting
        // for at least one more frame.
        note_shown_ = line != last_line_;
        last_line_ = line;
        draw_status_line(out, stride, w, h, line, ink, paper);
        if (explorer_->help_shown())
            draw_overlay_box(out, stride, w, h, EXPLORE_KEY_HELP, EXPLORE_KEY_HELP_LINES, ink, paper);
        SDL_UnlockTexture(texture_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    // Writes what is still owed once the loop has ended. Returns 4 if an output asked for at the
    // start failed, else 0; a failed GIF doesn't keep the screenshot from being tried.
    int finish() {
        stop_search();
        stop_gif("");
        if (!start_.screenshot.empty()) {
            const int reason = start_.writers != nullptr && start_.writers->write_png != nullptr
                                   ? start_.writers->write_png(start_.screenshot.c_str(), explorer_->board_picture())
                                   : ENOSYS;
            if (reason != 0) {
                std::fprintf(stderr, "vorlix: cannot write screenshot %s: %s\n", message_safe(start_.screenshot).c_str(), std::strerror(reason));
                failed_ = true;
            }
        }
        return failed_ ? 4 : 0;
    }

    ExploreStart start_;
    bool sdl_started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_w_ = 0, texture_h_ = 0;
    std::unique_ptr<Explorer> explorer_;
    Uint32 colours_[256]{};
    Clock::duration frame_ = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / 60;
    bool quit_ = false;
    bool redraw_ = true;
    bool note_shown_ = false;
    std::string last_line_;
    bool fullscreen_ = false;
    bool dragging_ = false;
    // -1 until the first mouse event, so keys pressed before it carry a place outside the view.
    int pointer_x_ = -1, pointer_y_ = -1;
    std::unique_ptr<ExploreGif> gif_;
    std::string gif_name_;
    Clock::time_point gif_start_{};
    bool failed_ = false;
    std::string title_;
    std::thread search_;
    std::atomic<bool> search_stop_{false};
    // Guards outcome_, which the search thread writes and the main thread reads and clears.
    std::mutex outcome_lock_;
    std::string outcome_;
    std::uint32_t searched_seed_ = 0;
    // Kept apart from searched_seed_ because 0 may be a real seed, and its first search would
    // otherwise be skipped.
    bool searched_ = false;
    std::atomic<bool> outcome_new_{false};
};

}  // namespace

// C linkage and default visibility keep the name unmangled and exported, so it can be looked up by
// name in a shared library. The status is 0, 1 for a failed start or 4 for a failed output.
extern "C" __attribute__((visibility("default"))) int vorlix_run_explore_window(const ExploreStart& start) {
    ExploreWindow window(start);
    return window.run();
}
