#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace morvex {

// Linux only. A watchdog stands between us and each converter and ends the converter's whole
// tree, whatever it started, once the converter has ended or we are gone, however we end.
//
// QProcess starts a child that shares our memory until it calls exec, and we stay frozen
// until then, so that child cannot stay behind as the watchdog. It starts the converter as
// a child of its own and then becomes this same program again, which at once runs the
// watchdog alone (process_watchdog_main_linux.cpp) and never reaches main. The pid QProcess
// knows is the watchdog's; it ends exactly as the converter did, by the same exit status or
// by the same signal, after every other process of the tree has been killed.
//
// Every process the converter starts stays below the watchdog, also one that starts a new
// session or whose parent has gone. We are alive while the write end of a pipe is open, and
// only we hold it: the watchdog takes the pipe's end as our death, or as an abort when we
// close it on purpose. The watchdog never runs another program, so nothing a setuid program
// does to its own parent-death signal affects it.
class ProcessWatchdog {
public:
  // Prepares the pipe and our own program for one start. Null, with the reason in `error`,
  // when either is not to be had.
  static std::shared_ptr<ProcessWatchdog> Create(std::string& error);
  ~ProcessWatchdog();
  ProcessWatchdog(const ProcessWatchdog&) = delete;
  ProcessWatchdog& operator=(const ProcessWatchdog&) = delete;

  // In the child QProcess started, before exec; async-signal-safe, and writing nothing of
  // ours, as the child shares our memory. Only the converter returns: a new process, in a
  // process group of its own whose id is the watchdog's pid (the watchdog itself stays in
  // our group), and killed should the watchdog die. Should the converter or the watchdog
  // fail to start, writes "morvex: REASON" to the standard error and ends with status 127.
  void SplitInChild() const noexcept;

  // After the start: closes our copy of the pipe's read end.
  void Started();
  // Tells the watchdog to end the converter's tree now, as it does when we die.
  void Release();

private:
  ProcessWatchdog(int readEnd, int writeEnd, int program);

  int read_end_;
  int write_end_;
  int program_;
  std::string read_end_text_;
};

// The argument that makes this program a watchdog: PROGRAM ARGUMENT PIPE_FD CONVERTER_PID.
inline constexpr char kProcessWatchdogArgument[] = "--morvex-process-watchdog";

// The watchdog's work, in the process the child became: waits for the converter `converter`,
// a child of this process, to end or for the pipe `alive` to reach its end, kills every
// process below this one, and ends as the converter did.
[[noreturn]] void RunProcessWatchdog(int alive, pid_t converter);

}  // namespace morvex
