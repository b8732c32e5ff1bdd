/*
 * Code pages as Windows converts them: each WindowsCodePage resolves its code page id, reads its
 * lead bytes from the system once, and handles UTF-8 itself by replacing only invalid bytes. Other
 * code pages go through NarrowWithSubstitutes and WidenWithReplacements, which get their
 * conversions from ExactNarrow or ExactWiden; those return a whole converted piece or nothing.
 * Each exact function first asks the system for the size, then converts into a buffer of that
 * size, and rejects the piece if the two calls disagree.
 */
#include <windows.h>

#include <array>
#include <optional>
#include <string>

#include "platform/wide_text.h"
#include "text/codepage.h"
#include "text/codepage_fallback.h"
#include "text/utf8.h"

namespace morvex {

namespace {

// The system reads the default character as a NUL-terminated string.
constexpr char kDefaultCharacter[] = {CodePage::kSubstitute, '\0'};

// No best fit: without the flag é comes back as e, and ¥ as the backslash.
std::optional<std::string> ExactNarrow(UINT cp, std::string_view valid_utf8) {
  // The system narrows from UTF-16, so the UTF-8 is widened first.
  const std::wstring text = Utf8ToWide(valid_utf8);
  const int size = static_cast<int>(text.size());
  BOOL used_default = FALSE;
  // This first call, with no buffer, only measures. used_default tells whether any character
  // needed the substitute, and if so the whole piece counts as not convertible.
  const int n = WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0,
                                    kDefaultCharacter, &used_default);
  if (n <= 0 || used_default) return std::nullopt;
  std::string out(static_cast<std::size_t>(n), '\0');
  // The second call fills the measured buffer; a different length or a substitute used now rejects
  // the piece all the same.
  if (WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, text.data(), size, out.data(), n,
                          kDefaultCharacter, &used_default) != n ||
      used_default) {
    return std::nullopt;
  }
  return out;
}

// Without MB_ERR_INVALID_CHARS an undefined pair would come back as a katakana middle dot.
std::optional<std::string> ExactWiden(UINT cp, std::string_view bytes) {
  const int size = static_cast<int>(bytes.size());
  const int n = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring units(static_cast<std::size_t>(n), L'\0');
  if (MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data(), size, units.data(), n) != n) {
    return std::nullopt;
  }
  return WideToUtf8(units);
}

// A code page as the system converts it.
class WindowsCodePage final : public CodePage {
public:
  // CP_ACP is resolved to the process's actual code page, so id_, Name and IsUtf8 describe that
  // page (CP1252, say) rather than the CP_ACP constant.
  explicit WindowsCodePage(UINT id) : id_(id == CP_ACP ? GetACP() : id) {
    name_ = "CP" + std::to_string(id_);
    // Each of the 256 byte values is asked once here, so IsLeadByte is a table lookup; for a
    // single-byte page every entry is false.
    for (int b = 0; b < 256; ++b)
      lead_[static_cast<std::size_t>(b)] = IsDBCSLeadByteEx(id_, static_cast<BYTE>(b)) != FALSE;
  }

  std::string FromUnicode(std::string_view utf8) const override {
    // UTF-8 needs no system conversion: each invalid byte becomes one substitute and the rest
    // passes through.
    if (IsUtf8()) return ReplaceInvalidUtf8(utf8, std::string_view(&kSubstitute, 1));
    const UINT id = id_;
    return NarrowWithSubstitutes(utf8,
                                 [id](std::string_view text) { return ExactNarrow(id, text); });
  }

  std::string ToUnicode(std::string_view bytes) const override {
    if (IsUtf8()) return ReplaceInvalidUtf8(bytes, kReplacementUtf8);
    const UINT id = id_;
    return WidenWithReplacements(*this, bytes,
                                 [id](std::string_view text) { return ExactWiden(id, text); });
  }

  bool IsLeadByte(unsigned char byte) const override { return lead_[byte]; }
  // This compares the resolved id, so System() reports UTF-8 when the process code page is UTF-8.
  bool IsUtf8() const override { return id_ == CP_UTF8; }
  const std::string& Name() const override { return name_; }

private:
  UINT id_;
  std::string name_;
  std::array<bool, 256> lead_{};
};

}  // namespace

const CodePage& CodePage::System() {
  // A function-local static, made once on first use.
  static const WindowsCodePage instance(CP_ACP);
  return instance;
}

const CodePage& CodePage::Cp932() {
  static const WindowsCodePage instance(932);
  return instance;
}

const CodePage& CodePage::Utf8() {
  static const WindowsCodePage instance(CP_UTF8);
  return instance;
}

}  // namespace morvex
