#include "app/uri_list.h"

#include <optional>
#include <utility>

namespace morvex {

namespace {

constexpr std::string_view kFileScheme = "file:";
constexpr std::string_view kAuthorityStart = "//";
constexpr std::string_view kLocalHost = "localhost";

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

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
    const int high = pos + 2 < path.size() ? HexValue(path[pos + 1]) : -1;
    const int low = high < 0 ? -1 : HexValue(path[pos + 2]);
    if (low < 0) return std::nullopt;
    const auto byte = static_cast<char>(high * 16 + low);
    if (byte == '/' || byte == '\0') return std::nullopt;
    bytes += byte;
    pos += 2;
  }
  return bytes;
}

std::optional<std::string> LocalPathOf(std::string_view uri) {
  if (uri.size() < kFileScheme.size() ||
      !AsciiEqualNoCase(uri.substr(0, kFileScheme.size()), kFileScheme))
    return std::nullopt;
  std::string_view rest = uri.substr(kFileScheme.size());
  if (rest.starts_with(kAuthorityStart)) {
    rest.remove_prefix(kAuthorityStart.size());
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !AsciiEqualNoCase(host, kLocalHost)) return std::nullopt;
    if (slash == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(slash);
  }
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
    uriList.remove_prefix(end == std::string_view::npos ? uriList.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.starts_with('#')) continue;
    if (std::optional<std::string> path = LocalPathOf(line)) paths.push_back(std::move(*path));
  }
  return paths;
}

std::string PathOfFileUriPath(std::string_view uriPath, PathStyle style, const CodePage& cp) {
  if (style == PathStyle::Posix) return std::string(uriPath);
  if (uriPath.size() >= 3 && uriPath[0] == '/' && AsciiLower(uriPath[1]) >= 'a' &&
      AsciiLower(uriPath[1]) <= 'z' && uriPath[2] == ':')
    uriPath.remove_prefix(1);
  std::string text(uriPath);
  for (char& c : text)
    if (c == '/') c = '\\';
  return cp.FromUnicode(text);
}

}  // namespace morvex
