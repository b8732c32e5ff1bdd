#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvex {

// POSIX only: starting a program with arguments that are exact bytes, which need not be
// text in any encoding.

// The file a program name stands for, found as QProcess finds it before it forks: a name
// with a slash is a path already; any other is looked for in the folders of `searchPath`
// (the value of PATH: colon-separated, empty parts skipped, relative folders taken in
// `currentFolder`), and the first regular file there that we may execute is the program.
// The name as it stands when none is.
std::string FindProgram(std::string_view name, std::string_view searchPath,
                        std::string_view currentFolder);

// An exec of exact argument bytes, prepared in the parent so that the forked child, where
// only async-signal-safe calls may be made, has nothing left to do but call it.
class ByteExec {
public:
  // `arguments` starts with the program, found by FindProgram on the process's PATH (the
  // system's default search path when PATH is not set).
  explicit ByteExec(std::vector<std::string> arguments);
  ByteExec(const ByteExec&) = delete;
  ByteExec& operator=(const ByteExec&) = delete;

  // Replaces the process image with the program, in our environment. Should that fail,
  // writes "morvex: cannot run PROGRAM: REASON" to file descriptor 2 and ends the process
  // with status 127.
  [[noreturn]] void Run() const noexcept;

private:
  std::vector<std::string> arguments_;
  std::string program_;
  std::vector<char*> argv_;
  std::string failure_;
};

}  // namespace morvex
