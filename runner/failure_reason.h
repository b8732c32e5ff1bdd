#pragma once

#include <string>
#include <string_view>

#include "text/codepage.h"
#include "runner/output_evidence.h"

namespace morvex {

// How a crashed converter is named: by the signal that ended it (Linux), or by the
// exception code the system ended it with (Windows).
enum class CrashNaming { Signal, ExceptionCode };

// This system's way.
CrashNaming NativeCrashNaming();

// What is known of a converter that did not convert its file.
struct ConverterFailure {
  // It crashed: `code` is then the signal (Linux) or the exception code (Windows), else its
  // exit status.
  bool crashed = false;
  int code = 0;
  // Why an exited converter does not count as having converted (output_evidence.h).
  ConversionEvidence evidence = ConversionEvidence::ExitStatus;
  // The first fatal write message it printed, if any.
  std::string_view fatalMessage;
  // The last line it printed that is no progress line (UTF-8), if any.
  std::string_view lastLine;
};

// Why the file was not converted, in UTF-8, as the row's log and the unattended report
// say it. A crash says so, whatever the converter printed before. Else the converter's
// own error line: a fatal write message, or, when it exited with a status other than 0,
// the last line it printed. An output missing or empty after status 0 says so rather than
// repeat an ordinary last line. Failing all that, the exit status.
std::string FailureReasonText(const ConverterFailure& failure, CrashNaming naming);

// "<program>: <path>: <reason>", what an unattended run prints on standard error for a
// file that failed. Standard error carries UTF-8, as every message of ours: the path, bytes
// in the code page, is converted, unless the code page is UTF-8, where it goes byte for
// byte so that a name that is no text still names its file. A reason that begins with the
// path itself, as the converter's own messages do, loses that beginning: the line names the
// file once.
std::string FailedFileLine(std::string_view program, std::string_view path,
                           std::string_view utf8Reason, const CodePage& cp);

}  // namespace morvex
