#include "platform/bus_address.h"

#include <optional>

namespace morvex {

namespace {

constexpr std::string_view kUnix = "unix:";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A value with its %XX escapes undone; nothing when an escape is broken.
std::optional<std::string> Unescaped(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      text += value[i];
      continue;
    }
    if (value.size() - i < 3) return std::nullopt;
    const int high = HexValue(value[i + 1]);
    const int low = HexValue(value[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    text += static_cast<char>(high * 16 + low);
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
    entry = comma == std::string_view::npos ? std::string_view() : entry.substr(comma + 1);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = pair.substr(0, equals);
    if (key != "path" && key != "abstract") continue;
    std::optional<std::string> name = Unescaped(pair.substr(equals + 1));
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
  if (runtimeDir == nullptr || *runtimeDir != '/') return {};
  // Escaped, so that a folder with ',' ';' or '%' in its name is read back as it is.
  std::string address = "unix:path=";
  for (const char c : std::string_view(runtimeDir)) {
    const auto u = static_cast<unsigned char>(c);
    const bool plain = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                       c == '/' || c == '.' || c == '-' || c == '_';
    if (plain) {
      address += c;
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      address += '%';
      address += kHex[u >> 4];
      address += kHex[u & 15];
    }
  }
  return address + "/bus";
}

}  // namespace morvex
