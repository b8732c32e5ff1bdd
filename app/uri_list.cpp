/*
 * Turns a dropped URI list into local paths in stages: LocalFileUriPaths splits the text into
 * lines and drops comments, LocalPathOf accepts only a file URI with an empty or "localhost" host
 * and an absolute path, and Decoded undoes the percent escapes. PathOfFileUriPath then turns one
 * such decoded path into a path in the platform's style and code page.
 */
#include "app/uri_list.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "text/ascii_case.h"
#include "text/int32_parse.h"
#include "text/paths.h"

namespace morvex {

namespace {

constexpr std::string_view kFileScheme = "file:";
constexpr std::string_view kAuthorityStart = "//";
constexpr std::string_view kLocalHost = "localhost";

// An escape is a percent sign and two hexadecimal digits.
constexpr std::size_t kEscapeDigits = 2;
constexpr int kHexadecimal = 16;

// The bytes of a URI path with every escape decoded; nothing for a broken escape or one
// that stands for a byte no file name can hold.
std::optional<std::string> Decoded(std::string_view path) {
  std::string bytes;
  bytes.reserve(path.size());
  for (std::size_t pos = 0; pos < path.size(); ++pos) {
    if (path[pos] != '%') {
      bytes += path[pos];
      continue;
    }
    // At least two characters must follow the '%': "a%4" has size 3 and the '%' at 1, so 3 - 1 = 2
    // fails.
    if (path.size() - pos <= kEscapeDigits) return std::nullopt;
    const std::optional<std::int32_t> value =
        Int32FromDigits(path.substr(pos + 1, kEscapeDigits), false, kHexadecimal);
    if (!value) return std::nullopt;
    const auto byte = static_cast<char>(*value);
    if (byte == '/' || byte == '\0') return std::nullopt;
    bytes += byte;
    // Steps over the two digits; the loop's increment then passes the last of them.
    pos += kEscapeDigits;
  }
  return bytes;
}

std::optional<std::string> LocalPathOf(std::string_view uri) {
  if (uri.size() < kFileScheme.size() ||
      !EqualIgnoringAsciiCase(uri.substr(0, kFileScheme.size()), kFileScheme))
    return std::nullopt;
  std::string_view rest = uri.substr(kFileScheme.size());
  // With "//" an authority follows; without it ("file:/tmp/a") the path starts right after the
  // scheme.
  if (rest.starts_with(kAuthorityStart)) {
    rest.remove_prefix(kAuthorityStart.size());
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !EqualIgnoringAsciiCase(host, kLocalHost)) return std::nullopt;
    if (slash == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(slash);
  }
  // Checked before decoding, so an escaped "%3F" still passes and becomes a literal '?' in the
  // name.
  if (!rest.starts_with('/') || rest.find_first_of("?#") != std::string_view::npos)
    return std::nullopt;
  return Decoded(rest);
}

}  // namespace

std::vector<std::string> LocalFileUriPaths(std::string_view uriList) {
  std::vector<std::string> paths;
  while (!uriList.empty()) {
    const std::size_t end = uriList.find('\n');
    std::string_view line = uriList.substr(0, end);
    // The last line counts even without a closing LF.
    uriList.remove_prefix(end == std::string_view::npos ? uriList.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.starts_with('#')) continue;
    // A line that names no local file is dropped silently; the others keep their order.
    if (std::optional<std::string> path = LocalPathOf(line)) paths.push_back(std::move(*path));
  }
  return paths;
}

std::string PathOfFileUriPath(std::string_view uriPath, PathStyle style, const CodePage& cp) {
  // On POSIX the decoded bytes are the file name as they stand.
  if (style == PathStyle::Posix) return std::string(uriPath);
  // The URI path "/C:/v/a.avi" is the path C:\v\a.avi.
  if (uriPath.starts_with('/') && HasDriveLetter(uriPath.substr(1))) uriPath.remove_prefix(1);
  std::string text(uriPath);
  for (char& c : text)
    if (c == '/') c = FolderSeparator(style);
  return cp.FromUnicode(text);
}

}  // namespace morvex
