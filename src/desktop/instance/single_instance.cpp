/*
 * Decides by a non-blocking file lock whether this process is the running program, and passes a
 * one-line request over a Unix socket when it is not. The lock's winner binds the socket in
 * claim_instance, but answers nothing until serve_activations hooks it into the main loop; earlier
 * connections wait in the listen backlog. From there on_connection makes a Peer for each accepted
 * connection, and on_peer_readable gathers its line, answers and calls the handler. The loser goes
 * through ask_running, which retries connecting until its deadline.
 */
#include "desktop/instance/single_instance.hpp"

#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/platform.hpp"

namespace tessel {
namespace {

// A request is this word, optionally followed by one space and a startup id, then a newline.
constexpr std::string_view kRequest = "activate";
constexpr std::string_view kAnswer = "ok\n";
// The longest valid request is 8 + 1 + 256 + 1 = 266 bytes, well within this.
constexpr std::size_t kMaxRequest = 512;
constexpr std::size_t kMaxStartupId = 256;
constexpr auto kSecondStartBudget = std::chrono::seconds(15);
// A peer that connects and says nothing is let go after this long.
constexpr guint kPeerSeconds = 5;

bool fill_address(const std::filesystem::path& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const std::string& text = path.native();
  // The terminating zero must fit too: with Linux's 108-byte sun_path, the longest path is 107
  // bytes.
  if (text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

// Only a process of this same user may ask, and only one of ours may answer.
bool peer_is_this_user(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  // The kernel supplies this uid, not the peer's own message; a failed lookup counts as a refusal.
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::getuid();
}

// A launcher's startup notification id is printable ASCII without spaces.
bool valid_startup_id(std::string_view id) {
  if (id.size() > kMaxStartupId) return false;
  // Bytes above 0x7f fail whether char is signed (negative, below 0x21) or unsigned. A space or
  // newline would break the request's format.
  for (char c : id)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

int listen_at(const std::filesystem::path& path) {
  sockaddr_un address{};
  if (!fill_address(path, address)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  // The claim's lock is held: a file at this path is what a crashed program left.
  ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
    // into an error instead of a SIGPIPE that would end the program.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Asks the running program to raise its window; true once it said it will.
bool ask_running(const std::filesystem::path& path, const std::string& startup_id,
                 std::chrono::steady_clock::time_point deadline, std::string& error) {
  sockaddr_un address{};
  if (!fill_address(path, address)) {
    error = "the socket path is too long";
    return false;
  }
  // Only a failed connect repeats this loop, with a new socket each time; once connected, a single
  // exchange settles the result.
  for (;;) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      error = std::strerror(errno);
      return false;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      // The running program may not be listening yet: it claims first and listens a moment later.
      error = std::strerror(errno);
      ::close(fd);
      // Checked after the attempt, so even a budget of zero tries once.
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    std::string answer;
    bool ok = peer_is_this_user(fd);
    if (!ok) error = "the socket belongs to another user";
    std::string request(kRequest);
    // An unusable id is left out rather than sent, because the receiver would reject the whole
    // request.
    if (!startup_id.empty() && valid_startup_id(startup_id)) request += " " + startup_id;
    request += "\n";
    if (ok && !write_all(fd, request)) {
      error = std::strerror(errno);
      ok = false;
    }
    while (ok && answer.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd wait{fd, POLLIN, 0};
      // A negative timeout would make poll wait without limit, so a spent budget counts as "not
      // ready". The remainder is computed anew after each interruption or partial answer.
      const int ready = left.count() > 0 ? ::poll(&wait, 1, static_cast<int>(left.count())) : 0;
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) {
        error = "no answer";
        ok = false;
        break;
      }
      char buffer[64];
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      // Zero means the peer closed without finishing its line, which is also how a rejected
      // request ends.
      if (n <= 0 || answer.size() > kMaxRequest) {
        error = "no answer";
        ok = false;
        break;
      }
      answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok && answer == kAnswer;
  }
}

// One connected peer, until it has sent its line or is let go.
struct Peer {
  int fd = -1;
  std::string received;
  guint watch = 0;
  guint timeout = 0;
  // Shared, so a peer accepted before the claim was destroyed still has a handler to call.
  std::shared_ptr<ActivationHandler> on_activate;
};

// A callback zeroes the id of its own source first and ends that one by its return value; the
// other is removed here, so neither can fire on the freed peer.
void drop(Peer* peer) {
  if (peer->watch != 0) g_source_remove(peer->watch);
  if (peer->timeout != 0) g_source_remove(peer->timeout);
  ::close(peer->fd);
  delete peer;
}

gboolean on_peer_timeout(gpointer data) {
  auto* peer = static_cast<Peer*>(data);
  peer->timeout = 0;
  drop(peer);
  return G_SOURCE_REMOVE;
}

gboolean on_peer_readable(gint fd, GIOCondition, gpointer data) {
  auto* peer = static_cast<Peer*>(data);
  char buffer[kMaxRequest];
  const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return G_SOURCE_CONTINUE;
  if (n > 0) peer->received.append(buffer, static_cast<std::size_t>(n));
  const auto end = peer->received.find('\n');
  if (end == std::string::npos) {
    // The size is checked after appending, so up to 512 + 512 = 1024 bytes can be held before the
    // peer is dropped.
    if (n > 0 && peer->received.size() <= kMaxRequest) return G_SOURCE_CONTINUE;
    peer->watch = 0;
    drop(peer);
    return G_SOURCE_REMOVE;
  }
  const std::string_view line = std::string_view(peer->received).substr(0, end);
  std::string startup_id;
  bool valid = line == kRequest;
  // "activate abc" has 12 bytes, more than 9, and yields "abc"; "activate " with nothing after the
  // space is rejected.
  if (!valid && line.size() > kRequest.size() + 1 && line.substr(0, kRequest.size() + 1) == std::string(kRequest) + " ") {
    startup_id = std::string(line.substr(kRequest.size() + 1));
    valid = valid_startup_id(startup_id);
  }
  // The answer goes out before the handler runs, so the second start need not wait for the window.
  if (valid) {
    (void)write_all(fd, kAnswer);
    (*peer->on_activate)(startup_id);
  }
  peer->watch = 0;
  drop(peer);
  return G_SOURCE_REMOVE;
}

gboolean on_connection(gint listen_fd, GIOCondition, gpointer data) {
  auto* claim = static_cast<InstanceClaim*>(data);
  for (;;) {
    const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    // The socket is non-blocking: an emptied queue ends the loop here instead of stalling the main
    // loop.
    if (fd < 0) break;
    if (!peer_is_this_user(fd)) {
      ::close(fd);
      continue;
    }
    auto* peer = new Peer{fd, {}, 0, 0, claim->on_activate};
    peer->watch = g_unix_fd_add(fd, G_IO_IN, on_peer_readable, peer);
    // Counted from acceptance; bytes arriving later do not extend it.
    peer->timeout = g_timeout_add_seconds(kPeerSeconds, on_peer_timeout, peer);
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

InstanceClaim::~InstanceClaim() {
  // The watch holds a pointer to this claim, so it goes first. The lock goes last: the next start
  // can win it only once this socket is closed.
  if (watch != 0) g_source_remove(watch);
  if (listen_fd >= 0) ::close(listen_fd);
  if (lock_fd >= 0) ::close(lock_fd);
}

std::string instance_key(const std::filesystem::path& config_folder) {
  std::filesystem::path absolute = config_folder;
  // If no absolute path can be made, the key comes from the path as given.
  if (auto made = platform::absolute_path(config_folder)) absolute = made.value();
  const std::string text = absolute.lexically_normal().string();
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, text.c_str(), static_cast<gssize>(text.size()));
  std::string key(digest, 16);
  g_free(digest);
  return key;
}

InstanceOutcome claim_instance(const std::filesystem::path& folder, const std::string& key,
                               const std::string& startup_id, std::chrono::milliseconds budget) {
  InstanceOutcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + budget;
  const std::filesystem::path lock_path = folder / ("instance-" + key + ".lock");
  const std::filesystem::path socket_path = folder / ("instance-" + key + ".socket");
  // Close-on-exec: a program restarted after an update must be able to claim anew.
  const int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd < 0) return outcome;  // nowhere to coordinate: run alone
  for (;;) {
    // Winning must precede listen_at, which deletes whatever socket file is there. The claim then
    // owns the descriptor; the other paths close it themselves.
    if (::flock(lock_fd, LOCK_EX | LOCK_NB) == 0) {
      outcome.claim = std::make_unique<InstanceClaim>();
      outcome.claim->lock_fd = lock_fd;
      outcome.claim->listen_fd = listen_at(socket_path);
      outcome.claim->socket_path = socket_path;
      return outcome;
    }
    if (errno == EINTR) continue;
    // Only EWOULDBLOCK means another holder. Other errors leave the default role, First, without a
    // claim.
    if (errno != EWOULDBLOCK) {
      ::close(lock_fd);
      return outcome;
    }
    break;
  }
  ::close(lock_fd);
  // The lock is not tried again: if its holder exits meanwhile, connecting fails until the
  // deadline and the result is Unreachable.
  if (ask_running(socket_path, startup_id, deadline, outcome.error)) {
    outcome.role = InstanceRole::Forwarded;
  } else {
    outcome.role = InstanceRole::Unreachable;
  }
  return outcome;
}

InstanceOutcome claim_instance_for(const std::filesystem::path& config_folder) {
  auto folder = platform::user_temp_folder();
  // Without a private folder the page channel cannot be written either, and start-up stops there
  // with its own message.
  if (!folder) return {};
  std::string startup_id;
  if (auto id = platform::environment_variable("DESKTOP_STARTUP_ID")) startup_id = *id;
  return claim_instance(folder.value(), instance_key(config_folder), startup_id, kSecondStartBudget);
}

void serve_activations(InstanceClaim& claim, ActivationHandler on_activate) {
  // A second call is ignored and the first handler stays.
  if (claim.listen_fd < 0 || claim.watch != 0) return;
  claim.on_activate = std::make_shared<ActivationHandler>(std::move(on_activate));
  claim.watch = g_unix_fd_add(claim.listen_fd, G_IO_IN, on_connection, &claim);
}

}  // namespace tessel
