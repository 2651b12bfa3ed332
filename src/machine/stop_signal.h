// Ctrl+C (SIGINT) or SIGTERM for a headless run: it ends as a closed window
// ends a window's run, at once, with status 0 and every output written. (The
// window gets both from its own library, as a quit event.)
#pragma once

// Catches both signals for this run, unless the program was started to ignore
// them (a background job), and looks for one every few thousand looks. Call
// after start_run; stop_signals_release gives the old handlers back.
void stop_signals_catch();
void stop_signals_release();

// Where the run waits (a sleep, a read of its input): ends the run if a
// signal came. Does nothing when the signals were not caught.
void end_run_if_stop_signal();
