#include "presets/script_export.h"

#include "text/quoting.h"

namespace morvex {

namespace {

constexpr std::string_view kBatchFilter = "バッチファイル(*.bat)|*.bat";
constexpr std::string_view kBatchSuffix = "bat";
constexpr std::string_view kBatchLineEnd = "\r\n";
constexpr std::string_view kBatchPause = "pause";

constexpr std::string_view kShellFilter = "シェルスクリプト(*.sh)|*.sh";
constexpr std::string_view kShellSuffix = "sh";
// No "set -e": like the batch file, the script goes on with the next file when the
// converter fails on one.
constexpr std::string_view kShellHead = "#!/bin/sh\n";
constexpr std::string_view kShellPrompt = "続行するには Enter キーを押してください . . . ";
constexpr std::string_view kShellPlainPrompt = "Press Enter to continue . . . ";

// The batch file's "pause" waits for a key; the shell has nothing of the kind, so the
// script asks for Enter. With no input at all (closed, or /dev/null) it ends at once, and
// still with success.
std::string ShellPauseLine(const CodePage& cp) {
  // The prompt goes into the file as code-page bytes; a code page without Japanese
  // would show only substitute characters.
  std::string prompt = cp.FromUnicode(kShellPrompt);
  if (cp.ToUnicode(prompt) != kShellPrompt) prompt = kShellPlainPrompt;
  return "printf '%s' " + ShellSingleQuoted(prompt) + "; read -r _ || true\n";
}

std::string BatchScript(const std::vector<std::string>& commands, bool pause) {
  std::string script;
  for (const std::string& command : commands) {
    for (const char c : BatchPercentsDoubled(command)) {
      if (c == '\n') {
        script += kBatchLineEnd;
      } else {
        script += c;
      }
    }
    script += kBatchLineEnd;
    script += kBatchLineEnd;
  }
  if (pause) {
    script += kBatchPause;
    script += kBatchLineEnd;
  }
  return script;
}

std::string ShellScript(const std::vector<std::string>& commands, bool pause, const CodePage& cp) {
  std::string script(kShellHead);
  for (const std::string& command : commands) {
    script += command;
    script += "\n\n";
  }
  if (pause) script += ShellPauseLine(cp);
  return script;
}

}  // namespace

std::string_view ScriptFileFilter(PathStyle style) {
  return style == PathStyle::Windows ? kBatchFilter : kShellFilter;
}

std::string_view ScriptFileSuffix(PathStyle style) {
  return style == PathStyle::Windows ? kBatchSuffix : kShellSuffix;
}

FileMode ScriptFileMode(PathStyle style) {
  return style == PathStyle::Windows ? FileMode::Normal : FileMode::Executable;
}

std::string BuildScript(const std::vector<std::string>& commands, bool pause, PathStyle style,
                        const CodePage& cp) {
  return style == PathStyle::Windows ? BatchScript(commands, pause)
                                     : ShellScript(commands, pause, cp);
}

}  // namespace morvex
