#pragma once

#include <QString>

#include <string>

#include "text/codepage.h"

class QProcess;

namespace morvex {

// How the converter's console is set up.
struct ConsoleOptions {
  // Standard output and error merged into one pipe to us. Off: the converter writes to a
  // console of its own (Windows) or to our own terminal (POSIX), and nothing is captured.
  bool redirect = true;
  // With a console of its own: shown rather than hidden (Windows only).
  bool showWindow = false;
  // Let the system choose the console window's mode (Windows only).
  bool defaultWindowState = false;
};

// Prepares `process` to run `commandLine`, bytes in the code page `cp`, at idle priority,
// with an empty standard input. On Windows the line is widened through the code page and
// goes to the system verbatim. On POSIX it is split by the shell's quoting rules, without
// any expansion, and the program is executed directly, never through a shell, in a
// process group of its own, below a watchdog that ends its whole tree once it has ended or
// we are gone (process_watchdog.h); `process` then knows the watchdog, which ends exactly
// as the program did, and whose pid is also the program's process group. Each argument
// reaches the program byte for byte, even bytes that are no text. When a line holds such
// bytes, a program that cannot be run ends with status 127 and says why on its standard
// error, instead of failing to start. Returns an error text when the line cannot be run as
// it stands, else an empty string.
QString PrepareProcess(QProcess& process, const std::string& commandLine, const CodePage& cp,
                       const ConsoleOptions& options);

// To be called right after `process` started: binds it and whatever it starts to us, so
// that none of them outlives us, however we end (Windows: a job object that kills on
// close, held while `process` exists). On POSIX the watchdog is in place by then: only
// our copy of its pipe's far end is let go.
void HoldProcessTree(QProcess& process);

// Ends `process` and everything it started, at once, paused or not: nothing of it is left
// stopped. Does nothing when nothing runs. On POSIX a prepared process must end through
// this, not QProcess::kill, before it is destroyed while running: killing the watchdog
// would leave it no time to end the tree.
void KillProcessTree(QProcess& process);

// Stops `process` and everything it started, until ResumeProcessTree: on POSIX the
// converter's process group gets SIGSTOP (the watchdog, outside the group, keeps watching);
// on Windows every thread of every process in the process's job is suspended, and what
// was suspended is noted. Does nothing and returns false when nothing runs.
bool PauseProcessTree(QProcess& process);

// Lets a paused tree go on: SIGCONT to the group on POSIX; on Windows every thread that
// PauseProcessTree suspended is resumed once, and no other. Returns false when nothing runs
// (on Windows also when nothing was suspended).
bool ResumeProcessTree(QProcess& process);

// Why `process`, prepared above, failed to start: the system's text for the reason.
QString StartFailureText(const QProcess& process);

}  // namespace morvex
