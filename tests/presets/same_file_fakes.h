#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/codepage.h"
#include "platform/same_file.h"
#include "tests/support/cp932_text.h"

namespace morvex::testing_support {

// No two spellings name one file.
class NoSameFile final : public SameFileTest {
public:
  bool Same(std::string_view, std::string_view) const override { return false; }
};

// Two spellings of one file, as a link, a mapped folder or a folder typed with a trailing
// slash makes them.
class LinkedPair final : public SameFileTest {
public:
  LinkedPair(std::string a, std::string b) : a_(std::move(a)), b_(std::move(b)) {}
  bool Same(std::string_view x, std::string_view y) const override {
    return (x == a_ && y == b_) || (x == b_ && y == a_);
  }

private:
  std::string a_;
  std::string b_;
};

}  // namespace morvex::testing_support
