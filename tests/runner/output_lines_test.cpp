/*
 * Tests the assembler that turns a child process's output bytes into console lines. It keeps one
 * line and a cursor, and applies CR, LF, BS, TAB, NUL and BEL as a console would. After each fed
 * portion it calls back with the current line, whether that line began fresh, and how many leading
 * bytes are unchanged since the previous delivery. A Recorder keeps every delivery, and table
 * cases fix the rules by example. ByteByByte, a plain byte-at-a-time model, is then compared with
 * the assembler on random streams, including lines that pass kMaxLineBytes and wrap.
 */
#include "runner/output_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace morvex {
namespace {

using namespace std::string_literals;

// Keeps a copy of each delivery. The defaulted == compares text, flag and prefix, as ElementsAre
// needs.
struct Delivered {
  std::string text;
  bool StartsOnNewLine;
  std::size_t unchanged_prefix;

  bool operator==(const Delivered& other) const = default;
};

// Lets gtest print a failing delivery as {"text", new|same, prefix}.
void PrintTo(const Delivered& d, std::ostream* os) {
  *os << "{\"" << d.text << "\", " << (d.StartsOnNewLine ? "new" : "same") << ", "
      << d.unchanged_prefix << "}";
}

class Recorder {
public:
  // The callback captures this, so a Recorder must stay where it was built; copying it would leave
  // the copy's assembler filling the original's vector.
  OutputLineAssembler assembler{[this](const OutputDelivery& d) {
    deliveries.push_back({std::string(d.text), d.StartsOnNewLine, d.unchanged_prefix});
  }};
  std::vector<Delivered> deliveries;

