// The --record writer: keeps what the run takes from outside (the mode, the
// parameter words or console lines, every press that enters the key queue
// with its look) and writes the session file (session_file.h) when the
// program ends, however it ends. A leaf: the logic never calls it.
#pragma once

#include <string>

#include "output/output_settings.h"

// An output writer of the program: subscribes for this run when --record names a file.
void session_recorder(const OutputSettings& settings);

// Where a program without files (the web page) has the session's text go
// when the program ends, instead of a file.
using SessionSink = void (*)(const std::string& text);

// Records every run of the program, whatever --record says, into the sink.
void session_recorder_into(const OutputSettings& settings, SessionSink sink);

// The session recorded so far, as its file would read if the run ended now
// (the web page's link to a run in progress).
std::string session_recorder_text();
