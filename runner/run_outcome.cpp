/*
 * Adds or removes a failed or aborted mark at the end of a row's time cell, and builds the
 * completion text with a failure count. Marked strips any mark first, so a cell holds at most one
 * mark, and an empty time gives the mark alone.
 */
#include "runner/run_outcome.h"

namespace morvex {

namespace {

constexpr const char* kFailedMark = "失敗";
constexpr const char* kAbortedMark = "中断";

std::string Marked(const std::string& time, const char* mark) {
  const std::string plain = WithoutRowMark(time);
  return plain.empty() ? mark : plain + " " + mark;
}

}  // namespace

// Strips at most one mark, checking the failed one first. A cell that is only a mark becomes
// empty.
std::string WithoutRowMark(const std::string& time) {
  for (const std::string mark : {kFailedMark, kAbortedMark}) {
    if (time == mark) return {};
    const std::string suffix = " " + mark;
    if (time.size() >= suffix.size() &&
        time.compare(time.size() - suffix.size(), suffix.size(), suffix) == 0)
      return time.substr(0, time.size() - suffix.size());
  }
  return time;
}

std::string MarkFailed(const std::string& time) {
  return Marked(time, kFailedMark);
}

std::string MarkAborted(const std::string& time) {
  return Marked(time, kAbortedMark);
}

std::string CompletionWithFailuresText(int failures) {
  return "処理が終了しました\n変換できなかったファイル: " + std::to_string(failures) + " 個";
}

}  // namespace morvex
