#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace morvex {

// The converter's merged output is taken in portions of at most this many bytes.
inline constexpr std::size_t kMaxPortionBytes = 1024;

// A line holds at most this many bytes, far more than any progress line or message of the
// converter. A converter that writes on without a line end has its text wrapped there,
// as a console wraps at its right edge, so that no reader of the lines ever looks at an
// unbounded one.
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;

// One delivered text: the current line's bytes as the converter wrote them.
struct OutputDelivery {
  // Valid only during the callback: it points into the assembler's line buffer.
  std::string_view text;
  // True when `text` begins a new line, false when it is a newer state of the line
  // delivered last (its continuation, or new text written over it after a CR).
  bool StartsOnNewLine = true;
  // How many leading bytes of `text` are the same as in the previous delivery (0 when
  // the line is new). Lets a reader of ever-growing lines look at the new part only.
  std::size_t unchanged_prefix = 0;
};

// Turns the converter's byte stream into delivered texts the way a console would show
// them: CR returns to the start of the line, BS steps back, later bytes overwrite
// earlier ones. A delivery happens at every LF and at the end of every portion, so a
// progress line ending in CR is seen while it is being rewritten. A byte written when the
// cursor stands at kMaxLineBytes first ends the line as an LF would.
class OutputLineAssembler {
public:
  using Deliver = std::function<void(const OutputDelivery&)>;

  explicit OutputLineAssembler(Deliver deliver);

  // One portion of at most kMaxPortionBytes bytes.
  void Feed(std::string_view portion);
  // Whatever has arrived, taken in portions of kMaxPortionBytes; nothing when empty.
  void FeedAvailable(std::string_view bytes);
  // The stream has ended: delivers the line once more unless it is empty, and starts
  // over with an empty line for the next process.
  void Finish();

private:
  void Write(const char* bytes, std::size_t count);
  void DeliverLine();
  void EndLine();

  Deliver deliver_;
  std::string line_;
  std::size_t cursor_ = 0;
  bool starts_on_new_line_ = true;
  // Bytes of line_ before this position are as they were at the last delivery.
  std::size_t unchanged_ = 0;
};

}  // namespace morvex
