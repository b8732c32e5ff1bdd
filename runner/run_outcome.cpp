#include "runner/run_outcome.h"

namespace morvex {

namespace {

constexpr const char* kFailedMark = "失敗";

}  // namespace

std::string WithoutFailedMark(const std::string& time) {
  const std::string mark = kFailedMark;
  if (time == mark) return {};
  const std::string suffix = " " + mark;
  if (time.size() >= suffix.size() &&
      time.compare(time.size() - suffix.size(), suffix.size(), suffix) == 0)
    return time.substr(0, time.size() - suffix.size());
  return time;
}

std::string MarkFailed(const std::string& time) {
  const std::string plain = WithoutFailedMark(time);
  return plain.empty() ? kFailedMark : plain + " " + kFailedMark;
}

std::string CompletionWithFailuresText(int failures) {
  return "処理が終了しました\n変換できなかったファイル: " + std::to_string(failures) + " 個";
}

}  // namespace morvex
