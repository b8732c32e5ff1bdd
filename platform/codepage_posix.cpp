#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/double_byte_scan.h"
#include "platform/utf8.h"

namespace morvex {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

// Lead-byte ranges of the double-byte code pages a locale may name.
struct LeadRange {
  unsigned char first;
  unsigned char last;
};

std::array<bool, 256> LeadBytesFor(std::string_view name) {
  std::array<bool, 256> table{};
  const std::string upper = AsciiUpperCase(name);
  auto mark = [&](std::initializer_list<LeadRange> ranges) {
    for (auto r : ranges)
      for (int b = r.first; b <= r.last; ++b) table[static_cast<std::size_t>(b)] = true;
  };
  if (upper == "CP932" || upper == "WINDOWS-31J" || upper == "SHIFT_JIS" || upper == "SJIS" ||
      upper == "SHIFT-JIS" || upper == "MS_KANJI") {
    mark({{0x81, 0x9F}, {0xE0, 0xFC}});
  } else if (upper == "GBK" || upper == "CP936" || upper == "BIG5" || upper == "CP950" ||
             upper == "BIG5-HKSCS" || upper == "CP949" || upper == "UHC") {
    mark({{0x81, 0xFE}});
  }
  return table;
}

bool IsUtf8Name(std::string_view name) {
  const std::string upper = AsciiUpperCase(name);
  return upper == "UTF-8" || upper == "UTF8";
}

// Valid UTF-8 sequence length at `pos`, or 0 when the bytes there are not valid UTF-8.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
  const Utf8Character c = Utf8CharacterAt(text, pos);
  return c.valid ? c.length : 0;
}

// Converts with iconv, replacing each input sequence that does not convert: `skip` tells
// how many input bytes such a sequence spans, `substitute` what is written instead.
template <typename SkipFn>
std::string Convert(const char* to, const char* from, std::string_view input, SkipFn skip,
                    std::string_view substitute) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
  std::string out;
  out.reserve(input.size() * 2);
  std::array<char, 4096> buffer{};
  std::size_t pos = 0;
  while (pos < input.size()) {
    char* in_ptr = const_cast<char*>(input.data() + pos);
    std::size_t in_left = input.size() - pos;
    char* out_ptr = buffer.data();
    std::size_t out_left = buffer.size();
    const std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    const int err = errno;
    out.append(buffer.data(), buffer.size() - out_left);
    pos = input.size() - in_left;
    if (rc != static_cast<std::size_t>(-1)) continue;
    if (err == E2BIG) continue;
    // EILSEQ or EINVAL: an unconvertible or cut-off sequence.
    out.append(substitute);
    pos += std::max<std::size_t>(1, skip(input, pos));
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // Flush any shift state.
  char* out_ptr = buffer.data();
  std::size_t out_left = buffer.size();
  iconv(cd, nullptr, nullptr, &out_ptr, &out_left);
  out.append(buffer.data(), buffer.size() - out_left);
  iconv_close(cd);
  return out;
}

std::string SanitizeUtf8(std::string_view text, std::string_view substitute) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t len = Utf8SequenceLength(text, pos);
    if (len == 0) {
      out.append(substitute);
      ++pos;
    } else {
      out.append(text.substr(pos, len));
      pos += len;
    }
  }
  return out;
}

std::string LocaleCharset() {
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return "UTF-8";
  std::string name = nl_langinfo_l(CODESET, loc);
  freelocale(loc);
  const std::string upper = AsciiUpperCase(name);
  // The C locale reports plain ASCII, yet file names on such systems are UTF-8 (Qt treats
  // them so too); taking ASCII would garble every non-ASCII path.
  if (name.empty() || upper == "ANSI_X3.4-1968" || upper == "ASCII" || upper == "US-ASCII")
    return "UTF-8";
  return name;
}

}  // namespace

struct CodePage::Impl {
  std::string name;
  bool utf8 = false;
  std::array<bool, 256> lead{};
};

CodePage::CodePage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CodePage::~CodePage() = default;

namespace {
std::unique_ptr<CodePage::Impl> MakeImpl(const std::string& name) {
  auto impl = std::make_unique<CodePage::Impl>();
  impl->name = name;
  impl->utf8 = IsUtf8Name(name);
  impl->lead = LeadBytesFor(name);
  return impl;
}
}  // namespace

const CodePage& CodePage::System() {
  static const CodePage instance(MakeImpl(LocaleCharset()));
  return instance;
}

const CodePage& CodePage::Cp932() {
  static const CodePage instance(MakeImpl("CP932"));
  return instance;
}

const CodePage& CodePage::Utf8() {
  static const CodePage instance(MakeImpl("UTF-8"));
  return instance;
}

std::string CodePage::FromUnicode(std::string_view utf8) const {
  const std::string_view substitute(&kSubstitute, 1);
  if (impl_->utf8) return SanitizeUtf8(utf8, substitute);
  return Convert(
      impl_->name.c_str(), "UTF-8", utf8,
      [](std::string_view text, std::size_t pos) { return Utf8SequenceLength(text, pos); },
      substitute);
}

std::string CodePage::ToUnicode(std::string_view bytes) const {
  if (impl_->utf8) return SanitizeUtf8(bytes, kReplacementUtf8);
  const auto* self = this;
  return Convert(
      "UTF-8", impl_->name.c_str(), bytes,
      [self](std::string_view text, std::size_t pos) { return CharLengthAt(*self, text, pos); },
      kReplacementUtf8);
}

bool CodePage::IsLeadByte(unsigned char byte) const {
  return impl_->lead[byte];
}
bool CodePage::IsUtf8() const {
  return impl_->utf8;
}
const std::string& CodePage::Name() const {
  return impl_->name;
}

}  // namespace morvex
