#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

namespace morvex {

// The last bytes of a stream, at most a fixed number of them, and how many came before
// those. Its memory is taken when the first bytes come and given back by Clear().
class ByteTail {
public:
  explicit ByteTail(std::size_t capacity);

  void Append(std::string_view bytes);
  // The bytes kept, oldest first: the first piece, then the second (often empty).
  std::pair<std::string_view, std::string_view> Pieces() const;
  std::size_t Size() const { return size_; }
  // How many bytes were appended before those kept.
  std::uint64_t Dropped() const { return dropped_; }
  // Forgets everything, as if newly made.
  void Clear();

private:
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t start_ = 0;  // where the oldest byte kept lies in buffer_
  std::size_t size_ = 0;
  std::uint64_t dropped_ = 0;
};

}  // namespace morvex