  // Drops the unchanged prefix for cases that check only text and the new-line flag.
  std::vector<std::pair<std::string, bool>> TextsAndFlags() const {
    std::vector<std::pair<std::string, bool>> out;
    for (const Delivered& d : deliveries) out.emplace_back(d.text, d.StartsOnNewLine);
    return out;
  }
};

struct ByteCase {
  const char* name;
  std::vector<std::string> portions;
  bool finish;
  std::vector<std::pair<std::string, bool>> expected;  // text, StartsOnNewLine
};

TEST(OutputLineAssembler, HandlesBytesLikeAConsole) {
  // Worked example for the TAB case: "a\tb\n" gives a, eight blanks, b. The second portion
  // continues the empty line left after LF, so its flag is false. There CR returns to 0, the TAB
  // blanks "abcdefgh", X replaces i, and "jk" remains.
  const std::vector<ByteCase> cases = {
      {"CR rewinds, LF delivers, portion end delivers the empty line",
       {"abc\rxy\n"},
       false,
       {{"xyc", true}, {"", true}}},
      {"BS stops at the start and lets the next byte overwrite",
       {"\b\bab\bc"},
       false,
       {{"ac", true}}},
      {"TAB writes eight blanks at the cursor, also over old text",
       {"a\tb\n", "abcdefghijk\r\tX"},
       false,
       {{"a        b", true}, {"", true}, {"        Xjk", false}}},
      {"NUL and BEL are blanks", {"a\0b\a"s}, false, {{"a b ", true}}},
      {"a shorter line after CR keeps the old tail",
       {"long line\rab\n"},
       false,
       {{"abng line", true}, {"", true}}},
      {"CR LF ends a line once", {"a\r\n"}, false, {{"a", true}, {"", true}}},
      {"portion ends split a line; the continuation is not a new line",
       {"ab", "c\n", "de"},
       true,
       {{"ab", true}, {"abc", false}, {"", true}, {"de", false}, {"de", false}}},
      {"progress lines ending in CR are seen only at portion ends",
       {"frame=1 time=00:00:01\r", "frame=2 time=00:00:02\r"},
       true,
       {{"frame=1 time=00:00:01", true},
        {"frame=2 time=00:00:02", false},
        {"frame=2 time=00:00:02", false}}},
      {"finish after LF delivers nothing more", {"x\n"}, true, {{"x", true}, {"", true}}},
      {"finish with nothing fed delivers nothing", {}, true, {}},
      {"finish delivers an unfinished line once more", {"ab"}, true, {{"ab", true}, {"ab", false}}},
  };
  for (const ByteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    for (const std::string& portion : c.portions) r.assembler.Feed(portion);
    // Without Finish, a trailing unfinished line is delivered only at its portion end.
    if (c.finish) r.assembler.Finish();
    EXPECT_THAT(r.TextsAndFlags(), ::testing::ElementsAreArray(c.expected));
  }
}

// Bytes just beside the control bytes, which must pass through as text.
std::string NearControls() {
  std::string bytes;
  // Skips 0, 7, 8, 9, 10 and 13, which the assembler treats as controls, and takes their
  // neighbours and some high bytes.
  for (int b : {1, 2, 3, 4, 5, 6, 11, 12, 14, 15, 27, 31, 127, 128, 141, 255})
    bytes += static_cast<char>(b);
  return bytes;
}

TEST(OutputLineAssembler, BytesBesideTheControlBytesAreText) {
  Recorder r;
  const std::string text = NearControls() + "frame=" + NearControls();
  r.assembler.Feed(text);
  // No byte may be changed or split off: one delivery, starting a new line.
  EXPECT_THAT(r.TextsAndFlags(), ::testing::ElementsAre(std::pair{text, true}));
}

TEST(OutputLineAssembler, ControlBytesAreSeenAtEveryPlaceInARun) {
  const std::string filler = NearControls() + "abcdefghijklmnop";
  // at runs up to and including the size, so both the empty head and the empty tail are tried.
  for (std::size_t at = 0; at <= filler.size(); ++at) {
    SCOPED_TRACE(at);
    const std::string head = filler.substr(0, at);
    const std::string tail = filler.substr(at);
    Recorder lf;
    lf.assembler.Feed(head + "\n" + tail);
    EXPECT_THAT(lf.TextsAndFlags(),
                ::testing::ElementsAre(std::pair{head, true}, std::pair{tail, true}));
    // Written again from the start of the line: the tail overwrites the head.
    Recorder cr;
    cr.assembler.Feed(head + "\r" + tail);
    // For example, head "abc" and tail "x" show "xbc"; a tail at least as long as the head hides
    // the head entirely.
    const std::string shown = tail.size() >= head.size() ? tail : tail + head.substr(tail.size());
    EXPECT_THAT(cr.TextsAndFlags(), ::testing::ElementsAre(std::pair{shown, true}));
  }
}

// "ab\rx" shows "xb", and Finish delivers it once more as a continuation. "cd" then starts a new
// line instead of overwriting "xb", which shows Finish cleared the line and cursor.
TEST(OutputLineAssembler, FinishResetsForTheNextProcess) {
  Recorder r;
  r.assembler.Feed("ab\rx");
  r.assembler.Finish();
  r.assembler.Feed("cd");
  EXPECT_THAT(r.TextsAndFlags(),
              ::testing::ElementsAre(std::pair{"xb"s, true}, std::pair{"xb"s, false},
                                     std::pair{"cd"s, true}));
}

// 2500 bytes are fed as portions of 1024, 1024 and 452, each followed by a delivery of the growing
// line: 1024, 2048, 2500. An empty call adds none, so the count stays 3.
TEST(OutputLineAssembler, FeedAvailableTakesPortionsOfAtMost1024Bytes) {
  Recorder r;
  r.assembler.FeedAvailable(std::string(2500, 'a'));
  r.assembler.FeedAvailable("");  // nothing arrived: nothing to process
  ASSERT_EQ(r.deliveries.size(), 3u);
  EXPECT_EQ(r.deliveries[0].text.size(), 1024u);
  EXPECT_EQ(r.deliveries[1].text.size(), 2048u);
  EXPECT_EQ(r.deliveries[2].text.size(), 2500u);
  EXPECT_TRUE(r.deliveries[0].StartsOnNewLine);
  EXPECT_FALSE(r.deliveries[2].StartsOnNewLine);
}

// The prefix counts from the first byte written, not by comparing contents. After CR it is 0 even
// though "frame=" is rewritten unchanged. The seven BS only move the cursor back to 0, so all 21
// bytes stay unchanged. The TAB then blanks bytes 0 to 7. "z" continues the empty line left by LF,
// so it is not fresh, but nothing precedes it.
TEST(OutputLineAssembler, UnchangedPrefixCoversWhatWasNotRewritten) {
  Recorder r;
  r.assembler.Feed("frame=1 time=1");  // new line
  r.assembler.Feed("0 speed");         // appended
  r.assembler.Feed("\rframe=2");       // rewritten from the start, tail kept
  r.assembler.Feed("\b\b\b\b\b\b\b");  // cursor moves only
  r.assembler.Feed("\t\n");            // written at 0, then a new line
  r.assembler.Feed("z");
  EXPECT_THAT(r.deliveries,
              ::testing::ElementsAre(Delivered{"frame=1 time=1", true, 0},
                                     Delivered{"frame=1 time=10 speed", false, 14},
                                     Delivered{"frame=2 time=10 speed", false, 0},
                                     Delivered{"frame=2 time=10 speed", false, 21},
                                     Delivered{"        time=10 speed", false, 0},
                                     Delivered{"", true, 0}, Delivered{"z", false, 0}));
}

// The fast path copies runs of ordinary bytes; compare it with the byte-by-byte rules
// on random streams full of control bytes and random portion ends, and on streams of long
// runs that reach the end of a line.
std::vector<Delivered> ByteByByte(const std::vector<std::string>& portions) {
  std::vector<Delivered> out;
  std::string line;
  std::size_t cursor = 0;
  bool fresh = true;
  // The wrap happens when a byte is about to be written with the cursor at the bound. The line is
  // delivered first, so no byte lands past kMaxLineBytes. A CR or BS at the bound therefore causes
  // no wrap.
  auto put = [&](char c) {
    if (cursor == kMaxLineBytes) {
      out.push_back({line, fresh, 0});
      line.clear();
      cursor = 0;
      fresh = true;
    }
    // Writing before the end overwrites in place, and the cursor then moves on. Only writing at
    // the end makes the line longer.
    if (cursor < line.size()) {
      line[cursor] = c;
    } else {
      line.push_back(c);
    }
    ++cursor;
  };
  for (const std::string& portion : portions) {
    for (char c : portion) {
      switch (c) {
        case 0:
        case 7:
          put(' ');
          break;
        case 8:
          // BS stops at the start of the line rather than going below 0.
          cursor = cursor > 0 ? cursor - 1 : 0;
          break;
        case 9:
          // The eight blanks go through put one at a time, so a TAB near the bound can wrap
          // partway through.
          for (int i = 0; i < 8; ++i) put(' ');
          break;
        case 10:
          out.push_back({line, fresh, 0});
          line.clear();
          cursor = 0;
          fresh = true;
          break;
        case 13:
          // CR only moves the cursor; the old text stays until overwritten.
          cursor = 0;
          break;
        default:
          put(c);
      }
    }
    // Every portion end delivers the current line, even an empty one. What follows continues that
    // line until an LF or a wrap.
    out.push_back({line, fresh, 0});
    fresh = false;
  }
  // Stands for Finish: an unfinished line is delivered once more, and an empty one is not.
  if (!line.empty()) out.push_back({line, fresh, 0});
  return out;
}

// Text, flag and count must match the model exactly. The model gives no prefix, so the prefix is
// only checked for what it claims: within the text, zero on a new line, and otherwise equal to the
// previous delivery's bytes.
void ExpectByteRules(const std::vector<std::string>& portions, const std::string& where) {
  Recorder r;
  for (const std::string& portion : portions) r.assembler.Feed(portion);
  r.assembler.Finish();
  const std::vector<Delivered> expected = ByteByByte(portions);
  ASSERT_EQ(r.deliveries.size(), expected.size()) << where;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Delivered& got = r.deliveries[i];
    ASSERT_TRUE(got.text == expected[i].text) << where << " delivery " << i;
    ASSERT_EQ(got.StartsOnNewLine, expected[i].StartsOnNewLine) << where << " delivery " << i;
    ASSERT_LE(got.text.size(), kMaxLineBytes);
    // The unchanged prefix must really be unchanged since the previous delivery.
    ASSERT_LE(got.unchanged_prefix, got.text.size());
    if (got.StartsOnNewLine) {
      ASSERT_EQ(got.unchanged_prefix, 0u);
    } else if (i > 0) {
      ASSERT_EQ(got.text.substr(0, got.unchanged_prefix),
                r.deliveries[i - 1].text.substr(0, got.unchanged_prefix))
          << where << " delivery " << i;
    }
  }
}

