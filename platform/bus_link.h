#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bus_message.h"

namespace morvex {

using BusDeadline = std::chrono::steady_clock::time_point;

// Why a link could not be opened, when the bus took the connection and then said nothing in
// time: the sign of a stopped daemon.
inline constexpr char kBusSilent[] = "the bus did not answer";

// A descriptor that closes itself.
class OwnedFd {
public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd();
  OwnedFd(OwnedFd&& other) noexcept : fd_(other.Release()) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept;
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;

  int Get() const { return fd_; }
  int Release();

private:
  int fd_ = -1;
};

// How a call to a bus service ended.
struct BusReply {
  enum class Kind {
    Returned,      // the service answered
    Error,         // the service, or the bus for it, answered with an error
    NoConnection,  // no bus could be reached, or it would not take us
    NoAnswer,      // nothing came back in time, or we were told to stop waiting
  };
  Kind kind = Kind::NoConnection;
  std::string errorName;     // Error: the D-Bus error name
  std::string errorMessage;  // Error: the text that came with it, if any
  BusIncoming message;       // Returned: the answer
  std::vector<OwnedFd> fds;  // descriptors that came with the answer
};

// A connection of our own to a message bus on this machine, in which every step waits at
// most until a deadline: a bus that accepts connections and never answers (a stopped
// daemon) costs a bounded wait, never a hang. A second descriptor, when given, interrupts
// any wait as soon as it becomes readable. Used on one thread at a time.
class BusLink {
public:
  // Connects to the first socket of `address` that takes a connection, authenticates as
  // this user and says hello, all before `deadline`. Null, with `why` set, when that fails.
  static std::unique_ptr<BusLink> Open(std::string_view address, BusDeadline deadline,
                                       int interrupt, std::string& why);
  ~BusLink();
  BusLink(const BusLink&) = delete;
  BusLink& operator=(const BusLink&) = delete;

  // Sends a method call and waits for its answer until `deadline`.
  BusReply Call(const BusOutgoing& call, BusDeadline deadline);
  // Sends a message that expects no answer (a signal). False when it could not be sent
  // whole by `deadline`.
  bool Send(const BusOutgoing& message, BusDeadline deadline);
  // The connection broke or a wait was cut short: the link can no longer be trusted.
  bool Broken() const { return broken_; }

private:
  BusLink(int fd, int interrupt);

  enum class Wait { Ready, TimedOut, Interrupted, Failed };
  Wait WaitFor(short events, BusDeadline deadline);
  bool WriteAll(std::string_view bytes, BusDeadline deadline);
  // Takes whatever has arrived, waiting for something until `deadline`.
  bool ReadMore(BusDeadline deadline);
  bool Authenticate(BusDeadline deadline, std::string& why);
  bool ReadAuthLine(BusDeadline deadline, std::string& line);
  std::uint32_t NextSerial();

  OwnedFd socket_;
  int interrupt_;
  std::string in_;
  std::deque<OwnedFd> fds_in_;
  std::uint32_t serial_ = 0;
  bool broken_ = false;
  bool interrupted_ = false;
};

}  // namespace morvex
