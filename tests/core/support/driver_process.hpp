#pragma once

// Runs the test driver (the real core behind its command table) as a child process: a list of
// calls in, their answers out, with the environment a test chooses.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace tessel::testing {

struct DriverRun {
  int exit_status = 0;  // as waitpid reports it
  std::vector<nlohmann::json> answers;
  bool killed() const { return WIFSIGNALED(exit_status) && WTERMSIG(exit_status) == SIGKILL; }
};

inline nlohmann::json driver_call(const std::string& cmd, nlohmann::json args = nlohmann::json::object()) {
  return {{"cmd", cmd}, {"args", std::move(args)}};
}

// Starts the driver with the current environment plus `env` (an empty value unsets a variable),
// feeds it the lines of text as they are (one call per line), closes its input and collects
// every answer until it exits.
// How the driver is started: directly, or as an unprivileged user (file permissions do not
// bind root, so tests of files the user may not write run the driver as "nobody" when the
// tests themselves run as root).
struct DriverLaunch {
  bool unprivileged = false;
  // When set, no file the driver writes may grow beyond this many bytes: the disk is "full".
  std::optional<rlim_t> file_size_limit;
  // When set, a driver that has not finished after this many seconds is killed (the run then
  // reports the kill), so that a program that would block forever fails the test instead.
  int timeout_seconds = 0;
};

// Whether the driver will run as someone that file permissions apply to.
inline bool permissions_apply() { return geteuid() != 0 || access("/usr/bin/setpriv", X_OK) == 0; }

inline DriverRun run_driver_lines(const std::vector<std::string>& lines,
                                  const std::map<std::string, std::string>& env = {}, DriverLaunch launch = {}) {
  std::vector<std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string var = *e;
    const std::string name = var.substr(0, var.find('='));
    if (!env.count(name)) vars.push_back(var);
  }
  for (const auto& [name, value] : env)
    if (!value.empty()) vars.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);

  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return {-1, {}};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<std::string> args;
  if (launch.unprivileged && geteuid() == 0) {
    args = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  args.push_back(TESSEL_DRIVER_PATH);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The child inherits the limit, and the ignored signal makes a write past it fail with EFBIG.
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  auto old_xfsz = signal(SIGXFSZ, SIG_IGN);
  if (launch.file_size_limit) {
    rlimit limited{*launch.file_size_limit, old_limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  if (launch.file_size_limit) setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_xfsz);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    return {-1, {}};
  }

  std::string input;
  for (const auto& line : lines) input += line + "\n";
  // The driver may die before reading everything; a broken pipe must not end the test.
  auto old = signal(SIGPIPE, SIG_IGN);
  std::size_t sent = 0;
  while (sent < input.size()) {
    const ssize_t n = write(in[1], input.data() + sent, input.size() - sent);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  close(in[1]);
  signal(SIGPIPE, old);

  std::string output;
  char buf[65536];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(launch.timeout_seconds);
  for (;;) {
    if (launch.timeout_seconds > 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{out[0], POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) == 0) {
        kill(pid, SIGKILL);
        break;
      }
    }
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    output.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  DriverRun run;
  waitpid(pid, &run.exit_status, 0);
  std::istringstream answer_lines(output);
  std::string line;
  while (std::getline(answer_lines, line)) {
    auto parsed = nlohmann::json::parse(line, nullptr, false);
    if (!parsed.is_discarded()) run.answers.push_back(std::move(parsed));
  }
  return run;
}

// The same with calls given as JSON values.
inline DriverRun run_driver(const std::vector<nlohmann::json>& calls,
                            const std::map<std::string, std::string>& env = {}, DriverLaunch launch = {}) {
  std::vector<std::string> lines;
  for (const auto& call : calls) lines.push_back(call.dump());
  return run_driver_lines(lines, env, launch);
}

}  // namespace tessel::testing
