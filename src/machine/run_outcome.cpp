/*
 * Keeps two short lines and three numbers in static storage, with one counter that rises only when
 * a line's text changes. The pointers handed out refer to the buffers themselves, so a later set
 * shows through them.
 */
#include "machine/run_outcome.h"

#include <cstdio>
#include <cstring>

namespace {

char line[128] = "";
char parameters[64] = "";
bool known = false;
int values[3] = {};
std::uint32_t changes = 0;

}  // namespace

void set_run_outcome(const char* text) {
    // Stops at 127 bytes to leave room for the terminator; a longer text is compared in its cut
    // form, so setting it again counts no change.
    const std::size_t length = strnlen(text, sizeof line - 1);
    if (std::strlen(line) == length && std::memcmp(line, text, length) == 0) return;
    std::memcpy(line, text, length);
    line[length] = '\0';
    ++changes;
}

const char* run_outcome() { return line; }

std::uint32_t run_outcome_changes() { return changes; }

void set_run_parameters(int states, int cycles, int size) {
    char text[sizeof parameters];
    std::snprintf(text, sizeof text, "%d state%s, %d cycle%s, size %d", states, states == 1 ? "" : "s", cycles,
                  cycles == 1 ? "" : "s", size);
    known = true;
    values[0] = states;
    values[1] = cycles;
    values[2] = size;
    if (std::strcmp(text, parameters) == 0) return;
    std::memcpy(parameters, text, sizeof parameters);
    ++changes;
}

const char* run_parameters() { return parameters; }

bool run_parameter_values(int& states, int& cycles, int& size) {
    if (!known) return false;
    states = values[0];
    cycles = values[1];
    size = values[2];
    return true;
}
