// A byte written as \xHH (two upper-case hex digits): in a session file's
// text, and in messages that must stay one line (machine/message_text.h,
// where the writers' messages find it too).
#pragma once

#include "machine/message_text.h"
