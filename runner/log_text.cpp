/*
 * Turns a converter's raw output into text for the log window. LogAsShown splits the output into
 * lines and drops the progress lines that were written over. WrapLongLines then cuts lines that
 * are too long at character boundaries.
 */
#include "runner/log_text.h"

#include <algorithm>

#include "runner/progress_line.h"
#include "text/unit_cut.h"
#include "text/utf8.h"

namespace morvex {

std::string LogAsShown(std::string_view bytes) {
  std::string shown;
  // A progress line waits until the next line shows whether it was replaced.
  std::string_view pending;
  bool waiting = false;
  const auto take = [&](std::string_view line, bool endedByCr) {
    // An empty text ended by CR, as between two CRs, adds no line; an empty line ended by LF is
    // kept.
    if (endedByCr && line.empty()) return;
    const bool progress = !line.empty() && IsProgressLine(line);
    // For progress lines P1 and P2 in P1 CR P2 CR Error LF, P1 is replaced by P2, and P2 is
    // written before Error: P2 LF Error LF.
    if (waiting && !progress) {
      shown += pending;
      shown += '\n';
    }
    waiting = progress;
    if (progress) {
      pending = line;
      return;
    }
    shown += line;
    shown += '\n';
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n' && bytes[i] != '\r') continue;
    const bool crlf = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
    take(bytes.substr(start, i - start), bytes[i] == '\r' && !crlf);
    if (crlf) ++i;
    start = i + 1;
  }
  if (start < bytes.size()) take(bytes.substr(start), false);
  if (waiting) {
    shown += pending;
    shown += '\n';
  }
  return shown;
}

std::string WrapLongLines(std::string_view utf8, std::size_t maxBytes) {
  std::string wrapped;
  wrapped.reserve(utf8.size());
  for (std::size_t start = 0; start < utf8.size();) {
    const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
    std::size_t piece = start;
    while (end - piece > maxBytes) {
      // At least one character goes on each line, however long it is.
      const std::string_view line = utf8.substr(piece, end - piece);
      const std::size_t cut = piece + std::max(CutToUtf8Bytes(line, maxBytes).size(),
                                               Utf8CharacterAt(utf8, piece).length);
      if (cut == end) break;  // one character longer than a line
      wrapped.append(utf8.substr(piece, cut - piece));
      wrapped += '\n';
      piece = cut;
    }
    // The line takes its LF with it; a last line without one gets none.
    wrapped.append(utf8.substr(piece, std::min(end + 1, utf8.size()) - piece));
    start = end + 1;
  }
  return wrapped;
}

}  // namespace morvex
