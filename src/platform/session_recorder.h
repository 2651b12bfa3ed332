// The --record writer: keeps what the run takes from outside (the mode, the
// parameter words or console lines, every press that enters the key queue
// with its look) and writes the session file (session_file.h) when the
// program ends, however it ends. A leaf: the logic never calls it.
#pragma once

#include "platform/display.h"

// An output writer of the program: subscribes for this run when --record names a file.
void session_recorder(const PlatformConfig& config);
