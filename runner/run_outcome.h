#pragma once

#include <string>

namespace morvex {

// The time cell of a row whose converter failed, or was stopped by the abort: its elapsed
// time stays readable.
std::string MarkFailed(const std::string& time);
std::string MarkAborted(const std::string& time);
// The time cell without either mark, for a row that is converted again.
std::string WithoutRowMark(const std::string& time);

// The completion message when some files could not be converted (UTF-8).
std::string CompletionWithFailuresText(int failures);

}  // namespace morvex
