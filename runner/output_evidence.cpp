#include "runner/output_evidence.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <system_error>

namespace morvex {

namespace {

// Only texts a successful run never prints. The system's error texts come after the name
// of the file that could not be written, in ffmpeg's own messages and in its muxers'.
constexpr std::array<std::string_view, 8> kFatalWriteMessages = {
    "Error writing trailer",         // the file's end (an mp4 index, say) is missing
    "Error closing file",            // what was still buffered is lost
    "av_interleaved_write_frame()",  // ffmpeg 5.1: a packet was not written
    "Error muxing a packet",         // later versions' wording of the same
    "Conversion failed!",           "No space left on device", "File too large",
    "Disk quota exceeded",
};

constexpr std::size_t kLongestMessage =
    std::max_element(kFatalWriteMessages.begin(), kFatalWriteMessages.end(),
                     [](std::string_view a, std::string_view b) { return a.size() < b.size(); })
        ->size();

}  // namespace

std::span<const std::string_view> FatalWriteMessages() {
  return kFatalWriteMessages;
}

void FatalMessageScanner::Take(std::string_view text, std::size_t unchangedPrefix) {
  if (FatalSeen()) return;
  // A message lying wholly in the unchanged prefix was in the previous text already.
  const std::size_t unchanged = std::min(unchangedPrefix, text.size());
  const std::size_t from = unchanged < kLongestMessage ? 0 : unchanged - (kLongestMessage - 1);
  std::size_t earliest = std::string_view::npos;
  for (const std::string_view message : kFatalWriteMessages) {
    const std::size_t at = text.find(message, from);
    if (at < earliest) {
      earliest = at;
      first_ = message;
    }
  }
}

ConversionEvidence WeighConversion(int exitCode, const std::filesystem::path& output,
                                   bool fatalMessageSeen) {
  if (exitCode != 0) return ConversionEvidence::ExitStatus;
  if (fatalMessageSeen) return ConversionEvidence::FatalMessage;
  std::error_code error;
  if (!std::filesystem::is_regular_file(output, error)) return ConversionEvidence::OutputMissing;
  const std::uintmax_t size = std::filesystem::file_size(output, error);
  if (error) return ConversionEvidence::OutputMissing;
  return size == 0 ? ConversionEvidence::OutputEmpty : ConversionEvidence::Converted;
}

}  // namespace morvex