TEST(OutputLineAssembler, AgreesWithTheByteRulesOnRandomStreams) {
  // A fixed seed, so a failing round comes back the same on every run.
  std::mt19937 random(20240601);
  // The s suffix keeps the embedded NUL. CR and BS appear twice, so they are drawn twice as often
  // as the other bytes.
  const std::string alphabet = "ab time=:.\0\a\b\t\n\r\r\b"s;
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> portions;
    const int count = std::uniform_int_distribution<int>(1, 12)(random);
    for (int p = 0; p < count; ++p) {
      // Lengths from 0 to 40; empty portions are allowed and still deliver the line.
      std::string portion(std::uniform_int_distribution<std::size_t>(0, 40)(random), ' ');
      for (char& c : portion) {
        c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
      }
      portions.push_back(portion);
    }
    ExpectByteRules(portions, "round " + std::to_string(round));
  }
}

TEST(OutputLineAssembler, AgreesWithTheByteRulesOnLinesReachingTheBound) {
  std::mt19937 random(20250101);
  // Mostly text, now and then a control byte: lines run past the bound, are rewritten
  // near it, and are stepped back over it. One byte in `every` is this control byte.
  const struct {
    char byte;
    int every;
  } controls[] = {{'\n', 200000}, {'\r', 20000}, {'\b', 5000}, {'\t', 5000}, {'\0', 5000}};
  for (int round = 0; round < 12; ++round) {
    std::vector<std::string> portions;
    for (int p = 0; p < 300; ++p) {
      // Lengths up to a full portion over 300 portions. With LF rare, lines usually outgrow
      // kMaxLineBytes and wrap.
      std::string portion(std::uniform_int_distribution<std::size_t>(0, kMaxPortionBytes)(random),
                          'x');
      for (char& c : portion) {
        for (const auto& control : controls) {
          // Each control is tried on every byte; when several hit, the later one in the list wins.
          if (std::uniform_int_distribution<int>(1, control.every)(random) == 1) c = control.byte;
        }
      }
      portions.push_back(portion);
    }
    ExpectByteRules(portions, "round " + std::to_string(round));
  }
}

