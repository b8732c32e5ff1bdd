/*
 * Reads a D-Bus address list into the Unix sockets it names, and builds the default system and
 * session bus addresses. BusSocketsOf splits the list at ';' and hands each entry to SocketOf,
 * which keeps only "unix:" entries and takes a path= or abstract= value with its %XX escapes
 * undone by Unescaped. SessionBusAddress escapes the runtime folder the same way.
 */
#include "platform/bus_address.h"

#include <optional>

#include "text/ascii_case.h"
#include "text/int32_parse.h"

namespace morvex {

namespace {

constexpr std::string_view kUnix = "unix:";

// A value with its %XX escapes undone; nothing when an escape is broken.
std::optional<std::string> Unescaped(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      text += value[i];
      continue;
    }
    // A '%' needs two more characters: in "ab%4" the '%' at index 2 leaves 2, so the value is
    // rejected.
    if (value.size() - i < 3) return std::nullopt;
    constexpr int kHex = 16;
    const std::optional<int> high = AsciiDigitValue(value[i + 1], kHex);
    const std::optional<int> low = AsciiDigitValue(value[i + 2], kHex);
    if (!high || !low) return std::nullopt;
    // For example "%2C" gives 2 * 16 + 12 = 44, a ','.
    text += static_cast<char>(*high * kHex + *low);
    i += 2;
  }
  return text;
}

std::optional<BusSocket> SocketOf(std::string_view entry) {
  if (entry.substr(0, kUnix.size()) != kUnix) return std::nullopt;
  entry.remove_prefix(kUnix.size());
  while (!entry.empty()) {
    const std::size_t comma = entry.find(',');
    const std::string_view pair = entry.substr(0, comma);
    // With no comma left, this pair is the last one and the loop ends after it.
    entry = comma == std::string_view::npos ? std::string_view() : entry.substr(comma + 1);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = pair.substr(0, equals);
    if (key != "path" && key != "abstract") continue;
    std::optional<std::string> name = Unescaped(pair.substr(equals + 1));
    // The first path or abstract key decides: an empty or broken value rejects the entry instead
    // of trying a later key.
    if (!name || name->empty()) return std::nullopt;
    return BusSocket{std::move(*name), key == "abstract"};
  }
  return std::nullopt;
}

}  // namespace

std::vector<BusSocket> BusSocketsOf(std::string_view address) {
  std::vector<BusSocket> sockets;
  while (!address.empty()) {
    const std::size_t semicolon = address.find(';');
    if (std::optional<BusSocket> socket = SocketOf(address.substr(0, semicolon)))
      sockets.push_back(std::move(*socket));
    if (semicolon == std::string_view::npos) break;
    address.remove_prefix(semicolon + 1);
  }
  return sockets;
}

std::string SystemBusAddress(const char* variable) {
  if (variable != nullptr && *variable != '\0') return variable;
  return "unix:path=/var/run/dbus/system_bus_socket";
}

std::string SessionBusAddress(const char* variable, const char* runtimeDir) {
  if (variable != nullptr && *variable != '\0') return variable;
  // Only an absolute folder gives an address; otherwise the result is empty.
  if (runtimeDir == nullptr || *runtimeDir != '/') return {};
  // Escaped, so that a folder with ',' ';' or '%' in its name is read back as it is.
  std::string address = "unix:path=";
  for (const char c : std::string_view(runtimeDir)) {
    const auto u = static_cast<unsigned char>(c);
    const bool plain =
        IsAsciiDigit(c) || IsAsciiLetter(c) || c == '/' || c == '.' || c == '-' || c == '_';
    if (plain) {
      address += c;
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      address += '%';
      // High nibble then low, so ',' (0x2C) becomes "%2c".
      address += kHex[u >> 4];
      address += kHex[u & 15];
    }
  }
  return address + "/bus";
}

}  // namespace morvex
