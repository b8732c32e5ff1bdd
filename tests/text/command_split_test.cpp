/*
 * Checks SplitCommandLine, which turns a line into arguments by shell quoting rules with no
 * expansion and sets an error, with no arguments, when a quote is left open. Tables of cases cover
 * blanks, both kinds of quote, backslashes and line feeds. Paths quoted as the command-line
 * builder quotes them must then come back byte for byte, both inside a whole command line and for
 * every byte value from 1 to 255 between two letters. Each table row runs under SCOPED_TRACE, so a
 * failure names its row.
 */
#include "text/command_split.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvex {
namespace {

using ::testing::ElementsAreArray;

// One row: a name shown in the trace, the line given and the arguments expected, in order.
struct SplitCase {
  const char* name;
  std::string line;
  std::vector<std::string> arguments;
};

TEST(SplitCommandLine, FollowsShellQuotingWithoutExpansion) {
  const std::vector<SplitCase> cases = {
      {"blanks, tabs and line feeds separate", "  a b\t\tc\nd  ", {"a", "b", "c", "d"}},
      {"nothing but blanks", " \t\n ", {}},
      {"empty line", "", {}},
      {"single quotes are literal", R"('a b' 'c\d' '$x' '"')", {"a b", R"(c\d)", "$x", "\""}},
      {"double quotes escape only \\ \" $ `", R"("\\ \" \$ \` \x \n")", {R"(\ " $ ` \x \n)"}},
      {"empty quotes are empty arguments", R"('' "" a)", {"", "", "a"}},
      {"quoted parts join their neighbours", R"(a"b c"'d e'f)", {"ab cd ef"}},
      {"backslash outside quotes takes the next character",
       R"(a\ b \'c\" \\)",
       {"a b", "'c\"", "\\"}},
      {"backslash line feed joins lines", "ab\\\ncd \\\n e", {"abcd", "e"}},
      {"backslash line feed inside double quotes", "\"ab\\\ncd\"", {"abcd"}},
      {"backslash line feed inside single quotes stays", "'ab\\\ncd'", {"ab\\\ncd"}},
      {"line feed inside quotes stays", "\"a\nb\" 'c\nd'", {"a\nb", "c\nd"}},
      {"a backslash that ends the line is kept", "ab\\", {"ab\\"}},
      {"no expansion, no operators, no comments",
       "$HOME ~ ~/x *.avi [ab] $(ls) `echo x` a#b #c ; | & > < ( )",
       {"$HOME", "~", "~/x", "*.avi", "[ab]", "$(ls)", "`echo", "x`", "a#b", "#c", ";", "|", "&",
        ">", "<", "(", ")"}},
      {"carriage return is an ordinary byte", "a\r b", {"a\r", "b"}},
      {"preset fragments with several options",
       "-s 640x480 -b:v 1000k -vf scale=640:-1",
       {"-s", "640x480", "-b:v", "1000k", "-vf", "scale=640:-1"}},
  };
  // The trace shows the row's name beside any failure inside the loop.
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SplitCommand split = SplitCommandLine(c.line);
    EXPECT_EQ(split.error, SplitError::None);
    EXPECT_THAT(split.arguments, ElementsAreArray(c.arguments));
  }
}

// A backslash inside double quotes escapes the quote after it, so "a\" stays open. Inside single
// quotes a backslash is literal, so 'a\' closes and b' opens a new quote that never closes.
TEST(SplitCommandLine, RefusesAQuoteLeftOpen) {
  const std::vector<std::pair<std::string, SplitError>> cases = {
      {R"(ffmpeg -i "clip.avi)", SplitError::UnclosedDoubleQuote},
      {R"("a\")", SplitError::UnclosedDoubleQuote},
      {"ffmpeg -i 'clip.avi", SplitError::UnclosedSingleQuote},
      {R"('a\'b')", SplitError::UnclosedSingleQuote},  // no escape inside single quotes
  };
  for (const auto& [line, error] : cases) {
    SCOPED_TRACE(line);
    const SplitCommand split = SplitCommandLine(line);
    EXPECT_EQ(split.error, error);
    // An open quote must give no arguments at all, not the ones split before it.
    if (error != SplitError::None) {
      EXPECT_TRUE(split.arguments.empty());
    }
  }
}

// The command-line builder quotes a path on POSIX as "path" with \ " $ ` escaped by a
// backslash; the split must give every path back byte for byte.
std::string QuoteAsTheBuilderDoes(const std::string& path) {
  // For example a"b$ becomes "a\"b\$", and an empty path becomes "".
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '\\' || c == '"' || c == '$' || c == '`') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Each path is both the input and the output, with options between them. The double blank after -y
// checks that a run of blanks separates like a single one, and the empty path must come back as an
// empty argument rather than vanish.
TEST(SplitCommandLine, GivesBackQuotedPathsByteForByte) {
  const std::vector<std::string> paths = {
      "/usr/bin/ffmpeg",
      "/home/user/動画/クリップ 1.avi",
      R"(/tmp/a "b" $HOME \x `c` 'd'.avi)",
      "/tmp/tail backslash\\",
      "/tmp/line\nfeed and\ttab",
      "/tmp/*.avi ~ #1 ; | &",
      "/tmp/cp932 \x95\x5C\x83\x5C.avi",  // 表ソ in code page 932: second bytes are 0x5C
      "",
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const std::string line = QuoteAsTheBuilderDoes("/opt/conv/ffmpeg") + " -i " +
                             QuoteAsTheBuilderDoes(path) +
                             " -y  -vcodec libx264 -acodec aac -s 640x480 -b:v 1000k " +
                             QuoteAsTheBuilderDoes(path + ".mp4");
    const SplitCommand split = SplitCommandLine(line);
    ASSERT_EQ(split.error, SplitError::None);
    EXPECT_THAT(split.arguments,
                ElementsAreArray({std::string("/opt/conv/ffmpeg"), std::string("-i"), path,
                                  std::string("-y"), std::string("-vcodec"), std::string("libx264"),
                                  std::string("-acodec"), std::string("aac"), std::string("-s"),
                                  std::string("640x480"), std::string("-b:v"), std::string("1000k"),
                                  path + ".mp4"}));
  }
}

// Every byte from 1 to 255 goes between a and z, so any byte that the quoting or the split treats
// specially would break the single argument.
TEST(SplitCommandLine, EveryByteSurvivesQuoting) {
  for (int b = 1; b < 256; ++b) {
    const std::string path = std::string("a") + static_cast<char>(b) + "z";
    const SplitCommand split = SplitCommandLine(QuoteAsTheBuilderDoes(path));
    ASSERT_EQ(split.error, SplitError::None) << b;
    ASSERT_EQ(split.arguments, std::vector<std::string>{path}) << b;
  }
}

}  // namespace
}  // namespace morvex
