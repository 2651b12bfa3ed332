#include "machine/run_outcome.h"

#include <cstring>

namespace {

char line[128] = "";
std::uint32_t changes = 0;

}  // namespace

void set_run_outcome(const char* text) {
    const std::size_t length = strnlen(text, sizeof line - 1);
    if (std::strlen(line) == length && std::memcmp(line, text, length) == 0) return;
    std::memcpy(line, text, length);
    line[length] = '\0';
    ++changes;
}

const char* run_outcome() { return line; }

std::uint32_t run_outcome_changes() { return changes; }
