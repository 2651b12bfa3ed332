// Files the program must write (--screenshot, --record, --gif) are checked
// before any display opens, so that a path that cannot be written is a usage
// error, never a long run that then fails.
#pragma once

#include <string>

// 0 when the file can be written, else the system's reason (an errno). The
// check leaves no file behind and changes none that is there: an existing
// file or link (one that points nowhere included) stays exactly as it was.
int check_writable(const std::string& path);

// Two paths that name one file: the same file when it is there, else the
// same name in the same folder (links followed).
bool same_file(const std::string& a, const std::string& b);
