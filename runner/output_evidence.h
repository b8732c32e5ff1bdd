#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>

namespace morvex {

// The converter's messages that mean its output file is broken. ffmpeg prints some of
// them and still exits with status 0 (a disk that fills while it writes the trailer).
std::span<const std::string_view> FatalWriteMessages();

// Watches the delivered texts of one converter run for a fatal write message.
//
// A text is the whole current line as delivered: a line growing over several deliveries
// is seen again each time, and a message written after a CR lies over what is left of
// the progress line it replaced. A message is found once its last byte has arrived.
class FatalMessageScanner {
public:
  // One delivered text; its first `unchangedPrefix` bytes are those of the previous one.
  void Take(std::string_view text, std::size_t unchangedPrefix = 0);
  bool FatalSeen() const { return !first_.empty(); }
  // The table entry found first in the output, empty while none is.
  std::string_view FirstFatal() const { return first_; }
  // A new converter run.
  void Reset() { first_ = {}; }

private:
  std::string_view first_;
};

// Why a converter that exited by itself does not count as having converted its file.
enum class ConversionEvidence {
  Converted,
  ExitStatus,     // it exited with a status other than 0
  FatalMessage,   // it printed a fatal write message
  OutputMissing,  // no regular file at the output path (a link to one counts)
  OutputEmpty,
  OutputNotPlaced,  // whole, but it could not be given its name; it keeps its temporary one
};

// What an exited converter leaves as evidence. Without captured output no message can
// have been seen, so the status and the file decide.
ConversionEvidence WeighConversion(int exitCode, const std::filesystem::path& output,
                                   bool fatalMessageSeen);

}  // namespace morvex
