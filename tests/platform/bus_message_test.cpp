#include "platform/bus_address.h"
#include "platform/bus_message.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvex {
namespace {

std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return bytes;
}

// The bus's own greeting, as every D-Bus client sends it first.
TEST(BusMessage, HelloIsTheBytesEveryBusExpects) {
  BusOutgoing hello;
  hello.destination = "org.freedesktop.DBus";
  hello.path = "/org/freedesktop/DBus";
  hello.interface = "org.freedesktop.DBus";
  hello.member = "Hello";
  EXPECT_EQ(EncodeBusMessage(hello, 1),
            FromHex("6c01000100000000010000006d00000001016f00150000002f6f72672f667265656465736b"
                    "746f702f4442757300000002017300140000006f72672e667265656465736b746f702e4442"
                    "757300000000030173000500000048656c6c6f00000006017300140000006f72672e667265"
                    "656465736b746f702e4442757300000000"));
}

// What we send is what we read back: header fields, body alignment, a dictionary of variants.
TEST(BusMessage, ASignalWithADictionaryReadsBack) {
  BusWriter body;
  body.String("application://morvex.desktop");
  const BusWriter::ArrayMark dict = body.BeginArray(8);
  body.BeginStruct();
  body.String("progress");
  body.Signature("d");
  body.Double(0.25);
  body.BeginStruct();
  body.String("progress-visible");
  body.Signature("b");
  body.Boolean(true);
  body.EndArray(dict);

  BusOutgoing update;
  update.type = BusMessageType::Signal;
  update.path = "/com/canonical/unity/launcherentry/morvex";
  update.interface = "com.canonical.Unity.LauncherEntry";
  update.member = "Update";
  update.signature = "sa{sv}";
  update.body = body.Bytes();
  const std::string bytes = EncodeBusMessage(update, 7);

  ASSERT_EQ(BusMessageLength(bytes), bytes.size());
  const std::optional<BusIncoming> read = DecodeBusMessage(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->type, BusMessageType::Signal);
  EXPECT_EQ(read->serial, 7u);
  EXPECT_EQ(read->signature, "sa{sv}");
  EXPECT_EQ(read->body, body.Bytes());

  BusReader reader(read->body, false);
  EXPECT_EQ(reader.String(), "application://morvex.desktop");
  std::string_view rest = "a{sv}";
  reader.Skip(rest);
  EXPECT_FALSE(reader.Failed());
  EXPECT_TRUE(rest.empty());
  EXPECT_EQ(reader.Position(), read->body.size());
}

// An error answer from a big-endian peer: the fields we match on are read in its order, and
// fields we do not know are passed over.
TEST(BusMessage, ABigEndianErrorAnswerIsRead) {
  const std::string name = "org.freedesktop.DBus.Error.AccessDenied";
  const std::string text = "Permission denied";
  std::string fields;
  const auto pad8 = [&] { fields.resize((16 + fields.size() + 7) / 8 * 8 - 16, '\0'); };
  const auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  fields +=
      std::string("\x04\x01s\0", 4) + be32(static_cast<std::uint32_t>(name.size())) + name + '\0';
  pad8();
  fields += std::string("\x05\x01u\0", 4) + be32(41);
  pad8();
  fields += std::string("\x07\x01s\0", 4) + be32(4) + std::string(":1.9\0", 5);  // sender
  pad8();
  fields += std::string("\x08\x01g\0\x01s\0", 7);
  const std::string body = be32(static_cast<std::uint32_t>(text.size())) + text + '\0';
  std::string message = std::string("B\x03\x01\x01", 4) +
                        be32(static_cast<std::uint32_t>(body.size())) + be32(99) +
                        be32(static_cast<std::uint32_t>(fields.size())) + fields;
  message.resize((message.size() + 7) / 8 * 8, '\0');
  message += body;

  const std::optional<BusIncoming> read = DecodeBusMessage(message);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->type, BusMessageType::Error);
  EXPECT_TRUE(read->bigEndian);
  EXPECT_EQ(read->serial, 99u);
  EXPECT_EQ(read->replySerial, 41u);
  EXPECT_EQ(read->errorName, name);
  BusReader reader(read->body, true);
  EXPECT_EQ(reader.String(), text);
}

