/*
 * Keeps the newest bytes of a stream in a ring buffer. Append writes after the last kept byte, and
 * past capacity it moves the start over the oldest bytes while counting them as dropped. Pieces
 * returns two views because the kept bytes may wrap past the buffer's end.
 */
#include "runner/byte_tail.h"

#include <algorithm>
#include <cstring>

namespace morvex {

ByteTail::ByteTail(std::size_t capacity) : capacity_(capacity) {}

void ByteTail::Append(std::string_view bytes) {
  // A chunk at least capacity long replaces everything: with capacity 4, size 3 and a 6-byte
  // chunk, 3+2 are dropped and its last 4 kept.
  if (bytes.size() >= capacity_) {
    dropped_ += size_ + (bytes.size() - capacity_);
    bytes.remove_prefix(bytes.size() - capacity_);
    start_ = 0;
    size_ = 0;
  } else if (size_ + bytes.size() > capacity_) {
    const std::size_t overflow = size_ + bytes.size() - capacity_;
    dropped_ += overflow;
    start_ = (start_ + overflow) % capacity_;
    size_ -= overflow;
  }
  if (bytes.empty()) return;
  // Pages of the buffer become resident only as they are written.
  if (buffer_ == nullptr) buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  const std::size_t end = (start_ + size_) % capacity_;
  const std::size_t first = std::min(bytes.size(), capacity_ - end);
  std::memcpy(buffer_.get() + end, bytes.data(), first);
  std::memcpy(buffer_.get(), bytes.data() + first, bytes.size() - first);
  size_ += bytes.size();
}

std::pair<std::string_view, std::string_view> ByteTail::Pieces() const {
  if (size_ == 0) return {};
  const std::size_t first = std::min(size_, capacity_ - start_);
  return {std::string_view(buffer_.get() + start_, first),
          std::string_view(buffer_.get(), size_ - first)};
}

void ByteTail::Clear() {
  buffer_.reset();
  start_ = 0;
  size_ = 0;
  dropped_ = 0;
}

}  // namespace morvex
