// Ending the process by a signal, as its parent is to see it.
#pragma once

#include "platform/signals.h"

namespace platform {

// Restores the default disposition of the signal and raises it, so the process dies by it
// and its parent sees that signal (a shell shows 128 + its number).
[[noreturn]] void die_by_signal(int signal_number);

// The signal that stands for a console event.
int event_signal(console_event event);

} // namespace platform
