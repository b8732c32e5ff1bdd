/*
 * Tests SpreadLine, which keeps each text at its designed x unless the previous text's end plus
 * the gap passes that x, in which case it moves to that point. For example, 96+48+4 = 148 pushes
 * 145 to 148, and then 148+34+4 = 186 pushes 184 along.
 */
#include "app/label_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvex {
namespace {

struct LineCase {
  std::string name;
  std::vector<LineText> texts;
  int gap;
  std::vector<int> expected;
};

TEST(SpreadLine, KeepsTheDesignedPlacesWhereTheTextsFit) {
  const std::vector<LineCase> cases = {
      {"empty line", {}, 4, {}},
      {"one text", {{6, 500}}, 4, {6}},
      {"room to spare", {{6, 30}, {50, 18}, {75, 10}}, 4, {6, 50, 75}},
      {"exactly the gap", {{96, 48}, {148, 30}}, 4, {96, 148}},
      {"one pixel short", {{96, 48}, {145, 30}, {184, 48}}, 4, {96, 148, 184}},
      {"pushed along", {{96, 48}, {145, 34}, {184, 48}}, 4, {96, 148, 186}},
      {"a wide first text", {{0, 100}, {10, 5}, {20, 5}}, 2, {0, 102, 109}},
      {"no gap asked", {{0, 10}, {5, 10}}, 0, {0, 10}},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(SpreadLine(c.texts, c.gap), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace morvex
