// The signals that end a process by default and that a program may catch
// (SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGPIPE, SIGXFSZ, SIGALRM, SIGUSR1,
// SIGUSR2): each ends the run as a closed window ends a window's run, at once,
// with status 0 and every output written. A closed terminal, a full pipe's
// reader gone or a file-size limit then costs no output; a write that fails
// because of one says so as any failed write does.
#pragma once

// Catches them, from the start of the program to the last byte it writes,
// unless the program was started to ignore one (a background job, nohup).
// A signal only leaves a note until the run looks for it. False when they
// were caught already (the process's own start catches them for its whole
// life, so that one coming while it exits leaves only a note too).
bool stop_signals_catch();
// From the run's start (after start_run): the run looks for the note at its
// first look, every few thousand looks and in every wait.
void stop_signals_watch();
// The run is over and the outputs are written: a signal still only leaves a
// note, and no write is cut short by one.
void stop_signals_hold();
// The old handlers back.
void stop_signals_release();

// A stop signal has come since the catch: for a loop of its own that ends
// itself (explore mode's), outside the run and its looks.
bool stop_signal_noted();

// Where the run waits (a sleep, a read of its input): ends the run if a
// signal came. Does nothing when the signals were not caught.
void end_run_if_stop_signal();

// Whether a caught signal ended (or is ending) this run.
bool stop_signal_came();
