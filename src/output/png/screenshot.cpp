/*
 * Holds the path and a once-only flag in file-scope state: screenshot_writer sets both before it
 * subscribes, and on_capture acts on the two closing moments alone.
 */
#include "output/png/screenshot.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "machine/capture.h"
#include "output/png/png_file.h"
#include "machine/program_exit.h"
#include "machine/screen.h"
#include "machine/message_text.h"

namespace {

std::string path;
bool taken = false;

void on_capture(const Capture& capture, void* /*context*/) {
    if (capture.moment != CaptureMoment::before_final_clear && capture.moment != CaptureMoment::abrupt_end) return;
    if (taken || !screen.graphics) return;
    // Set before the write, so a failure is reported once and not tried again if the other closing
    // moment follows.
    taken = true;
    if (const int reason = write_indexed_png(path.c_str(), screen_image()); reason != 0) {
        std::fprintf(stderr, "vorlix: cannot write screenshot %s: %s\n", message_safe(path).c_str(), std::strerror(reason));
        note_output_failure();
    }
}

}  // namespace

void screenshot_writer(const OutputSettings& settings) {
    if (settings.screenshot.empty()) return;
    path = settings.screenshot;
    taken = false;
    capture_subscribe(on_capture, nullptr);
}
