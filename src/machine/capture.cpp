#include "machine/capture.h"

RunStand run_stand;

namespace {

struct Subscriber {
    CaptureHandler handler;
    void* context;
};

// A screenshot, a GIF and a session file at most, with room to spare; fixed,
// so that firing never allocates.
constexpr int MAX_SUBSCRIBERS = 8;
Subscriber subscribers[MAX_SUBSCRIBERS];
int subscriber_count = 0;

}  // namespace

bool capture_subscribe(CaptureHandler handler, void* context) {
    if (subscriber_count == MAX_SUBSCRIBERS) return false;
    subscribers[subscriber_count++] = {handler, context};
    return true;
}

void capture_fire(const Capture& fired) {
    Capture capture = fired;
    capture.stand = run_stand;
    for (int i = 0; i < subscriber_count; ++i) subscribers[i].handler(capture, subscribers[i].context);
}

void capture_reset() {
    subscriber_count = 0;
    run_stand = RunStand{};
}
