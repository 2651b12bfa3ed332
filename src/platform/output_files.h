// Files the program must write (--screenshot, --record, --gif) are checked
// before any display opens, so that a path that cannot be written is a usage
// error, never a long run that then fails.
#pragma once

#include <string>

// 0 when the file can be written, else the system's reason (an errno). A file
// that did not exist is not left behind by the check.
int check_writable(const std::string& path);
