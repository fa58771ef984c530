#pragma once

// A running tessel-driver that a test talks to one call at a time, so that several of
// them can hold and contend for the same data file, and one can be killed mid-command.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace tessel::testing {

class DriverSession {
 public:
  // Starts the driver with the test's environment, XDG_DATA_HOME replaced by `data_home`.
  explicit DriverSession(const std::string& data_home) {
    std::vector<std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
      std::string var = *e;
      if (!var.starts_with("XDG_DATA_HOME=")) vars.push_back(var);
    }
    vars.push_back("XDG_DATA_HOME=" + data_home);
    std::vector<char*> envp;
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);

    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string program = TESSEL_DRIVER_PATH;
    char* argv[] = {program.data(), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    to_driver_ = in[1];
    from_driver_ = out[0];
  }

  ~DriverSession() { finish(); }
  DriverSession(const DriverSession&) = delete;
  DriverSession& operator=(const DriverSession&) = delete;

  pid_t pid() const { return pid_; }

  // Sends one call without waiting for its answer.
  void send(const std::string& cmd, const nlohmann::json& args = nlohmann::json::object()) {
    std::string line = nlohmann::json{{"cmd", cmd}, {"args", args}}.dump() + "\n";
    auto old = signal(SIGPIPE, SIG_IGN);
    std::size_t sent = 0;
    while (sent < line.size()) {
      ssize_t n = write(to_driver_, line.data() + sent, line.size() - sent);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    signal(SIGPIPE, old);
  }

  // The next answer line, or null when the driver has gone.
  nlohmann::json receive() {
    for (;;) {
      if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return nlohmann::json::parse(line, nullptr, false);
      }
      char chunk[65536];
      ssize_t n = read(from_driver_, chunk, sizeof chunk);
      if (n <= 0) return nullptr;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  nlohmann::json call(const std::string& cmd, const nlohmann::json& args = nlohmann::json::object()) {
    send(cmd, args);
    return receive();
  }

  void kill_now() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    finish();
  }

  // Ends the input (the driver then releases its lock, as the window does at exit) and waits.
  void finish() {
    if (to_driver_ >= 0) close(to_driver_);
    to_driver_ = -1;
    if (pid_ > 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    if (from_driver_ >= 0) close(from_driver_);
    from_driver_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int to_driver_ = -1;
  int from_driver_ = -1;
  std::string buffer_;
};

}  // namespace tessel::testing
