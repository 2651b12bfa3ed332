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
// The moments being handed out, outermost first: a subscriber may end the
// run from inside one (a replay does), and the end is a moment of its own.
constexpr int MAX_DEPTH = 4;
CaptureMoment firing[MAX_DEPTH];
int depth = 0;

}  // namespace

bool capture_subscribe(CaptureHandler handler, void* context) {
    if (subscriber_count == MAX_SUBSCRIBERS) return false;
    subscribers[subscriber_count++] = {handler, context};
    return true;
}

void capture_fire(const Capture& fired) {
    Capture capture = fired;
    capture.stand = run_stand;
    if (depth < MAX_DEPTH) firing[depth] = capture.moment;
    ++depth;
    for (int i = 0; i < subscriber_count; ++i) subscribers[i].handler(capture, subscribers[i].context);
    --depth;
}

bool capture_firing(CaptureMoment moment) {
    for (int i = 0; i < depth && i < MAX_DEPTH; ++i)
        if (firing[i] == moment) return true;
    return false;
}

void capture_reset() {
    subscriber_count = 0;
    run_stand = RunStand{};
    depth = 0;  // a moment whose subscriber ended the run never came back
}
