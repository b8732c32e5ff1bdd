/*
 * Splits one command line into words in a single left-to-right pass of Splitter. Splitter tracks
 * the position, the word being built and whether a word has begun. Blanks close the current word,
 * while quotes and backslashes add to it. The in_word_ flag lets an empty pair such as '' or ""
 * still yield an empty argument. A quote left open drops every word and reports which kind of
 * quote it was.
 */
#include "text/command_split.h"

#include <utility>

namespace morvex {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

bool EscapableInDoubleQuotes(char c) {
  return c == '\\' || c == '"' || c == '$' || c == '`' || c == '\n';
}

class Splitter {
public:
  explicit Splitter(std::string_view line) : line_(line) {}

  SplitCommand Run() {
    while (pos_ < line_.size()) {
      const char c = line_[pos_];
      if (IsBlank(c)) {
        EndWord();
        ++pos_;
      } else if (c == '\'') {
        // The quote helpers move pos_ past the closing quote themselves.
        if (!SingleQuoted()) return Fail(SplitError::UnclosedSingleQuote);
      } else if (c == '"') {
        if (!DoubleQuoted()) return Fail(SplitError::UnclosedDoubleQuote);
      } else if (c == '\\') {
        Escaped();
      } else {
        TakeCharacter();
      }
    }
    EndWord();
    return std::move(result_);
  }

private:
  void TakeCharacter() {
    word_.push_back(line_[pos_++]);
    in_word_ = true;
  }

  // Backslash outside quotes: the next character stands for itself, a line feed
  // vanishes with it. A backslash that ends the line is kept, as the shell keeps it.
  void Escaped() {
    ++pos_;
    if (pos_ == line_.size()) {
      word_.push_back('\\');
      in_word_ = true;
    } else if (line_[pos_] == '\n') {
      ++pos_;
    } else {
      TakeCharacter();
    }
  }

  bool SingleQuoted() {
    // The search starts after the opening quote. Everything up to the next quote is taken as it
    // stands, backslashes included: 'a\b' gives a\b.
    const std::size_t close = line_.find('\'', pos_ + 1);
    if (close == std::string_view::npos) return false;
    word_.append(line_.substr(pos_ + 1, close - pos_ - 1));
    pos_ = close + 1;
    in_word_ = true;
    return true;
  }

  bool DoubleQuoted() {
    ++pos_;
    // Set before the loop, so a bare "" still makes an empty word.
    in_word_ = true;
    while (pos_ < line_.size()) {
      const char c = line_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      // A backslash before any other character, or as the last byte, stays as a plain character:
      // "a\b" gives a\b, while "a\$" gives a$.
      if (c == '\\' && pos_ + 1 < line_.size() && EscapableInDoubleQuotes(line_[pos_ + 1])) {
        // A backslash and line feed inside double quotes both vanish, joining the lines.
        if (line_[pos_ + 1] != '\n') word_.push_back(line_[pos_ + 1]);
        pos_ += 2;
      } else {
        TakeCharacter();
      }
    }
    return false;
  }

  void EndWord() {
    // The word is cleared after the move so that word_ is empty for the next word.
    if (in_word_) result_.arguments.push_back(std::move(word_));
    word_.clear();
    in_word_ = false;
  }

  SplitCommand Fail(SplitError error) {
    // Words gathered before the open quote are dropped, so a failed split never holds part of a
    // command.
    result_.arguments.clear();
    result_.error = error;
    return std::move(result_);
  }

  std::string_view line_;
  std::size_t pos_ = 0;
  std::string word_;
  bool in_word_ = false;
  SplitCommand result_;
};

}  // namespace

SplitCommand SplitCommandLine(std::string_view line) {
  return Splitter(line).Run();
}

}  // namespace morvex
