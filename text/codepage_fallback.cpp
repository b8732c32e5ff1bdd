/*
 * Converts between UTF-8 and a code page around an exact conversion that either converts the whole
 * text or gives nothing. Each direction first hands the whole input to `exact` in one call, and
 * only when that fails goes character by character. A character that does not convert is then
 * replaced on its own while its neighbours still convert.
 */
#include "text/codepage_fallback.h"

#include "text/double_byte_scan.h"
#include "text/utf8.h"

namespace morvex {

namespace {

// A run of valid UTF-8: whole when all of it converts, else character by character.
void AppendNarrowRun(std::string& out, std::string_view run, const ExactConversion& exact) {
  if (run.empty()) return;
  if (const auto whole = exact(run)) {
    out += *whole;
    return;
  }
  // The run holds only valid sequences, so each Utf8CharacterAt length cuts out one whole
  // character; for example, "aé" sent to a code page without é gives "a?".
  for (std::size_t pos = 0; pos < run.size();) {
    const std::size_t length = Utf8CharacterAt(run, pos).length;
    const auto one = exact(run.substr(pos, length));
    out += one ? *one : std::string(1, CodePage::kSubstitute);
    pos += length;
  }
}

}  // namespace

std::string NarrowWithSubstitutes(std::string_view utf8, const ExactConversion& exact) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t run_start = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const Utf8Character c = Utf8CharacterAt(utf8, pos);
    // An invalid byte ends the run of valid characters before it. That run is converted, the byte
    // becomes one substitute, and the next run starts after it, so `exact` never sees invalid
    // UTF-8.
    if (!c.valid) {
      AppendNarrowRun(out, utf8.substr(run_start, pos - run_start), exact);
      out += CodePage::kSubstitute;
      run_start = pos + c.length;
    }
    pos += c.length;
  }
  // The run after the last invalid byte, or the whole text when every byte was valid.
  AppendNarrowRun(out, utf8.substr(run_start), exact);
  return out;
}

std::string WidenWithReplacements(const CodePage& cp, std::string_view bytes,
                                  const ExactConversion& exact) {
  if (bytes.empty()) return {};
  if (auto whole = exact(bytes)) return std::move(*whole);
  std::string out;
  // Room for three UTF-8 bytes per input byte, the size of U+FFFD.
  out.reserve(bytes.size() * 3);
  for (std::size_t pos = 0; pos < bytes.size();) {
    // A lead byte is paired with the byte after it; a lead byte in the last position stands alone
    // and becomes one U+FFFD if `exact` rejects it.
    const std::size_t length = CharLengthAt(cp, bytes, pos);
    const auto one = exact(bytes.substr(pos, length));
    out += one ? *one : std::string(kReplacementUtf8);
    pos += length;
  }
  return out;
}

}  // namespace morvex