// A text as runs of equal bytes, "3*a 1*b", so that a long one reads well.
std::string Runs(const std::string& text) {
  std::string runs;
  for (std::size_t at = 0; at < text.size();) {
    // find_first_not_of gives npos at the end of the text, and min turns that into the size. For
    // example, "aaab" becomes "3*a 1*b".
    const std::size_t end = std::min(text.find_first_not_of(text[at], at), text.size());
    if (!runs.empty()) runs += ' ';
    runs += std::to_string(end - at) + '*' + text[at];
    at = end;
  }
  return runs;
}

TEST(OutputLineAssembler, WrapsALineAtTheBoundLikeAConsole) {
  const std::size_t k = kMaxLineBytes;
  const std::string full(k, 'a');
  const std::string K = std::to_string(k);
  const std::string K1 = std::to_string(k - 1);
  // The CR case rewrites bytes 0 and 1 with no wrap, since the cursor is only at the bound. For
  // the TAB case, k-3 a's plus three blanks reach the bound, and the other five blanks and b go on
  // a new line. In the portion case, "b" fills the line to k, "c" wraps it, and that wrap delivery
  // continues the earlier line.
  const struct {
    const char* name;
    std::vector<std::string> portions;
    std::vector<std::pair<std::string, bool>> expected;  // runs of the text, StartsOnNewLine
  } cases[] = {
      {"a line as long as the bound and its LF", {full + "\n"}, {{K + "*a", true}, {"", true}}},
      {"one byte more begins a new line",
       {full + "b\n"},
       {{K + "*a", true}, {"1*b", true}, {"", true}}},
      {"a CR at the bound rewrites the line",
       {full + "\rxy"},
       {{"1*x 1*y " + std::to_string(k - 2) + "*a", true}}},
      {"a BS at the bound lets the last byte be rewritten",
       {full + "\bz"},
       {{K1 + "*a 1*z", true}}},
      {"a TAB at the edge goes on on the new line",
       {std::string(k - 3, 'a') + "\tb"},
       {{std::to_string(k - 3) + "*a 3* ", true}, {"5*  1*b", true}}},
      {"a line continued across portions wraps inside one",
       {std::string(k - 1, 'a'), "bcd"},
       {{K1 + "*a", true}, {K1 + "*a 1*b", false}, {"1*c 1*d", true}}},
      {"text without end is cut into lines of the bound",
       {full + full + "cc"},
       {{K + "*a", true}, {K + "*a", true}, {"2*c", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    for (const std::string& portion : c.portions) r.assembler.Feed(portion);
    std::vector<std::pair<std::string, bool>> got;
    for (const Delivered& d : r.deliveries) got.emplace_back(Runs(d.text), d.StartsOnNewLine);
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace
}  // namespace morvex
