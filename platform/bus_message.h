#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvex {

// The D-Bus wire format, as far as the few messages we exchange need it: method calls and
// signals we send (little-endian), and whatever messages the bus sends back, in either byte
// order, read far enough to match a reply to its call.

// Builds a message body (or any part of one) in little-endian order. Alignment counts from
// the start of the body, which the header pads to eight bytes.
class BusWriter {
public:
  void Byte(std::uint8_t value);
  void Boolean(bool value);
  void Uint32(std::uint32_t value);
  void Uint64(std::uint64_t value);
  void Double(double value);
  void String(std::string_view value);
  void ObjectPath(std::string_view value) { String(value); }
  void Signature(std::string_view value);
  // An array: Begin returns a mark for End, which fills in its length. `elementAlignment`
  // is the alignment of the element type (8 for structs and dictionary entries).
  struct ArrayMark {
    std::size_t lengthAt;
    std::size_t start;
  };
  ArrayMark BeginArray(std::size_t elementAlignment);
  void EndArray(ArrayMark mark);
  // A struct or dictionary entry starts on an eight-byte boundary.
  void BeginStruct() { Align(8); }

  const std::string& Bytes() const { return bytes_; }

private:
  void Align(std::size_t alignment);
  void Raw(const void* data, std::size_t size);

  std::string bytes_;
};

enum class BusMessageType : std::uint8_t {
  MethodCall = 1,
  MethodReturn = 2,
  Error = 3,
  Signal = 4,
};

// What we send: a method call or a signal with its body already written.
struct BusOutgoing {
  BusMessageType type = BusMessageType::MethodCall;
  std::string destination;  // empty: none (signals)
  std::string path;
  std::string interface;
  std::string member;
  std::string signature;  // of the body
  std::string body;
  bool noReplyExpected = false;
};

// The whole message for `serial` (never 0).
std::string EncodeBusMessage(const BusOutgoing& message, std::uint32_t serial);

// The parts of a received message that we look at.
struct BusIncoming {
  BusMessageType type = BusMessageType::Signal;
  bool bigEndian = false;
  std::uint32_t serial = 0;
  std::uint32_t replySerial = 0;  // 0: not a reply
  std::string errorName;
  std::string signature;
  std::uint32_t unixFds = 0;
  std::string body;
};

// The length of the message that starts `bytes`, once its first 16 bytes are there; 0 while
// fewer have arrived; nothing when they are no message header or claim more than the
// protocol's limit of 128 MiB.
std::optional<std::size_t> BusMessageLength(std::string_view bytes);

// Reads one whole message (as long as BusMessageLength says); nothing when it is malformed.
std::optional<BusIncoming> DecodeBusMessage(std::string_view bytes);

// Reads the body of a received message. Each call reads the next value of the type named,
// after its alignment; a read past the end or a value out of shape makes the reader fail
// for good, and every later call gives a default value.
class BusReader {
public:
  BusReader(std::string_view bytes, bool bigEndian) : bytes_(bytes), big_endian_(bigEndian) {}

  std::uint8_t Byte();
  std::uint32_t Uint32();
  std::uint64_t Uint64();
  std::string String();
  std::string Signature();
  // A struct or dictionary entry starts on an eight-byte boundary.
  void BeginStruct() { Align(8); }
  // Passes over one value of the single complete type that `signature` starts with, and
  // removes that type from the front of `signature`.
  void Skip(std::string_view& signature);

  bool Failed() const { return failed_; }
  std::size_t Position() const { return pos_; }

private:
  bool Align(std::size_t alignment);
  bool Take(void* out, std::size_t size);
  // `length` bytes and the NUL that must follow them.
  std::string Text(std::size_t length);
  void SkipArray(std::string_view element);

  std::string_view bytes_;
  bool big_endian_;
  std::size_t pos_ = 0;
  bool failed_ = false;
  int depth_ = 0;
};

}  // namespace morvex
