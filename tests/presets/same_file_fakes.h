#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/same_file.h"
#include "tests/support/cp932_text.h"
#include "text/codepage.h"

namespace morvex::testing_support {

// Nothing on disk: no path leads to a file, none is a link.
class NoSameFile final : public SameFileTest {
public:
  std::optional<FileIdentity> IdentityOf(std::string_view) const override { return std::nullopt; }
  bool IsSymbolicLink(std::string_view) const override { return false; }
};

// Two spellings of one file, as a link, a mapped folder or a folder typed with a trailing
// slash makes them; nothing else is on disk.
class LinkedPair final : public SameFileTest {
public:
  LinkedPair(std::string a, std::string b) : a_(std::move(a)), b_(std::move(b)) {}
  std::optional<FileIdentity> IdentityOf(std::string_view path) const override {
    if (path == a_ || path == b_) return FileIdentity{1, 1};
    return std::nullopt;
  }
  bool IsSymbolicLink(std::string_view) const override { return false; }

private:
  std::string a_;
  std::string b_;
};

// A disk described path by path: files with the identity they lead to (hard links share
// one), and symbolic links, which lead to an identity or nowhere. It counts the questions
// asked, so a test can see that a rule asks about each path once, not about every pair.
class FakeDisk final : public SameFileTest {
public:
  void File(std::string path, FileIdentity identity) { files_[std::move(path)] = identity; }
  void SymbolicLink(std::string path, std::optional<FileIdentity> leads_to) {
    if (leads_to) files_[path] = *leads_to;
    links_.insert(std::move(path));
  }

  std::optional<FileIdentity> IdentityOf(std::string_view path) const override {
    ++questions;
    const auto it = files_.find(std::string(path));
    if (it == files_.end()) return std::nullopt;
    return it->second;
  }
  bool IsSymbolicLink(std::string_view path) const override {
    ++questions;
    return links_.contains(std::string(path));
  }

  mutable int questions = 0;

private:
  std::map<std::string, FileIdentity> files_;
  std::set<std::string> links_;
};

}  // namespace morvex::testing_support
