/*
 * Encodes outgoing D-Bus messages and decodes incoming ones. EncodeBusMessage uses BusWriter to
 * write the fixed header, an array of string header fields and padding to eight bytes, then
 * appends the ready-made body. On the reading side, BusMessageLength works out the total size from
 * the first 16 bytes, so a caller can wait until a whole message is buffered. DecodeBusMessage
 * then walks the header fields with a BusReader, keeps the few it needs and passes over the rest
 * by their signatures. BusReader fails for good on the first short or misshaped read, so callers
 * check Failed once at the end rather than after each value.
 */
#include "platform/bus_message.h"

#include <cstring>

namespace morvex {

namespace {

constexpr char kLittleEndian = 'l';
constexpr char kBigEndian = 'B';
constexpr std::uint8_t kProtocolVersion = 1;
constexpr std::uint8_t kNoReplyExpected = 0x1;
// The endianness byte, type, flags, version, body length and serial take 12 bytes, and the 4-byte
// length of the fields array follows them.
constexpr std::size_t kFixedHeader = 16;
// Rejecting any size over this before adding sizes together keeps the 64-bit sums in
// BusMessageLength far from overflow.
constexpr std::size_t kMaxMessage = 128u * 1024 * 1024;
// Bounds Skip's recursion through nested arrays, structs and variants.
constexpr int kMaxDepth = 64;

enum HeaderField : std::uint8_t {
  kPath = 1,
  kInterface = 2,
  kMember = 3,
  kErrorName = 4,
  kReplySerial = 5,
  kDestination = 6,
  kSignatureField = 8,
  kUnixFds = 9,
};

// Rounds up to a multiple of alignment. Example: Aligned(13, 8) is 16, and Aligned(16, 8) stays
// 16.
std::size_t Aligned(std::size_t offset, std::size_t alignment) {
  return (offset + alignment - 1) / alignment * alignment;
}

// How many characters of `signature` its first single complete type takes; 0 when it has
// none.
std::size_t SingleTypeLength(std::string_view signature) {
  // An 'a' does not end a type, so the loop goes on until a basic type or a closing bracket leaves
  // nothing open. Example: "a{sv}i" gives 5, "ai" gives 2, and a leading ")" gives 0.
  std::size_t length = 0;
  int open = 0;
  while (length < signature.size()) {
    const char c = signature[length++];
    if (c == 'a') continue;
    if (c == '(' || c == '{') ++open;
    if (c == ')' || c == '}') --open;
    if (open < 0) return 0;
    if (open == 0) return length;
  }
  return 0;
}

// Gives the alignment of a value from its first type character. Every type not listed here,
// including 'a', 's', 'o', 'u', 'i', 'b' and 'h', aligns to 4.
std::size_t AlignmentOf(char type) {
  switch (type) {
    case '(':
    case '{':
    case 'x':
    case 't':
    case 'd':
      return 8;
    case 'n':
    case 'q':
      return 2;
    case 'y':
    case 'g':
    case 'v':
      return 1;
    default:
      return 4;
  }
}

// Reads four bytes in the message's byte order, with no alignment requirement on p.
std::uint32_t Load32(const char* p, bool bigEndian) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return bigEndian ? (std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 |
                      std::uint32_t{b[2]} << 8 | b[3])
                   : (std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 |
                      std::uint32_t{b[1]} << 8 | b[0]);
}

// Empty values are left out of the header, so a signal needs no destination and a message without
// a body needs no signature. Each field is a struct: its code byte, then a variant written as the
// value's type signature followed by the value.
void StringField(BusWriter& header, HeaderField code, const char* type, std::string_view value) {
  if (value.empty()) return;
  header.BeginStruct();
  header.Byte(code);
  header.Signature(type);
  if (type[0] == 'g') {
    header.Signature(value);
  } else {
    header.String(value);
  }
}

}  // namespace

