#pragma once

#include <QString>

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

// Prepares `process` to run `commandLine` at idle priority. On Windows the line goes to
// the system verbatim; on POSIX it is split by the shell's quoting rules, without any
// expansion, and the program is executed directly, never through a shell. Returns an
// error text when the line cannot be run as it stands, else an empty string.
QString PrepareProcess(QProcess& process, const QString& commandLine,
                       const ConsoleOptions& options);

}  // namespace morvex
