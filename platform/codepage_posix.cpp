#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <array>
#include <optional>
#include <string>

#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/codepage_fallback.h"
#include "platform/utf8.h"

namespace morvex {

namespace {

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

// The whole of `input` converted by iconv, or nothing when any of it does not convert.
std::optional<std::string> ExactConvert(const char* to, const char* from, std::string_view input) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  out.reserve(input.size() * 2);
  std::array<char, 4096> buffer{};
  char* in_ptr = const_cast<char*>(input.data());
  std::size_t in_left = input.size();
  bool converted = true;
  while (converted && in_left > 0) {
    char* out_ptr = buffer.data();
    std::size_t out_left = buffer.size();
    const std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    const int err = errno;
    out.append(buffer.data(), buffer.size() - out_left);
    // E2BIG only asks for another round; EILSEQ, or EINVAL for a sequence cut short, ends it.
    if (rc == static_cast<std::size_t>(-1) && err != E2BIG) converted = false;
  }
  if (converted) {  // the shift state's closing bytes, where the encoding has one
    char* out_ptr = buffer.data();
    std::size_t out_left = buffer.size();
    converted = iconv(cd, nullptr, nullptr, &out_ptr, &out_left) != static_cast<std::size_t>(-1);
    out.append(buffer.data(), buffer.size() - out_left);
  }
  iconv_close(cd);
  if (!converted) return std::nullopt;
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
// Whether iconv converts between UTF-8 and the character set `name`.
bool IconvKnows(const std::string& name) {
  iconv_t cd = iconv_open(name.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

std::unique_ptr<CodePage::Impl> MakeImpl(const std::string& name) {
  auto impl = std::make_unique<CodePage::Impl>();
  impl->name = name;
  // A character set iconv cannot convert would turn every name into substitutes; the
  // names on such a system are taken as the bytes they are, as in UTF-8.
  impl->utf8 = IsUtf8Name(name) || !IconvKnows(name);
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
  if (impl_->utf8) return ReplaceInvalidUtf8(utf8, std::string_view(&kSubstitute, 1));
  const char* name = impl_->name.c_str();
  // iconv maps some characters to another one's bytes (¥ to the backslash in CP932): only
  // bytes that read back as the same text count.
  return NarrowWithSubstitutes(utf8, [name](std::string_view text) {
    std::optional<std::string> bytes = ExactConvert(name, "UTF-8", text);
    if (!bytes) return bytes;
    const std::optional<std::string> back = ExactConvert("UTF-8", name, *bytes);
    if (!back || *back != text) return std::optional<std::string>();
    return bytes;
  });
}

std::string CodePage::ToUnicode(std::string_view bytes) const {
  if (impl_->utf8) return ReplaceInvalidUtf8(bytes, kReplacementUtf8);
  const char* name = impl_->name.c_str();
  return WidenWithReplacements(
      *this, bytes, [name](std::string_view text) { return ExactConvert("UTF-8", name, text); });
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