void BusWriter::Align(std::size_t alignment) {
  // Pads with zero bytes; offsets count from the start of this writer's buffer.
  bytes_.resize(Aligned(bytes_.size(), alignment), '\0');
}

void BusWriter::Raw(const void* data, std::size_t size) {
  bytes_.append(static_cast<const char*>(data), size);
}

void BusWriter::Byte(std::uint8_t value) {
  Raw(&value, 1);
}

void BusWriter::Boolean(bool value) {
  Uint32(value ? 1 : 0);
}

// Always little-endian, which matches the 'l' that EncodeBusMessage writes as the first byte.
void BusWriter::Uint32(std::uint32_t value) {
  Align(4);
  const unsigned char b[4] = {
      static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
      static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  Raw(b, 4);
}

void BusWriter::Uint64(std::uint64_t value) {
  // The 8-byte alignment comes first. The two halves then follow, low word first, which gives a
  // little-endian 64-bit value.
  Align(8);
  Uint32(static_cast<std::uint32_t>(value));
  Uint32(static_cast<std::uint32_t>(value >> 32));
}

void BusWriter::Double(double value) {
  std::uint64_t bits;
  // The double's bit pattern is sent unchanged.
  std::memcpy(&bits, &value, sizeof bits);
  Uint64(bits);
}

void BusWriter::String(std::string_view value) {
  // A string carries a 32-bit length and a NUL that the length does not count; a signature, below,
  // carries a one-byte length.
  Uint32(static_cast<std::uint32_t>(value.size()));
  Raw(value.data(), value.size());
  Byte(0);
}

void BusWriter::Signature(std::string_view value) {
  Byte(static_cast<std::uint8_t>(value.size()));
  Raw(value.data(), value.size());
  Byte(0);
}

BusWriter::ArrayMark BusWriter::BeginArray(std::size_t elementAlignment) {
  Align(4);
  // The length slot is written as 0 now and patched by EndArray. The padding up to the element
  // alignment is not counted in the length.
  const std::size_t lengthAt = bytes_.size();
  Uint32(0);
  Align(elementAlignment);
  return {lengthAt, bytes_.size()};
}

void BusWriter::EndArray(ArrayMark mark) {
  // Example: an array whose elements start at offset 16 and end at 40 gets the length 24, stored
  // little-endian at lengthAt.
  const auto length = static_cast<std::uint32_t>(bytes_.size() - mark.start);
  for (int i = 0; i < 4; ++i) bytes_[mark.lengthAt + i] = static_cast<char>(length >> (8 * i));
}

std::string EncodeBusMessage(const BusOutgoing& message, std::uint32_t serial) {
  BusWriter header;
  header.Byte(static_cast<std::uint8_t>(kLittleEndian));
  // The BusMessageType values are the wire codes 1 to 4.
  header.Byte(static_cast<std::uint8_t>(message.type));
  header.Byte(message.noReplyExpected ? kNoReplyExpected : 0);
  header.Byte(kProtocolVersion);
  header.Uint32(static_cast<std::uint32_t>(message.body.size()));
  header.Uint32(serial);
  // Header fields are structs, hence the alignment of 8. Because this writer starts at the
  // message's first byte, the fields begin at offset 16.
  const BusWriter::ArrayMark fields = header.BeginArray(8);
  StringField(header, kPath, "o", message.path);
  StringField(header, kInterface, "s", message.interface);
  StringField(header, kMember, "s", message.member);
  StringField(header, kDestination, "s", message.destination);
  StringField(header, kSignatureField, "g", message.signature);
  header.EndArray(fields);
  header.BeginStruct();  // the body starts on an eight-byte boundary
  // The body follows the padding, so its own alignment, counted from its start, matches what the
  // receiver sees.
  return header.Bytes() + message.body;
}

std::optional<std::size_t> BusMessageLength(std::string_view bytes) {
  // With fewer than 16 bytes the answer is 0, meaning read more, which differs from nullopt for
  // bytes that cannot be a header.
  if (bytes.size() < kFixedHeader) return std::size_t{0};
  if (bytes[0] != kLittleEndian && bytes[0] != kBigEndian) return std::nullopt;
  const bool big = bytes[0] == kBigEndian;
  const std::uint64_t body = Load32(bytes.data() + 4, big);
  const std::uint64_t fields = Load32(bytes.data() + 12, big);
  if (body > kMaxMessage || fields > kMaxMessage) return std::nullopt;
  // Example: a fields length of 110 and a body of 8 give Aligned(126, 8) + 8 = 136, because the
  // body follows padding to eight bytes that the fields length does not count.
  const std::uint64_t total = Aligned(kFixedHeader + fields, 8) + body;
  if (total > kMaxMessage) return std::nullopt;
  return static_cast<std::size_t>(total);
}

std::optional<BusIncoming> DecodeBusMessage(std::string_view bytes) {
  const std::optional<std::size_t> length = BusMessageLength(bytes);
  if (!length || *length == 0 || *length > bytes.size()) return std::nullopt;
  BusIncoming message;
  message.bigEndian = bytes[0] == kBigEndian;
  const auto type = static_cast<std::uint8_t>(bytes[1]);
  // Only the four known message types are accepted; any other code makes the message malformed.
  if (type < 1 || type > 4) return std::nullopt;
  message.type = static_cast<BusMessageType>(type);
  const std::uint32_t bodyLength = Load32(bytes.data() + 4, message.bigEndian);
  message.serial = Load32(bytes.data() + 8, message.bigEndian);
  const std::uint32_t fieldsLength = Load32(bytes.data() + 12, message.bigEndian);

  // The fields array is read in place: its elements are aligned from the message's start.
  const std::size_t fieldsEnd = kFixedHeader + fieldsLength;
  // Bounding the reader at the end of the fields array keeps field parsing out of the padding and
  // the body.
  BusReader fields(bytes.substr(0, fieldsEnd), message.bigEndian);
  // Moves the reader past the fixed header without decoding it.
  for (std::size_t skipped = 0; skipped < kFixedHeader; ++skipped) fields.Byte();
  while (!fields.Failed() && fields.Position() < fieldsEnd) {
    fields.BeginStruct();
    const std::uint8_t code = fields.Byte();
    const std::string valueType = fields.Signature();
    // A known field code that arrives with an unexpected type falls through to the last branch and
    // is skipped like an unknown one.
    if (code == kErrorName && valueType == "s") {
      message.errorName = fields.String();
    } else if (code == kReplySerial && valueType == "u") {
      message.replySerial = fields.Uint32();
    } else if (code == kSignatureField && valueType == "g") {
      message.signature = fields.Signature();
    } else if (code == kUnixFds && valueType == "u") {
      message.unixFds = fields.Uint32();
    } else {
      std::string_view rest = valueType;
      fields.Skip(rest);
      // Leftover signature characters mean the variant did not hold exactly one complete type, so
      // the message is malformed.
      if (!rest.empty()) return std::nullopt;
    }
  }
  if (fields.Failed()) return std::nullopt;
  const std::size_t bodyStart = Aligned(kFixedHeader + fieldsLength, 8);
  // BusMessageLength has already checked that the whole body is present in bytes.
  message.body.assign(bytes.substr(bodyStart, bodyLength));
  return message;
}

bool BusReader::Align(std::size_t alignment) {
  const std::size_t next = Aligned(pos_, alignment);
  // Failing when the padding would run past the end of the data keeps pos_ within bytes_.
  if (next > bytes_.size()) {
    failed_ = true;
    return false;
  }
  pos_ = next;
  return true;
}

bool BusReader::Take(void* out, std::size_t size) {
  // Each value aligns to its own size of 1, 2, 4 or 8. On failure the output is zeroed, so callers
  // get 0 rather than leftover memory.
  if (failed_ || !Align(size) || bytes_.size() - pos_ < size) {
    failed_ = true;
    std::memset(out, 0, size);
    return false;
  }
  std::memcpy(out, bytes_.data() + pos_, size);
  // Bytes are reversed for big-endian messages; little-endian ones are copied unchanged.
  if (big_endian_) {
    auto* b = static_cast<unsigned char*>(out);
    for (std::size_t i = 0; i < size / 2; ++i) std::swap(b[i], b[size - 1 - i]);
  }
  pos_ += size;
  return true;
}

std::uint8_t BusReader::Byte() {
  std::uint8_t value = 0;
  Take(&value, 1);
  return value;
}

std::uint32_t BusReader::Uint32() {
  std::uint32_t value = 0;
  Take(&value, 4);
  return value;
}

std::uint64_t BusReader::Uint64() {
  std::uint64_t value = 0;
  Take(&value, 8);
  return value;
}

std::string BusReader::String() {
  return Text(Uint32());
}

std::string BusReader::Signature() {
  return Text(Byte());
}

std::string BusReader::Text(std::size_t length) {
  // The text must be followed by a NUL that lies inside the data.
  if (failed_ || bytes_.size() - pos_ < length + 1 || bytes_[pos_ + length] != 0) {
    failed_ = true;
    return {};
  }
  std::string value(bytes_.substr(pos_, length));
  pos_ += length + 1;
  return value;
}

void BusReader::SkipArray(std::string_view element) {
  const std::uint32_t length = Uint32();
  // The byte length excludes the padding before the first element, so the reader aligns first and
  // then checks the bounds.
  if (failed_ || !Align(AlignmentOf(element[0])) || bytes_.size() - pos_ < length) {
    failed_ = true;
    return;
  }
  const std::size_t end = pos_ + length;
  // An empty array, of length 0, skips nothing. Each element restarts from the same element
  // signature.
  while (!failed_ && pos_ < end) {
    std::string_view rest = element;
    Skip(rest);
  }
  // The last element must end exactly at the array's declared end.
  if (pos_ != end) failed_ = true;
}

void BusReader::Skip(std::string_view& signature) {
  // Running out of signature or nesting past kMaxDepth fails the reader instead of recursing any
  // further.
  if (failed_ || signature.empty() || depth_ >= kMaxDepth) {
    failed_ = true;
    return;
  }
  ++depth_;
  const char type = signature[0];
  signature.remove_prefix(1);
  switch (type) {
    case 'y':
      Byte();
      break;
    case 'n':
    case 'q': {
      // 16-bit values have no reader method of their own, so they are taken raw.
      std::uint16_t ignored;
      Take(&ignored, 2);
      break;
    }
    case 'b':
    case 'i':
    case 'u':
    case 'h':
      Uint32();
      break;
    case 'x':
    case 't':
    case 'd':
      Uint64();
      break;
    case 's':
    case 'o':
      String();
      break;
    case 'g':
      Signature();
      break;
    case 'v': {
      // A variant carries its own signature, which must hold exactly one complete type.
      const std::string inner = Signature();
      std::string_view rest = inner;
      Skip(rest);
      if (!rest.empty()) failed_ = true;
      break;
    }
    case 'a': {
      // The element type follows the 'a'. Example: for "a{sv}" the rest "{sv}" gives 4, and those
      // 4 characters are removed from signature once the elements are skipped.
      const std::size_t typeLength = SingleTypeLength(signature);
      if (typeLength == 0) {
        failed_ = true;
        break;
      }
      SkipArray(signature.substr(0, typeLength));
      signature.remove_prefix(typeLength);
      break;
    }
    case '(':
    case '{': {
      const char close = type == '(' ? ')' : '}';
      Align(8);
      while (!failed_ && !signature.empty() && signature[0] != close) Skip(signature);
      if (signature.empty()) {
        failed_ = true;
        break;
      }
      signature.remove_prefix(1);
      break;
    }
    default:
      failed_ = true;
      break;
  }
  --depth_;
}

}  // namespace morvex
