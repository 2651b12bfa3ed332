#include "platform/display.h"

#include <algorithm>

#include "platform/key_queue.h"
#include "platform/pace.h"
#include "platform/png_image.h"
#include "platform/screen.h"

Display* display = nullptr;
PlatformConfig platform_config;
std::uint64_t look_count = 0;
std::uint64_t service_look = 1;

namespace {
bool screenshot_taken = false;
}

void look_service() {
    pace_on_look(look_count);
    display->service();
    service_look = std::min(display->next_service_look(), pace_next_look());
}

void platform_start(const PlatformConfig& config, Display* d) {
    platform_config = config;
    display = d;
    screen = Screen{};
    key_queue_clear();
    look_count = 0;
    service_look = 1;
    screenshot_taken = false;
    pace_start(config.speed);
}

void platform_stop() {
    display = nullptr;
}

void save_final_screen() {
    if (screenshot_taken || platform_config.screenshot.empty() || !screen.graphics) return;
    screenshot_taken = true;
    if (!write_screen_png(platform_config.screenshot.c_str()))
        std::fprintf(stderr, "vorlix: cannot write screenshot %s\n", platform_config.screenshot.c_str());
}

void end_run_abruptly(int status) {
    save_final_screen();
    throw ProgramExit{status};
}
