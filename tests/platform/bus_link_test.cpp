// Our own bus connection is a POSIX matter: Windows asks its system directly.
#ifndef _WIN32

#include "platform/bus_link.h"
#include "platform/bus_worker.h"
#include "tests/support/mute_socket.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>

namespace morvex {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Far beyond any wait the code under test should make: reaching it means a hang.
constexpr auto kHang = std::chrono::seconds(20);

// The bus never answers, so BusLink::Open must give up at its 200 ms deadline with a null link and
// kBusSilent as the reason, neither sooner nor never.
TEST(BusLink, AMuteBusCostsNoMoreThanTheDeadline) {
  ScratchFolder folder;
  MuteSocket bus(folder.Path() / "bus");
  ASSERT_FALSE(bus.Address().empty());
  std::string why;
  const auto started = steady_clock::now();
  // Open runs on its own thread so that a hang ends the test after kHang instead of stalling the
  // whole run.
  auto opening = std::async(std::launch::async, [&] {
    return BusLink::Open(bus.Address(), steady_clock::now() + milliseconds(200), -1, why);
  });
  ASSERT_EQ(opening.wait_for(kHang), std::future_status::ready) << "the connection hung";
  EXPECT_EQ(opening.get(), nullptr);
  EXPECT_GE(steady_clock::now() - started, milliseconds(200));
  EXPECT_EQ(why, kBusSilent);
}

TEST(BusLink, NoBusAtTheAddressFailsAtOnce) {
  ScratchFolder folder;
  // A path with no socket, a TCP address and an empty address must each fail with a reason; any
  // wait on the kHang deadline would stall the test for 20 s.
  for (const std::string& address : {"unix:path=" + (folder.Path() / "none").string(),
                                     std::string("tcp:host=x,port=1"), std::string()}) {
    std::string why;
    EXPECT_EQ(BusLink::Open(address, steady_clock::now() + kHang, -1, why), nullptr) << address;
    EXPECT_FALSE(why.empty());
  }
}

// Stopping the worker cuts a wait short however far its deadline: a bus never holds the
// program's end.
TEST(BusWorker, StoppingCutsAWaitShortAndDropsWhatIsQueued) {
  ScratchFolder folder;
  MuteSocket bus(folder.Path() / "bus");
  ASSERT_FALSE(bus.Address().empty());
  std::atomic<bool> started{false};
  // This starts true, so it reads false only once To has returned null.
  std::atomic<bool> opened{true};
  std::atomic<int> laterRan{0};
  auto worker = std::make_unique<BusWorker>();
  worker->Post([&](BusWorker::Links& links) {
    started = true;
    std::string why;
    opened = links.To(bus.Address(), steady_clock::now() + std::chrono::hours(1), why) != nullptr;
  });
  // This task is queued behind the blocked one and must be dropped when the worker ends.
  worker->Post([&](BusWorker::Links&) { ++laterRan; });
  while (!started) std::this_thread::sleep_for(milliseconds(5));

  // Destroying the worker on another thread lets a destructor stuck in the one-hour wait show as a
  // timeout.
  auto ending = std::async(std::launch::async, [&] { worker.reset(); });
  ASSERT_EQ(ending.wait_for(kHang), std::future_status::ready) << "the worker held its end";
  EXPECT_FALSE(opened);
  EXPECT_EQ(laterRan, 0);
}

TEST(BusWorker, TasksRunInTheOrderPosted) {
  BusWorker worker;
  std::string order;
  for (char c : std::string("abc")) worker.Post([&order, c](BusWorker::Links&) { order += c; });
  ASSERT_TRUE(worker.WaitIdle(kHang));
  EXPECT_EQ(order, "abc");
  // After Stop, Post still returns, but the task never runs; WaitIdle reports idle and the order
  // stays "abc".
  worker.Stop();
  worker.Post([&order](BusWorker::Links&) { order += 'x'; });
  EXPECT_TRUE(worker.WaitIdle(milliseconds(100)));
  EXPECT_EQ(order, "abc");
}

}  // namespace
}  // namespace morvex

#endif
