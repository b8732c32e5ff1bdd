#pragma once

#ifndef _WIN32
#include <unistd.h>
#endif

namespace morvex {

// Ends the test program with SIGALRM should it hang longer than `seconds` (a call that
// waited on a named pipe, say), rather than holding the whole test run. POSIX only; does
// nothing elsewhere.
class HangAlarm {
public:
  explicit HangAlarm(unsigned seconds) {
#ifndef _WIN32
    ::alarm(seconds);
#else
    static_cast<void>(seconds);
#endif
  }
  ~HangAlarm() {
#ifndef _WIN32
    ::alarm(0);
#endif
  }
  HangAlarm(const HangAlarm&) = delete;
  HangAlarm& operator=(const HangAlarm&) = delete;
};

}  // namespace morvex
