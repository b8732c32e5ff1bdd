#include "runner/output_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace morvex {

namespace {

constexpr char kNul = 0;
constexpr char kBel = 7;
constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
constexpr std::string_view kTabBlanks = "        ";

constexpr std::array<bool, 256> MakeControlTable() {
  std::array<bool, 256> table{};
  for (char c : {kNul, kBel, kBackspace, kTab, kLineFeed, kCarriageReturn})
    table[static_cast<unsigned char>(c)] = true;
  return table;
}

constexpr std::array<bool, 256> kIsControl = MakeControlTable();

bool IsControl(char c) {
  return kIsControl[static_cast<unsigned char>(c)];
}

// Every control byte lies below this value.
constexpr std::uint64_t kAboveControls = 14;
constexpr std::uint64_t kEveryByteOne = 0x0101010101010101;
constexpr std::uint64_t kEveryByteHigh = 0x8080808080808080;

// Whether one of the eight bytes of `word` lies below kAboveControls. A converter writes
// mostly text, so words with no such byte are passed over whole.
bool MayHoldControl(std::uint64_t word) {
  return ((word - kEveryByteOne * kAboveControls) & ~word & kEveryByteHigh) != 0;
}

// The first control byte in [p, end), or end.
const char* FindControl(const char* p, const char* const end) {
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (!MayHoldControl(word)) {
      p += 8;
      continue;
    }
    for (const char* const stop = p + 8; p != stop; ++p) {
      if (IsControl(*p)) return p;
    }
  }
  while (p != end && !IsControl(*p)) ++p;
  return p;
}

}  // namespace

OutputLineAssembler::OutputLineAssembler(Deliver deliver) : deliver_(std::move(deliver)) {}

void OutputLineAssembler::Feed(std::string_view portion) {
  const char* p = portion.data();
  const char* const end = p + portion.size();
  while (p != end) {
    // Ordinary bytes are copied in runs; only the six control bytes are looked at alone.
    const char* run = p;
    p = FindControl(p, end);
    if (p != run) Write(run, static_cast<std::size_t>(p - run));
    if (p == end) break;
    switch (*p++) {
      case kNul:
      case kBel:
        Write(" ", 1);
        break;
      case kBackspace:
        if (cursor_ > 0) --cursor_;
        break;
      case kTab:
        Write(kTabBlanks.data(), kTabBlanks.size());
        break;
      case kLineFeed:
        EndLine();
        break;
      case kCarriageReturn:
        cursor_ = 0;
        break;
      default:
        break;
    }
  }
  DeliverLine();
  starts_on_new_line_ = false;
}

void OutputLineAssembler::FeedAvailable(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t count = std::min(bytes.size(), kMaxPortionBytes);
    Feed(bytes.substr(0, count));
    bytes.remove_prefix(count);
  }
}

void OutputLineAssembler::Finish() {
  if (!line_.empty()) DeliverLine();
  line_.clear();
  cursor_ = 0;
  unchanged_ = 0;
  starts_on_new_line_ = true;
}

void OutputLineAssembler::Write(const char* bytes, std::size_t count) {
  while (count > 0) {
    if (cursor_ == kMaxLineBytes) EndLine();
    // The cursor never passes the end of the line, so a write overwrites up to the end
    // and appends the rest, as far as the line may reach.
    const std::size_t fits = std::min(count, kMaxLineBytes - cursor_);
    unchanged_ = std::min(unchanged_, cursor_);
    const std::size_t overwrite = std::min(fits, line_.size() - cursor_);
    std::memcpy(line_.data() + cursor_, bytes, overwrite);
    line_.append(bytes + overwrite, fits - overwrite);
    cursor_ += fits;
    bytes += fits;
    count -= fits;
  }
}

void OutputLineAssembler::EndLine() {
  DeliverLine();
  line_.clear();
  cursor_ = 0;
  unchanged_ = 0;
  starts_on_new_line_ = true;
}

void OutputLineAssembler::DeliverLine() {
  deliver_(OutputDelivery{line_, starts_on_new_line_, unchanged_});
  unchanged_ = line_.size();
}

}  // namespace morvex
