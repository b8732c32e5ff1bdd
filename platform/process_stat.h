#pragma once

#include <string_view>

namespace morvex {

// What the process watchdog reads of a process in Linux's /proc/PID/stat.
struct ProcessStat {
  char state = '\0';  // 'R', 'S', 'Z' (ended, not yet collected), ...
  long parent = 0;
};

// Reads the state and the parent's pid from the text of /proc/PID/stat, "PID (NAME) STATE
// PARENT ...", where NAME is any 15 bytes, blanks and parentheses included. The text may
// be cut anywhere after the blank that follows the parent's pid; false when it is cut
// shorter or malformed. Allocates nothing.
bool ParseProcessStat(std::string_view text, ProcessStat& stat);

// Writes the decimal digits of `number`, which is not negative, at `at` and returns the end.
// Async-signal-safe, for the names of /proc files and the watchdog's arguments.
char* WriteDecimal(char* at, long number);

}  // namespace morvex
