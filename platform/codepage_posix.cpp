#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "text/ascii_case.h"
#include "text/codepage.h"
#include "text/codepage_fallback.h"
#include "text/utf8.h"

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

// A character set as iconv converts it.
class IconvCodePage final : public CodePage {
public:
  explicit IconvCodePage(std::string name)
      : name_(std::move(name)),
        // A character set iconv cannot convert would turn every name into substitutes; the
        // names on such a system are taken as the bytes they are, as in UTF-8.
        utf8_(IsUtf8Name(name_) || !IconvKnows(name_)),
        lead_(LeadBytesFor(name_)) {}

  std::string FromUnicode(std::string_view utf8) const override {
    if (utf8_) return ReplaceInvalidUtf8(utf8, std::string_view(&kSubstitute, 1));
    const char* name = name_.c_str();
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

  std::string ToUnicode(std::string_view bytes) const override {
    if (utf8_) return ReplaceInvalidUtf8(bytes, kReplacementUtf8);
    const char* name = name_.c_str();
    return WidenWithReplacements(
        *this, bytes, [name](std::string_view text) { return ExactConvert("UTF-8", name, text); });
  }

  bool IsLeadByte(unsigned char byte) const override { return lead_[byte]; }
  bool IsUtf8() const override { return utf8_; }
  const std::string& Name() const override { return name_; }

private:
  // Whether iconv converts between UTF-8 and the character set `name`.
  static bool IconvKnows(const std::string& name) {
    iconv_t cd = iconv_open(name.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
  }

  std::string name_;
  bool utf8_ = false;
  std::array<bool, 256> lead_{};
};

}  // namespace

const CodePage& CodePage::System() {
  static const IconvCodePage instance(LocaleCharset());
  return instance;
}

const CodePage& CodePage::Cp932() {
  static const IconvCodePage instance("CP932");
  return instance;
}

const CodePage& CodePage::Utf8() {
  static const IconvCodePage instance("UTF-8");
  return instance;
}

}  // namespace morvex
