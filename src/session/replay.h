// --replay: a recorded session (session_file.h) played again over any
// display. Its presses enter the key queue at their looks through the key
// script, its console lines are typed into the line editor, and where the
// session ended early the run ends the same way. The viewer's own keys do
// nothing (the window leaves them out); closing the window still ends it.
#pragma once

#include <memory>

#include "display/display.h"
#include "session/session_file.h"

// The display shown, playing the session; the session must outlive the run.
std::unique_ptr<Display> make_replay_display(std::unique_ptr<Display> shown, const Session& session);
