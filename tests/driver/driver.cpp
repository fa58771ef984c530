// tessel-driver: runs the core's commands for end-to-end tests. Reads one call per line,
// {"cmd": name, "args": {...}}, and prints one answer per line in the window's own form,
// {"ok":true,"value":V} or {"ok":false,"error":"T"}.
// The application data folder comes from XDG_DATA_HOME, as in the program itself.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/commands/command_args.hpp"
#include "lib/commands/command_table.hpp"
#include "lib/files/dialog_answers.hpp"
#include "lib/session/lock_file.hpp"
#include "lib/session/runtime_state.hpp"
#include "lib/session/services.hpp"

namespace {

// Calls and answers can be tens of megabytes. The test runners talk to the driver through
// pipes or socket pairs whose buffers hold a few dozen kilobytes by default, so that such an
// answer would cross in hundreds of hand-overs between the two processes: ask for more.
void widen_channel(int fd, int socket_option) {
  int size = 4 << 20;
  if (setsockopt(fd, SOL_SOCKET, socket_option, &size, sizeof size) == 0) return;
  (void)fcntl(fd, F_SETPIPE_SZ, 1 << 20);
}

// Reads standard input in large blocks and hands out one line at a time, without its line
// end. The line keeps its room from one call to the next, with spare room after the text.
class LineReader {
 public:
  bool next(std::string& line) {
    while (true) {
      if (const auto end = pending_.find('\n', scanned_); end != std::string::npos) {
        line.assign(pending_, 0, end);
        pending_.erase(0, end + 1);
        scanned_ = 0;
        return true;
      }
      scanned_ = pending_.size();
      const std::size_t at = pending_.size();
      pending_.resize(at + kBlock);
      const ssize_t got = read(STDIN_FILENO, pending_.data() + at, kBlock);
      pending_.resize(at + (got > 0 ? static_cast<std::size_t>(got) : 0));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (pending_.empty()) return false;
        line.assign(pending_);  // a last call without a line end
        pending_.clear();
        return true;
      }
    }
  }

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  std::string pending_;
  std::size_t scanned_ = 0;
};

bool write_all(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const ssize_t put = write(STDOUT_FILENO, text.data() + at, text.size() - at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    at += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

int main() {
  widen_channel(STDIN_FILENO, SO_RCVBUF);
  widen_channel(STDOUT_FILENO, SO_SNDBUF);
  tessel::AppServices app;
  tessel::RuntimeState state;
  if (auto answers = tessel::dialog_runner_from_environment()) app.dialogs = *answers;

  LineReader input;
  std::string line;
  while (input.next(line)) {
    if (line.empty()) continue;
    // Spare room after the call lets the save call be read where it lies. The line keeps
    // its room from one call to the next.
    if (line.capacity() - line.size() < 64) line.reserve(line.size() + 64);
    tessel::CommandAnswer answer;
    // The interface's save call goes straight into records; every other call, and any save
    // call that is not plain, through the ordinary reader.
    if (auto save = line.size() <= tessel::kMaxCallBytes ? tessel::read_save_call(line) : std::nullopt) {
      // The driver answers every document in full, so the save need not compare it with the call.
      save->complete = false;
      answer = tessel::dispatch_save_call(app, state, std::move(*save));
    } else if (auto call = tessel::read_command_call(line); !call) {
      answer = tessel::answer_error(call.error());
    } else {
      answer = tessel::dispatch_command(app, state, call.value().name, call.value().args);
    }
    std::string out = tessel::answer_envelope_text(std::move(answer));
    out += '\n';
    if (!write_all(out)) break;
  }
  // Like the window's exit hook: give the lock back when the input ends.
  tessel::release_active_lock(state);
  return 0;
}
