// The last line of the converter's output that is no progress line, kept from the texts as
// they are delivered, however they grow and are rewritten.

#include "runner/last_message_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runner/output_lines.h"
#include "runner/progress_line.h"

namespace morvex {
namespace {

// Each step gives a delivered text, how many of its leading bytes are unchanged since the previous
// text, and the Text() expected after it.
TEST(LastMessageLine, FollowsTheTextsAsTheyChange) {
  struct Step {
    std::string text;
    std::size_t unchanged;
    std::string last;  // Text() after it
  };
  // In the progress cases the kept line stays at the message before: "  fr" survives "  frame=1",
  // and "sizes" survives "size=2".
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"a message stays when progress follows",
       {{"Error opening", 0, "Error opening"}, {"frame=1", 0, "Error opening"}}},
      {"a message grows",
       {{"Error", 0, "Error"}, {"Error writing trailer", 5, "Error writing trailer"}}},
      {"blanks alone are no message, the text after them is",
       {{"   ", 0, ""}, {"      ", 3, ""}, {"        x", 6, "        x"}}},
      {"blanks that end in progress are no message",
       {{"  fr", 0, "  fr"}, {"  frame=1", 4, "  fr"}, {"  frame=1 x", 9, "  fr"}}},
      {"progress rewritten into a message",
       {{"frame=1 time=00:00:01", 0, ""}, {"Conversion failed!0:01", 0, "Conversion failed!0:01"}}},
      {"a message rewritten into progress keeps the message",
       {{"size=", 0, ""}, {"sizes", 4, "sizes"}, {"size=2", 4, "sizes"}}},
      {"an unchanged part longer than the text before is taken at its size",
       {{"ab", 0, "ab"}, {"abcd", 9, "abcd"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LastMessageLine last;
    for (const Step& step : c.steps) {
      last.Take(step.text, step.unchanged);
      EXPECT_EQ(last.Text(), step.last) << step.text;
    }
    // Reset clears the kept line back to empty.
    last.Reset();
    EXPECT_EQ(last.Text(), "");
  }
}

// Builds random output from pieces that make and rewrite progress and message lines, CR, LF and
// backspaces included, and after every delivery checks Text() against the last whole delivered
// text that IsProgressLine rejects, or empty before any.
TEST(LastMessageLine, AgreesWithLookingAtEachWholeText) {
  // Fixed seed, so a failing round and delivery can be replayed.
  std::mt19937 random(7);
  const std::vector<std::string> pieces = {" ",  "  ", "frame=", "size=",  "fr", "a",     "Er",
                                           "\r", "\n", "\b",     "\b\b\b", "=",  "Error", "    "};
  for (int round = 0; round < 300; ++round) {
    LastMessageLine last;
    std::string expected;
    int delivery = 0;
    OutputLineAssembler assembler([&](const OutputDelivery& d) {
      last.Take(d.text, d.unchanged_prefix);
      if (!IsProgressLine(d.text)) expected = std::string(d.text);
      ASSERT_EQ(last.Text(), expected) << "round " << round << " delivery " << delivery;
      ++delivery;
    });
    // 300 rounds of 1 to 30 portions, each of 0 to 8 pieces, so a portion can be empty and lines
    // split anywhere.
    for (int p = std::uniform_int_distribution<int>(1, 30)(random); p > 0; --p) {
      std::string portion;
      for (int n = std::uniform_int_distribution<int>(0, 8)(random); n > 0; --n)
        portion += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
      assembler.Feed(portion);
    }
    assembler.Finish();
  }
}

}  // namespace
}  // namespace morvex
