#include <windows.h>

#include <array>
#include <optional>
#include <string>

#include "platform/codepage.h"
#include "platform/codepage_fallback.h"
#include "platform/utf8.h"

namespace morvex {

struct CodePage::Impl {
  UINT id = CP_ACP;
  std::string name;
  std::array<bool, 256> lead{};
};

namespace {

// The system reads the default character as a NUL-terminated string.
constexpr char kDefaultCharacter[] = {CodePage::kSubstitute, '\0'};

// No best fit: without the flag é comes back as e, and ¥ as the backslash.
std::optional<std::string> ExactNarrow(UINT cp, std::string_view valid_utf8) {
  const std::u16string units = Utf8ToUtf16(valid_utf8);
  const std::wstring text(units.begin(), units.end());
  const int size = static_cast<int>(text.size());
  BOOL used_default = FALSE;
  const int n = WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0,
                                    kDefaultCharacter, &used_default);
  if (n <= 0 || used_default) return std::nullopt;
  std::string out(static_cast<std::size_t>(n), '\0');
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
  return Utf16ToUtf8(std::u16string(units.begin(), units.end()));
}

std::unique_ptr<CodePage::Impl> MakeImpl(UINT id) {
  auto impl = std::make_unique<CodePage::Impl>();
  impl->id = id == CP_ACP ? GetACP() : id;
  impl->name = "CP" + std::to_string(impl->id);
  for (int b = 0; b < 256; ++b)
    impl->lead[static_cast<std::size_t>(b)] =
        IsDBCSLeadByteEx(impl->id, static_cast<BYTE>(b)) != FALSE;
  return impl;
}

}  // namespace

CodePage::CodePage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CodePage::~CodePage() = default;

const CodePage& CodePage::System() {
  static const CodePage instance(MakeImpl(CP_ACP));
  return instance;
}

const CodePage& CodePage::Cp932() {
  static const CodePage instance(MakeImpl(932));
  return instance;
}

const CodePage& CodePage::Utf8() {
  static const CodePage instance(MakeImpl(CP_UTF8));
  return instance;
}

std::string CodePage::FromUnicode(std::string_view utf8) const {
  if (IsUtf8()) return ReplaceInvalidUtf8(utf8, std::string_view(&kSubstitute, 1));
  const UINT id = impl_->id;
  return NarrowWithSubstitutes(utf8, [id](std::string_view text) { return ExactNarrow(id, text); });
}

std::string CodePage::ToUnicode(std::string_view bytes) const {
  if (IsUtf8()) return ReplaceInvalidUtf8(bytes, kReplacementUtf8);
  const UINT id = impl_->id;
  return WidenWithReplacements(*this, bytes,
                               [id](std::string_view text) { return ExactWiden(id, text); });
}

bool CodePage::IsLeadByte(unsigned char byte) const {
  return impl_->lead[byte];
}
bool CodePage::IsUtf8() const {
  return impl_->id == CP_UTF8;
}
const std::string& CodePage::Name() const {
  return impl_->name;
}

}  // namespace morvex
