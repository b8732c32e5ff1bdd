// The bounded tail of a stream that a row's log holds back: the last bytes, in order, and
// the count of those before them.

#include "runner/byte_tail.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace morvex {
namespace {

std::string Kept(const ByteTail& tail) {
  const auto [first, second] = tail.Pieces();
  return std::string(first) + std::string(second);
}

TEST(ByteTail, KeepsTheLastBytesInOrderAndCountsTheRest) {
  std::mt19937 random(11);
  for (const std::size_t capacity : {0, 1, 5, 64}) {
    for (int round = 0; round < 50; ++round) {
      ByteTail tail(capacity);
      std::string stream;
      for (int n = std::uniform_int_distribution<int>(0, 30)(random); n > 0; --n) {
        // Pieces shorter than, as long as and longer than what is kept.
        std::string piece(std::uniform_int_distribution<std::size_t>(0, capacity * 2 + 2)(random),
                          ' ');
        for (char& c : piece) {
          c = static_cast<char>('a' + stream.size() % 26);
          stream += c;
        }
        tail.Append(piece);
        const std::size_t kept = std::min(capacity, stream.size());
        ASSERT_EQ(Kept(tail), stream.substr(stream.size() - kept))
            << "capacity " << capacity << " round " << round;
        ASSERT_EQ(tail.Size(), kept);
        ASSERT_EQ(tail.Dropped(), stream.size() - kept);
      }
      tail.Clear();
      EXPECT_EQ(Kept(tail), "");
      EXPECT_EQ(tail.Dropped(), 0U);
      tail.Append("xyz");
      EXPECT_EQ(Kept(tail), std::string("xyz").substr(3 - std::min<std::size_t>(capacity, 3)));
    }
  }
}

}  // namespace
}  // namespace morvex
