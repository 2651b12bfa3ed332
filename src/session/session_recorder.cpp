#include "session/session_recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "machine/capture.h"
#include "machine/program_exit.h"
#include "machine/run_settings.h"
#include "machine/screen.h"
#include "output/output_files.h"
#include "session/session_file.h"
#include "machine/message_text.h"

namespace {

std::string path;
SessionSink sink = nullptr;  // instead of the file at path
Session session;
bool mode_seen = false;
bool done = false;
int sweeps_begun = 0;

void note_mode() {
    if (mode_seen || !screen.graphics) return;
    mode_seen = true;
    session.mode = video_mode_of_height(screen.height);
}

// The look a press gets: the current one when it came while the program
// looked at the keyboard (before the look read the queue), else the next.
std::uint64_t look_of(const Capture& capture) { return capture.in_look ? capture.look : capture.look + 1; }

std::string text_of(Session s) {
    if (s.mode == 0) {  // no mode: the program read nothing
        s.words.clear();
        s.lines.clear();
        s.input_ended = false;
        s.presses.clear();
        s.cut_short = false;
    }
    return session_text(s);
}

// Into the file, or the sink.
void write_session() {
    const std::string text = text_of(session);
    if (sink != nullptr) {
        sink(text);
        return;
    }
    OutputFile file;
    int reason = file.open(path);
    if (reason == 0) {
        errno = 0;
        if (std::fwrite(text.data(), 1, text.size(), file.file()) != text.size()) reason = errno != 0 ? errno : EIO;
        if (reason == 0) reason = file.commit();
    }
    if (reason != 0) {
        std::fprintf(stderr, "vorlix: cannot write session %s: %s\n", message_safe(path).c_str(), std::strerror(reason));
        note_output_failure();
    }
}

void on_capture(const Capture& capture, void* /*context*/) {
    if (done) return;
    note_mode();
    switch (capture.moment) {
        case CaptureMoment::key_entered:
            session.presses.push_back({look_of(capture), capture.key});
            break;
        case CaptureMoment::console_read:
            if (capture.length > 0) session.lines.emplace_back(capture.text, static_cast<std::size_t>(capture.length));
            else session.input_ended = true;
            break;
        case CaptureMoment::cycle_begins:
            ++sweeps_begun;
            break;
        case CaptureMoment::abrupt_end: {
            session.cut_short = true;
            session.end_status = capture.status;
            // Before a sweep (in the wait for its time) the next look comes
            // only after that sweep's status lines: the replay must end before
            // them. (A replay ends such a session from inside the moment the sweep begins.)
            if (capture.stand.before_sweep) session.end_before_sweep = sweeps_begun + 1;
            session.end_look = look_of(capture);
            // A line typed but not handed over: the replay echoes it, then ends.
            if (capture.stand.typed_length > 0)
                session.lines.emplace_back(capture.stand.typed, static_cast<std::size_t>(capture.stand.typed_length));
            break;
        }
        case CaptureMoment::run_over:
            done = true;
            write_session();
            break;
        default:
            break;
    }
}

void start_recording(const OutputSettings& settings) {
    session = Session{};
    session.speed = run_clock_speed();
    if (settings.words.size() >= 3) session.words.assign(settings.words.begin(), settings.words.begin() + 3);
    mode_seen = false;
    done = false;
    sweeps_begun = 0;
    session.presses.reserve(256);
    capture_subscribe(on_capture, nullptr);
}

}  // namespace

void session_recorder(const OutputSettings& settings) {
    if (settings.record.empty()) return;
    path = settings.record;
    sink = nullptr;
    start_recording(settings);
}

void session_recorder_into(const OutputSettings& settings, SessionSink to) {
    path.clear();
    sink = to;
    start_recording(settings);
}

std::string session_recorder_text() {
    note_mode();
    return text_of(session);
}
