/*
 * Plays both sides of the single-instance agreement inside one test process. A first
 * claim_instance takes a folder and key, serve_activations hands it a callback for incoming
 * startup ids, and later claims or raw socket clients then try to reach it. Those later parties
 * run on a worker thread, because the test's own thread has to keep turning the default GLib main
 * context for the first claim to answer them. A claim whose loop is not turned therefore stands
 * for a hung program.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <glib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "desktop/instance/single_instance.hpp"
#include "test_support.hpp"

namespace tessel {
namespace {

using namespace std::chrono_literals;
using tessel::testing::TempDir;

// Runs a later start on its own thread while this thread turns the main loop, as the running
// program's window does.
InstanceOutcome start_again(const std::filesystem::path& folder, const std::string& key, const std::string& startup_id,
                            std::chrono::milliseconds budget) {
  // A claim may block for its whole budget. Made on this thread it would stop the main context,
  // and the claim being served here could not reply. Capturing by reference holds because get()
  // below waits for the worker before the arguments go out of scope.
  auto later = std::async(std::launch::async, [&] { return claim_instance(folder, key, startup_id, budget); });
  while (later.wait_for(0ms) != std::future_status::ready) g_main_context_iteration(nullptr, FALSE);
  // get() also rethrows whatever the worker threw, so an exception in claim_instance fails the
  // test that called.
  return later.get();
}

// Sends one raw line to the running program and answers whatever it replied before closing.
std::string send_line(const std::filesystem::path& socket_path, const std::string& line) {
  // The client waits in recv until the other side closes, so it too needs a thread of its own
  // while this one turns the main context.
  auto reply = std::async(std::launch::async, [&] {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a fixed array, and snprintf stops at its size and still ends the text with a
    // zero.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
    std::string got;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      (void)::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
      ::shutdown(fd, SHUT_WR);
      // The write side is already shut, so the server sees the end of input even for a line
      // without a line end. The loop then gathers the reply until recv returns 0 at the close, or
      // a negative value on an error.
      char buffer[64];
      for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return got;
  });
  while (reply.wait_for(0ms) != std::future_status::ready) g_main_context_iteration(nullptr, FALSE);
  return reply.get();
}

TEST(SingleInstance, ALaterStartOfTheSameConfigurationRaisesTheRunningOneOthersRunApart) {
  TempDir dir;
  const std::string key = instance_key(dir.path() / "data" / "com.pelmorant.tessel");
  auto first = claim_instance(dir.path(), key, "", 1s);
  ASSERT_EQ(first.role, InstanceRole::First);
  ASSERT_TRUE(first.claim);
  std::vector<std::string> raised;
  serve_activations(*first.claim, [&](const std::string& id) { raised.push_back(id); });

  auto second = start_again(dir.path(), key, "launcher-42_TIME1234", 10s);
  EXPECT_EQ(second.role, InstanceRole::Forwarded) << second.error;
  EXPECT_FALSE(second.claim);
  auto third = start_again(dir.path(), key, "", 10s);
  EXPECT_EQ(third.role, InstanceRole::Forwarded) << third.error;
  // Ids arrive in the order of the starts, and a start with an empty id still counts as one
  // activation.
  EXPECT_EQ(raised, (std::vector<std::string>{"launcher-42_TIME1234", ""}));

  // Another configuration folder is another program.
  const std::string other = instance_key(dir.path() / "otros" / "com.pelmorant.tessel");
  EXPECT_NE(other, key);
  // The extra "." names the same folder, so a path spelled differently must still give the same
  // key.
  EXPECT_EQ(instance_key(dir.path() / "data" / "." / "com.pelmorant.tessel"), key);
  auto apart = claim_instance(dir.path(), other, "", 1s);
  EXPECT_EQ(apart.role, InstanceRole::First);

  // Anything but the one request is let go unanswered and raises nothing.
  const std::vector<std::string> bad = {"abrir /etc/passwd\n", "activate con espacios\n", "activate", std::string(600, 'a')};
  // In turn: another word, an argument holding spaces, the right word with neither argument nor
  // line end, and 600 bytes with no line end.
  for (const auto& line : bad) {
    EXPECT_EQ(send_line(first.claim->socket_path, line), "") << line;
  }
  // The two activations counted are those of the second and third starts above.
  EXPECT_EQ(raised.size(), 2u);
}

TEST(SingleInstance, ASocketLeftByAProgramThatDiedIsTakenOver) {
  TempDir dir;
  auto crashed = claim_instance(dir.path(), "k", "", 1s);
  ASSERT_TRUE(crashed.claim);
  // Copied out first, because reset() below destroys the claim that holds the path.
  const auto socket_path = crashed.claim->socket_path;
  crashed.claim.reset();  // its lock goes with the process; the socket file stays
  ASSERT_TRUE(std::filesystem::exists(socket_path));

  auto next = claim_instance(dir.path(), "k", "", 1s);
  ASSERT_EQ(next.role, InstanceRole::First);
  bool raised = false;
  serve_activations(*next.claim, [&](const std::string&) { raised = true; });
  // Forwarded shows that the new claim really listens at that path, which the leftover file alone
  // could not do.
  EXPECT_EQ(start_again(dir.path(), "k", "", 10s).role, InstanceRole::Forwarded);
  EXPECT_TRUE(raised);
}

TEST(SingleInstance, ARunningProgramThatNeverAnswersEndsTheLaterStartAfterItsBudget) {
  TempDir dir;
  auto hung = claim_instance(dir.path(), "k", "", 1s);
  ASSERT_TRUE(hung.claim);  // claimed, but its loop never serves
  const auto began = std::chrono::steady_clock::now();
  // Called straight on this thread: nothing serves the first claim and nothing turns its loop, so
  // only the 200 ms budget can end the wait.
  auto later = claim_instance(dir.path(), "k", "", 200ms);
  EXPECT_EQ(later.role, InstanceRole::Unreachable);
  EXPECT_FALSE(later.error.empty());
  // The bound is far above the budget, so a slow machine passes while a wait without end does not.
  EXPECT_LT(std::chrono::steady_clock::now() - began, 10s);
}

}  // namespace
}  // namespace tessel