// Bytes off the wire are never trusted: truncated, oversized or misshapen messages are
// refused instead of read past their end.
TEST(BusMessage, MalformedInputIsRefused) {
  BusOutgoing call;
  call.destination = "a.b";
  call.path = "/";
  call.member = "M";
  const std::string good = EncodeBusMessage(call, 1);

  EXPECT_EQ(BusMessageLength(good.substr(0, 15)), std::size_t{0});  // not yet whole
  EXPECT_FALSE(DecodeBusMessage(good.substr(0, good.size() - 1)));
  EXPECT_FALSE(BusMessageLength("x" + good.substr(1)));  // no byte order
  std::string huge = good;
  huge[4] = huge[5] = huge[6] = huge[7] = '\x7f';  // a body of 2 GiB
  EXPECT_FALSE(BusMessageLength(huge));
  std::string badType = good;
  badType[1] = 9;
  EXPECT_FALSE(DecodeBusMessage(badType));
  std::string badString = good;
  badString[20] = '\x7f';  // the first field's string claims far more than there is
  EXPECT_FALSE(DecodeBusMessage(badString));

  struct SkipCase {
    std::string signature;
    std::string bytes;
  };
  const std::vector<SkipCase> cases = {
      {"s", std::string("\x05\0\0\0abc", 7)},          // shorter than it says
      {"s", std::string("\x01\0\0\0ab", 6)},           // no closing NUL
      {"a(", std::string("\0\0\0\0", 4)},              // unclosed struct type
      {"z", std::string("\0\0\0\0", 4)},               // no such type
      {"ai", std::string("\x08\0\0\0\x01\0\0\0", 8)},  // array longer than the data
  };
  for (const SkipCase& c : cases) {
    BusReader reader(c.bytes, false);
    std::string_view signature = c.signature;
    reader.Skip(signature);
    EXPECT_TRUE(reader.Failed()) << c.signature;
  }
  // Nesting deeper than the protocol allows is refused rather than recursed into.
  const std::string zeros(8 * 100, '\0');
  std::string nested(70, '(');
  nested += 'y';
  nested += std::string(70, ')');
  BusReader tooDeep(zeros, false);
  std::string_view nestedView = nested;
  tooDeep.Skip(nestedView);
  EXPECT_TRUE(tooDeep.Failed());
}

struct AddressCase {
  const char* address;
  std::vector<BusSocket> sockets;
};

TEST(BusAddress, LocalSocketsAreTakenInOrder) {
  const std::vector<AddressCase> cases = {
      {"unix:path=/run/dbus/system_bus_socket", {{"/run/dbus/system_bus_socket", false}}},
      {"unix:abstract=/tmp/dbus-x,guid=1f2e", {{"/tmp/dbus-x", true}}},
      {"unix:guid=1,path=/a%2cb%3bc%25", {{"/a,b;c%", false}}},
      {"tcp:host=localhost,port=1;unix:path=/s", {{"/s", false}}},
      {"unix:path=/one;unix:path=/two", {{"/one", false}, {"/two", false}}},
      {"unix:path=/bad%2", {}},
      {"unix:path=", {}},
      {"autolaunch:", {}},
      {"", {}},
  };
  for (const AddressCase& c : cases) {
    const std::vector<BusSocket> got = BusSocketsOf(c.address);
    ASSERT_EQ(got.size(), c.sockets.size()) << c.address;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, c.sockets[i].name) << c.address;
      EXPECT_EQ(got[i].abstract, c.sockets[i].abstract) << c.address;
    }
  }
}

TEST(BusAddress, DefaultsWhenNothingIsSet) {
  EXPECT_EQ(SystemBusAddress(nullptr), "unix:path=/var/run/dbus/system_bus_socket");
  EXPECT_EQ(SystemBusAddress(""), "unix:path=/var/run/dbus/system_bus_socket");
  EXPECT_EQ(SystemBusAddress("unix:path=/x"), "unix:path=/x");
  EXPECT_EQ(SessionBusAddress("unix:path=/y", "/run/user/1"), "unix:path=/y");
  EXPECT_EQ(SessionBusAddress(nullptr, nullptr), "");
  EXPECT_EQ(SessionBusAddress(nullptr, "relative"), "");
  // A folder name that the address syntax would misread comes back as it is.
  const std::vector<BusSocket> odd = BusSocketsOf(SessionBusAddress(nullptr, "/run/a,b;c%d"));
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(odd[0].name, "/run/a,b;c%d/bus");
}

}  // namespace
}  // namespace morvex
