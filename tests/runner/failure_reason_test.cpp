/*
 * Checks the text shown when a file failed to convert. FailureReasonText picks one reason from a
 * ConverterFailure, which holds whether the converter crashed, its exit status or crash number,
 * the evidence that decided the failure, a fatal message and the last output line. CrashNaming
 * chooses between a signal and an exception code. FailedFileLine then joins a program name, the
 * input path and that reason into one UTF-8 line, decoding the path from the given code page and
 * dropping a leading copy of the file's name from the reason.
 */
#include "runner/failure_reason.h"

#include <gtest/gtest.h>

#include <string>

namespace morvex {
namespace {

// A line that carries no error; in these cases it only ever stands as the last line beside a crash
// or a fatal message, so it never reaches the reason.
constexpr std::string_view kOrdinary = "encoder         : Lavc59.37.100 aac";
// An informational line: with a failed exit status it still becomes the reason, while after status
// 0 the output evidence outranks it.
constexpr std::string_view kDuration = "Duration: 00:00:04.00, start: 0.000000, bitrate: 1 kb/s";
// The error for unreadable input, which starts with the input's own path.
constexpr std::string_view kInvalid = "/a/x.avi: Invalid data found when processing input";
// A fatal write message; given as the fourth field, it wins over the last line whenever no crash
// is reported.
constexpr std::string_view kTrailer = "Error writing trailer of /a/x.mp4: No space left on device";

TEST(FailureReasonText, SaysWhyTheFileWasNotConverted) {
  using E = ConversionEvidence;
  // Each case gives the ConverterFailure fields in order: crashed, status or crash number,
  // evidence, fatal message, last line.
  const struct {
    ConverterFailure failure;
    // Only matters for crashes: Signal adds a known name after the number where there is one, and
    // ExceptionCode prints eight uppercase hex digits, so 0xF291 reads 0x0000F291; a status of -1
    // without a crash still reads as a plain decimal exit code.
    CrashNaming naming;
    std::string reason;
    const char* why;
  } cases[] = {
      // A crash says so, whatever the converter printed last, even an error.
      {{true, 11, E::ExitStatus, {}, kOrdinary},
       CrashNaming::Signal,
       "変換プログラムが異常終了しました (シグナル 11: SIGSEGV)",
       "segmentation fault"},
      {{true, 6, E::ExitStatus, kTrailer, kInvalid},
       CrashNaming::Signal,
       "変換プログラムが異常終了しました (シグナル 6: SIGABRT)",
       "abort after an error line"},
      {{true, 7, E::ExitStatus, {}, {}},
       CrashNaming::Signal,
       "変換プログラムが異常終了しました (シグナル 7: SIGBUS)",
       "bus error"},
      {{true, 8, E::ExitStatus, {}, {}},
       CrashNaming::Signal,
       "変換プログラムが異常終了しました (シグナル 8: SIGFPE)",
       "arithmetic"},
      {{true, 4, E::ExitStatus, {}, {}},
       CrashNaming::Signal,
       "変換プログラムが異常終了しました (シグナル 4: SIGILL)",
       "illegal instruction"},
      {{true, 9, E::ExitStatus, {}, {}},
       CrashNaming::Signal,
       "変換プログラムが異常終了しました (シグナル 9: SIGKILL)",
       "killed from outside"},
      {{true, 15, E::ExitStatus, {}, {}},
       CrashNaming::Signal,
       "変換プログラムが異常終了しました (シグナル 15: SIGTERM)",
       "terminated from outside"},
      {{true, 13, E::ExitStatus, {}, {}},
       CrashNaming::Signal,
       "変換プログラムが異常終了しました (シグナル 13: SIGPIPE)",
       "broken pipe"},
      {{true, 25, E::ExitStatus, {}, {}},
       CrashNaming::Signal,
       "変換プログラムが異常終了しました (シグナル 25: SIGXFSZ)",
       "file too large"},
      {{true, 31, E::ExitStatus, {}, {}},
       CrashNaming::Signal,
       "変換プログラムが異常終了しました (シグナル 31: SIGSYS)",
       "bad system call"},
      {{true, 40, E::ExitStatus, {}, kOrdinary},
       CrashNaming::Signal,
       "変換プログラムが異常終了しました (シグナル 40)",
       "a signal without a name: its number"},
      {{true, 16, E::ExitStatus, {}, {}},
       CrashNaming::Signal,
       "変換プログラムが異常終了しました (シグナル 16)",
       "a number between the named ones"},
      // Windows: the exception code, as the system writes it.
      {{true, static_cast<int>(0xC0000005u), E::ExitStatus, {}, kOrdinary},
       CrashNaming::ExceptionCode,
       "変換プログラムが異常終了しました (例外コード 0xC0000005)",
       "access violation"},
      {{true, static_cast<int>(0xC00000FDu), E::ExitStatus, {}, {}},
       CrashNaming::ExceptionCode,
       "変換プログラムが異常終了しました (例外コード 0xC00000FD)",
       "stack overflow"},
      {{true, static_cast<int>(0x80000003u), E::ExitStatus, {}, {}},
       CrashNaming::ExceptionCode,
       "変換プログラムが異常終了しました (例外コード 0x80000003)",
       "breakpoint"},
      {{true, 0xF291, E::ExitStatus, {}, {}},
       CrashNaming::ExceptionCode,
       "変換プログラムが異常終了しました (例外コード 0x0000F291)",
       "padded to eight digits"},
      // An exit status other than 0: the converter's last line tells why.
      {{false, 1, E::ExitStatus, {}, kInvalid},
       CrashNaming::Signal,
       std::string(kInvalid),
       "ffmpeg's error"},
      {{false, 1, E::ExitStatus, kTrailer, kOrdinary},
       CrashNaming::Signal,
       std::string(kTrailer),
       "a fatal write message before the last line"},
      {{false, 3, E::ExitStatus, {}, {}},
       CrashNaming::Signal,
       "終了コード 3",
       "nothing printed: the status"},
      {{false, -1, E::ExitStatus, {}, {}},
       CrashNaming::ExceptionCode,
       "終了コード -1",
       "an odd status"},
      {{false, 1, E::ExitStatus, {}, kDuration},
       CrashNaming::Signal,
       std::string(kDuration),
       "with a failed status its last line is the best there is"},
      // Status 0 without an output: the output says why, not an ordinary last line.
      {{false, 0, E::OutputMissing, {}, kDuration},
       CrashNaming::Signal,
       "出力ファイルがありません",
       "no output file"},
      {{false, 0, E::OutputEmpty, {}, kDuration},
       CrashNaming::Signal,
       "出力ファイルが空です",
       "an empty output"},
      {{false, 0, E::OutputMissing, {}, {}},
       CrashNaming::ExceptionCode,
       "出力ファイルがありません",
       "nothing printed at all"},
      {{false, 0, E::OutputEmpty, {}, kInvalid},
       CrashNaming::Signal,
       "出力ファイルが空です",
       "a line that looks like an error, after status 0"},
      // Status 0 and a fatal write message: the message.
      {{false, 0, E::FatalMessage, kTrailer, kOrdinary},
       CrashNaming::Signal,
       std::string(kTrailer),
       "a disk that filled at the end"},
  };
  // The order these cases imply: a crash comes first, whatever was printed. With a failed status,
  // the fatal message comes next, else the last line, else the bare status. With status 0, the
  // evidence decides, and a missing or empty output outranks any line.
  for (const auto& c : cases) EXPECT_EQ(FailureReasonText(c.failure, c.naming), c.reason) << c.why;
}

// The name as the file list holds it and as ffmpeg said it must read the same on one line.
TEST(FailedFileLine, WritesTheLineInUtf8WithTheNameItsFileHas) {
  // The same reason under three paths: the path is decoded from the code page it was given in, but
  // one that is no UTF-8 under a UTF-8 code page is copied in as its raw bytes.
  const struct {
    const CodePage& cp;
    std::string path;
    std::string line;
    const char* why;
  } cases[] = {
      {CodePage::Cp932(), "D:\\\x95\x5C clip.avi",
       "morvex: D:\\表 clip.avi: E:\\表 clip.avi: Invalid data found when processing input",
       "a Japanese name in CP932"},
      {CodePage::Utf8(), "/v/\xE8\xA1\xA8 clip.avi",
       "morvex: /v/表 clip.avi: E:\\表 clip.avi: Invalid data found when processing input",
       "a UTF-8 name"},
      {CodePage::Utf8(), "/v/\x95\x5C clip.avi",
       "morvex: /v/\x95\x5C clip.avi: E:\\表 clip.avi: Invalid data found when processing input",
       "a name that is no UTF-8 stays its bytes"},
  };
  for (const auto& c : cases) {
    // The expected lines put the program name first, then the path, then the reason, each joined
    // by a colon and a space.
    EXPECT_EQ(FailedFileLine("morvex", c.path,
                             "E:\\表 clip.avi: Invalid data found when processing input", c.cp),
              c.line)
        << c.why;
  }
}

// The converter's message often begins with the input's name: the line names it once.
TEST(FailedFileLine, NamesTheFileOnceWhenTheReasonBeginsWithIt) {
  // The prefix is dropped only when the reason starts with the decoded path followed by a colon
  // and a space, and something is left after it. It is dropped only once; a path inside the
  // message, or a longer name, stays.
  const struct {
    const CodePage& cp;
    std::string path;
    // A path byte that did not decode shows here as U+FFFD, and that still counts as the same
    // name.
    std::string reason;  // UTF-8, as the converter's output decodes
    std::string line;
    const char* why;
  } cases[] = {
      {CodePage::Utf8(), "/a/x.avi", "/a/x.avi: Invalid data found when processing input",
       "morvex: /a/x.avi: Invalid data found when processing input", "ffmpeg's own line"},
      {CodePage::Cp932(), "D:\\\x95\x5C.avi",
       "D:\\表.avi: Invalid data found when processing input",
       "morvex: D:\\表.avi: Invalid data found when processing input",
       "a CP932 name, decoded in the reason"},
      {CodePage::Utf8(), "/a/caf\xE9.avi",
       "/a/caf\xEF\xBF\xBD.avi: Invalid data found when processing input",
       "morvex: /a/caf\xE9.avi: Invalid data found when processing input",
       "a name that is no text, read from the converter with a replacement character"},
      {CodePage::Utf8(), "/a/x.avi", "/a/x.avi.part: Invalid data found when processing input",
       "morvex: /a/x.avi: /a/x.avi.part: Invalid data found when processing input",
       "another file's name is no repetition"},
      {CodePage::Utf8(), "/a/x.avi", "Error opening input file /a/x.avi.",
       "morvex: /a/x.avi: Error opening input file /a/x.avi.", "the name inside the message"},
      {CodePage::Utf8(), "/a/x.avi",
       "/a/x.avi: ", "morvex: /a/x.avi: /a/x.avi: ", "nothing would be left of the reason"},
      {CodePage::Utf8(), "/a/x.avi", "/a/x.avi:Invalid data",
       "morvex: /a/x.avi: /a/x.avi:Invalid data", "only the name followed by \": \""},
      {CodePage::Utf8(), "/a/x.avi", "/a/x.avi: /a/x.avi: twice",
       "morvex: /a/x.avi: /a/x.avi: twice", "once only"},
      {CodePage::Utf8(), "/a/x.avi", "変換プログラムが異常終了しました (シグナル 11: SIGSEGV)",
       "morvex: /a/x.avi: 変換プログラムが異常終了しました (シグナル 11: SIGSEGV)",
       "a reason of our own"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FailedFileLine("morvex", c.path, c.reason, c.cp), c.line) << c.why;
}

}  // namespace
}  // namespace morvex
