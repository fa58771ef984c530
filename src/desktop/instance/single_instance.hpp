#pragma once

// One running program per user and configuration folder. A second start by the same user on the
// same configuration does not open a window of its own (which would re-point config.json under
// the first one): it asks the running program to bring its window to the front and ends. The lock
// file beside the data file still guards it against other users and other machines.
//
// The running program holds an exclusive lock on a file in the user's private temporary folder
// (platform::user_temp_folder: under $XDG_RUNTIME_DIR, else the system's temporary folder) and
// listens on a socket beside it; both are named after a key of the configuration folder, so
// programs started with other configuration folders never meet. The lock dies with the process,
// so a socket file left behind by a crash is simply replaced by the next start.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tessel {

using ActivationHandler = std::function<void(const std::string& startup_id)>;

struct InstanceClaim {
  int lock_fd = -1;
  // -1 when the socket could not be made: the program then runs alone, unreachable.
  int listen_fd = -1;
  std::filesystem::path socket_path;
  // While served: the main loop's watch on the socket and the handler it calls.
  unsigned watch = 0;
  std::shared_ptr<ActivationHandler> on_activate;
  InstanceClaim() = default;
  InstanceClaim(const InstanceClaim&) = delete;
  InstanceClaim& operator=(const InstanceClaim&) = delete;
  ~InstanceClaim();
};

enum class InstanceRole {
  // This process is the running program (or no private folder exists to coordinate in).
  First,
  // The running program took the request and raises its window; this process should end.
  Forwarded,
  // Another program holds the claim but did not answer in time.
  Unreachable,
};

struct InstanceOutcome {
  InstanceRole role = InstanceRole::First;
  std::unique_ptr<InstanceClaim> claim;  // First only, and null when there was nowhere to claim
  std::string error;                     // Unreachable only
};

// The key of a configuration folder: 16 hexadecimal digits of the SHA-256 of its absolute path.
std::string instance_key(const std::filesystem::path& config_folder);

// Claims the running-program role for `key` in `folder`, or, when a running program holds it,
// asks that program to raise its window, sending `startup_id` (the launcher's startup
// notification, or empty), and waits at most `budget` for its answer.
InstanceOutcome claim_instance(const std::filesystem::path& folder, const std::string& key,
                               const std::string& startup_id, std::chrono::milliseconds budget);

// The same in the user's private temporary folder for `config_folder`, sending
// $DESKTOP_STARTUP_ID. Without a private folder the program runs on its own (First, no claim).
InstanceOutcome claim_instance_for(const std::filesystem::path& config_folder);

// Answers later starts from the GLib main loop: each request from a process of this same user
// calls `on_activate` with the startup id it sent (possibly empty) on the main thread.
// The claim must outlive the serving, and stops it when it is destroyed.
void serve_activations(InstanceClaim& claim, ActivationHandler on_activate);

}  // namespace tessel
