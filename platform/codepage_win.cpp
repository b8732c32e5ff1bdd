#include <windows.h>

#include <array>
#include <string>

#include "platform/codepage.h"

namespace morvex {

struct CodePage::Impl {
  UINT id = CP_ACP;
  std::string name;
  std::array<bool, 256> lead{};
};

namespace {

std::wstring Widen(UINT cp, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int n = MultiByteToWideChar(cp, 0, bytes.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(cp, 0, bytes.data(), size, out.data(), n);
  return out;
}

std::string Narrow(UINT cp, std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const bool utf8 = cp == CP_UTF8;
  const char substitute = CodePage::kSubstitute;
  const int n = WideCharToMultiByte(cp, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(cp, 0, text.data(), size, out.data(), n, utf8 ? nullptr : &substitute,
                      nullptr);
  return out;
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
  return Narrow(impl_->id, Widen(CP_UTF8, utf8));
}

std::string CodePage::ToUnicode(std::string_view bytes) const {
  return Narrow(CP_UTF8, Widen(impl_->id, bytes));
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
