/*
 * Opens and drives a private D-Bus connection over a Unix stream socket, with every socket
 * operation bounded by a deadline and by an optional interrupt descriptor. Open tries each socket
 * of an address in turn: it starts a non-blocking connect, waits for it to finish, runs the text
 * authentication, then makes the Hello call, and returns the first link that gets through all of
 * these. Reads append bytes to one buffer, in_, and passed descriptors to a queue, fds_in_. Call
 * cuts whole messages from the front of that buffer and hands each one its descriptors in arrival
 * order. Every send, read and wait goes through WaitFor, which watches the socket and the
 * interrupt together.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/bus_address.h"
#include "platform/bus_link.h"

namespace morvex {

namespace {

constexpr std::size_t kReadChunk = 4096;
constexpr std::size_t kMaxFdsPerRead = 16;
// Bounds how much unterminated text ReadAuthLine buffers while waiting for the bus's answer line
// before giving up.
constexpr std::size_t kMaxAuthLine = 512;

// Built once on first use and then shared. The bus expects this call before any other on a new
// connection, and Open takes its answer as proof that the bus is alive.
const BusOutgoing& Hello() {
  static const BusOutgoing hello = [] {
    BusOutgoing call;
    call.destination = "org.freedesktop.DBus";
    call.path = "/org/freedesktop/DBus";
    call.interface = "org.freedesktop.DBus";
    call.member = "Hello";
    return call;
  }();
  return hello;
}

// A non-blocking socket connected, or connecting, to `where`; -1 when that failed at once.
int StartConnect(const BusSocket& where) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An abstract name is written after a leading NUL, which the zeroed address already holds; the
  // length check keeps room for that byte or for a file path's terminator.
  const std::size_t offset = where.abstract ? 1 : 0;
  if (where.name.size() + offset >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path + offset, where.name.data(), where.name.size());
  // For a file name the length counts its terminating NUL; an abstract name ends at its last
  // character, since any further byte would become part of the name. Example: the file name "bus"
  // gives offsetof(sun_path) + 3 + 1.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                             where.name.size() + (where.abstract ? 0 : 1));
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // A non-blocking connect may still be in progress here; Open waits for the socket to become
  // writable and then checks SO_ERROR.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 ||
      errno == EINPROGRESS || errno == EAGAIN)
    return fd;
  close(fd);
  return -1;
}

// Example: uid 1000 is sent as the text "1000", which becomes "31303030".
std::string HexOf(std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    hex += kHex[u >> 4];
    hex += kHex[u & 15];
  }
  return hex;
}

}  // namespace

OwnedFd::~OwnedFd() {
  if (fd_ >= 0) close(fd_);
}

// Closes the held descriptor before taking the other's; a self-move leaves it as it is.
OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

int OwnedFd::Release() {
  return std::exchange(fd_, -1);
}

BusLink::BusLink(int fd, int interrupt) : socket_(fd), interrupt_(interrupt) {}

BusLink::~BusLink() = default;

std::unique_ptr<BusLink> BusLink::Open(std::string_view address, BusDeadline deadline,
                                       int interrupt, std::string& why) {
  const std::vector<BusSocket> sockets = BusSocketsOf(address);
  // Each failed socket overwrites this, so the reason reported is the one from the last socket
  // tried.
  why = sockets.empty() ? "no local bus address" : "no bus at the address";
  for (const BusSocket& where : sockets) {
    const int fd = StartConnect(where);
    if (fd < 0) continue;
    std::unique_ptr<BusLink> link(new BusLink(fd, interrupt));
    const Wait connected = link->WaitFor(POLLOUT, deadline);
    int error = 0;
    socklen_t size = sizeof error;
    if (connected != Wait::Ready || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 ||
        error != 0) {
      // A connect still pending at the deadline means the listener accepted nothing in time; any
      // other failure means nothing is served there.
      why = connected == Wait::TimedOut ? kBusSilent : "no bus at the address";
      continue;
    }
    // Authenticate sets why itself. A link that fails is destroyed at the continue, which closes
    // its socket before the next one is tried.
    if (!link->Authenticate(deadline, why)) continue;
    const BusReply hello = link->Call(Hello(), deadline);
    if (hello.kind == BusReply::Kind::Returned) return link;
    why = hello.kind == BusReply::Kind::Error ? "the bus refused us: " + hello.errorName
                                              : kBusSilent;
  }
  return nullptr;
}

BusLink::Wait BusLink::WaitFor(short events, BusDeadline deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // This is negative only once the deadline has passed; with 0 ms left, poll still waits 1 ms.
    if (left.count() < 0) return Wait::TimedOut;
    pollfd watched[2] = {{socket_.Get(), events, 0}, {interrupt_, POLLIN, 0}};
    // Rounded up, so that a wait never ends a little before its deadline and spins.
    const int timeout = static_cast<int>(std::min<long long>(left.count() + 1, 60'000));
    const int ready = poll(watched, interrupt_ >= 0 ? 2 : 1, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Wait::Failed;
    }
    // The interrupt is checked before the socket, so a stop request wins even when data is also
    // ready. This code never reads from the interrupt descriptor, so once it is readable it ends
    // every later wait.
    if (interrupt_ >= 0 && (watched[1].revents & POLLIN) != 0) {
      interrupted_ = true;
      return Wait::Interrupted;
    }
    if (watched[0].revents != 0) return Wait::Ready;
  }
}

bool BusLink::WriteAll(std::string_view bytes, BusDeadline deadline) {
  while (!bytes.empty()) {
    const ssize_t sent = send(socket_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    // EAGAIN means the socket buffer is full; the write resumes only after poll reports the socket
    // writable.
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
        WaitFor(POLLOUT, deadline) == Wait::Ready)
      continue;
    // A message sent in part leaves the stream out of step for good.
    broken_ = true;
    return false;
  }
  return true;
}

bool BusLink::ReadMore(BusDeadline deadline) {
  for (;;) {
    char buffer[kReadChunk];
    iovec part{buffer, sizeof buffer};
    // Room for up to kMaxFdsPerRead descriptors in one read.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFdsPerRead)];
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(socket_.Get(), &header, MSG_CMSG_CLOEXEC);
    if (got > 0) {
      for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        // The descriptor count comes from the control message's length minus its header.
        // MSG_CMSG_CLOEXEC above marks each received descriptor close-on-exec.
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
          int fd;
          std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
          // Descriptors queue in arrival order; Call later gives each message as many as its
          // header declares.
          fds_in_.emplace_back(fd);
        }
      }
      in_.append(buffer, static_cast<std::size_t>(got));
      // One chunk is enough: callers loop and ask again while a whole message or line is not yet
      // buffered.
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (WaitFor(POLLIN, deadline) == Wait::Ready) continue;
      // A timeout or an interrupt ends the read without marking the link broken; WaitFor records
      // an interrupt in its own flag.
      return false;
    }
    // Reached when got is 0, an orderly close, or on any read error other than those above.
    broken_ = true;  // the bus hung up
    return false;
  }
}

// Lines end in CR LF. The line is returned without them and removed from in_, and any later bytes
// stay buffered.
bool BusLink::ReadAuthLine(BusDeadline deadline, std::string& line) {
  for (;;) {
    const std::size_t end = in_.find("\r\n");
    if (end != std::string::npos) {
      line = in_.substr(0, end);
      in_.erase(0, end + 2);
      return true;
    }
    // Gives up once more than kMaxAuthLine bytes sit in the buffer without a line end.
    if (in_.size() > kMaxAuthLine || !ReadMore(deadline)) return false;
  }
}

bool BusLink::Authenticate(BusDeadline deadline, std::string& why) {
  // The bus knows who we are from the socket; we only name the same user.
  const std::string hello =
      std::string(1, '\0') + "AUTH EXTERNAL " + HexOf(std::to_string(getuid())) + "\r\n";
  std::string line;
  if (!WriteAll(hello, deadline) || !ReadAuthLine(deadline, line)) {
    why = kBusSilent;
    return false;
  }
  // Any answer that does not start with "OK ", such as REJECTED, means the bus refused us.
  if (line.rfind("OK ", 0) != 0) {
    why = "the bus refused us";
    return false;
  }
  // Lock descriptors come back as passed descriptors; a bus that cannot pass them still
  // serves everything else.
  if (!WriteAll("NEGOTIATE_UNIX_FD\r\n", deadline) || !ReadAuthLine(deadline, line) ||
      !WriteAll("BEGIN\r\n", deadline)) {
    why = kBusSilent;
    return false;
  }
  // The reply to NEGOTIATE_UNIX_FD was read but not inspected, so a refusal there does not stop
  // the link. BEGIN gets no reply, and message traffic starts right after it.
  return true;
}

std::uint32_t BusLink::NextSerial() {
  // Serial 0 is not allowed, so after 0xFFFFFFFF the counter wraps to 1.
  if (++serial_ == 0) ++serial_;
  return serial_;
}

bool BusLink::Send(const BusOutgoing& message, BusDeadline deadline) {
  if (broken_) return false;
  return WriteAll(EncodeBusMessage(message, NextSerial()), deadline);
}

BusReply BusLink::Call(const BusOutgoing& call, BusDeadline deadline) {
  BusReply reply;
  // Starts as NoAnswer, so every early return after the send reports the call as unanswered; only
  // a matching reply changes the kind.
  reply.kind = BusReply::Kind::NoAnswer;
  if (broken_) {
    reply.kind = BusReply::Kind::NoConnection;
    return reply;
  }
  const std::uint32_t serial = NextSerial();
  if (!WriteAll(EncodeBusMessage(call, serial), deadline)) return reply;
  for (;;) {
    // nullopt means the buffered bytes cannot start a message, so the stream cannot be brought
    // back into step. 0 means fewer than 16 bytes are buffered.
    const std::optional<std::size_t> length = BusMessageLength(in_);
    if (!length) {
      broken_ = true;
      return reply;
    }
    if (*length == 0 || *length > in_.size()) {
      // A late answer is passed over by its serial when the next call reads.
      if (!ReadMore(deadline)) return reply;
      continue;
    }
    std::optional<BusIncoming> message = DecodeBusMessage(std::string_view(in_).substr(0, *length));
    in_.erase(0, *length);
    if (!message) {
      broken_ = true;
      return reply;
    }
    std::vector<OwnedFd> fds;
    // A message takes the next descriptors from the queue, up to its declared count. Those of a
    // message that is passed over are closed when fds goes out of scope.
    for (std::uint32_t i = 0; i < message->unixFds && !fds_in_.empty(); ++i) {
      fds.push_back(std::move(fds_in_.front()));
      fds_in_.pop_front();
    }
    const bool answer =
        (message->type == BusMessageType::MethodReturn || message->type == BusMessageType::Error) &&
        message->replySerial == serial;
    if (!answer) continue;  // a signal, or the answer to a call we gave up on
    reply.kind =
        message->type == BusMessageType::Error ? BusReply::Kind::Error : BusReply::Kind::Returned;
    if (reply.kind == BusReply::Kind::Error) {
      reply.errorName = message->errorName;
      // The error text is read only when the body starts with a string.
      if (message->signature.rfind('s', 0) == 0) {
        BusReader body(message->body, message->bigEndian);
        reply.errorMessage = body.String();
      }
    }
    reply.message = std::move(*message);
    reply.fds = std::move(fds);
    return reply;
  }
}

}  // namespace morvex
