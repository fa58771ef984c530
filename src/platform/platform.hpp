#pragma once

// The one narrow door from the core to the operating system: folders, identity of
// user, host and process, the clock, error codes and the few file moves the core needs.
// Everything here is POSIX underneath (src/platform/posix); nothing here knows Tessel's rules.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace tessel::platform {

// An operating-system failure: errno value and the system's description of it.
struct SysError {
  int code = 0;
  std::string message;
};

SysError sys_error(int code);
SysError sys_error(const std::error_code& ec);

// What a failure means for the user, independent of the exact code.
enum class ErrorFamily { Network, NotFound, Permission, Other };
ErrorFamily error_family(int code);

// $XDG_DATA_HOME, else $HOME/.local/share, else the password database's home + /.local/share.
Expected<std::filesystem::path, SysError> user_data_base();

// Account name from the password database; nullopt when it cannot be found.
std::optional<std::string> user_name();
// gethostname() up to the first dot; nullopt when it cannot be read or is empty.
std::optional<std::string> host_name();
std::uint32_t process_id();
// True when a process with this id exists (also when it belongs to another user).
// Id 0 never counts as a process.
bool process_alive(std::uint32_t pid);

// The wall clock. Tests may pin it; nullptr restores the real clock.
using Clock = std::function<std::chrono::system_clock::time_point()>;
std::chrono::system_clock::time_point now();
void set_clock_for_tests(Clock clock);

// The local wall-clock hour and minute of an instant (local time zone, daylight saving included).
struct LocalClockTime {
  int hour = 0;
  int minute = 0;
};
std::optional<LocalClockTime> local_clock_time(std::chrono::system_clock::time_point t);
// Local calendar time for file names such as backups: "%Y%m%d_%H%M%S" and friends.
std::string format_local_time(std::chrono::system_clock::time_point t, const char* strftime_format);

// Whether the machine offers a GPU for drawing: a render node (renderD*) in `devices`. Without
// one, graphics libraries fall back to drawing on the CPU through a software GL rasteriser.
bool gpu_render_node_present(const std::filesystem::path& devices = "/dev/dri");

// The value of an environment variable; nullopt when it is not set (an empty value is set).
std::optional<std::string> environment_variable(const char* name);

// The system's folder for temporary files: $TMPDIR (or its kin) when it names a folder, else /tmp.
std::filesystem::path system_temp_folder();

// The file that holds the running program (symbolic links resolved).
Expected<std::filesystem::path, SysError> running_program_path();
// Whether this process may write to `path`: false when its permissions, a read-only file system
// or an immutable file forbid it. A test that cannot be made is an error.
Expected<bool, SysError> may_write(const std::filesystem::path& path);

// A random version-4 UUID, 36 lower-case characters, from the system's random source.
std::string random_uuid_v4();

// Whether a path exists. A failing test (not a plain "no") is an error.
Expected<bool, SysError> path_exists(const std::filesystem::path& path);

// Creates a new file (failing when it already exists) with `mode` (less the umask), writes all
// bytes, flushes them to the disk and closes it. A partly written file stays behind on a write failure.
Status<SysError> create_new_file(const std::filesystem::path& path, std::string_view bytes, unsigned mode = 0644);

// Replaces a file's content so that its path holds either the complete old file or the complete
// new one at every instant, also across a power cut: the bytes go to a new hidden file beside it
// (".tessel-XXXXXXXX.tmp", short, so that a name near the length limit still leaves room), are
// flushed to the disk, and that file is renamed over the path; then the folder is flushed. A file
// that replaces another keeps the permissions the user gave the old one; a new one gets
// `new_file_mode` (less the umask). The temporary file never stays behind on a failure.
Status<SysError> write_file_replacing(const std::filesystem::path& path, std::string_view bytes,
                                      unsigned new_file_mode = 0644);

// Like write_file_replacing, but the file gets exactly `mode` (the umask not applied), whatever
// the old one had: a program replaced by its update stays executable for everyone who ran it.
Status<SysError> write_file_replacing_with_mode(const std::filesystem::path& path, std::string_view bytes,
                                                unsigned mode);

// A second name for a file (a hard link); fails where the name exists or the file system has none.
Status<SysError> hard_link(const std::filesystem::path& from, const std::filesystem::path& to);

// Gives a file the name `to` unless that name is already taken (false then), never replacing
// another file: a hard link and the removal of the old name, or, on a file system without hard
// links, a test of the name and a rename.
Expected<bool, SysError> move_to_unused_name(const std::filesystem::path& from, const std::filesystem::path& to);

// The absolute path without symbolic links, "." or ".."; nullopt when it cannot be resolved.
std::optional<std::filesystem::path> resolved_path(const std::filesystem::path& path);

// The file a path names once the symbolic links at its end are followed, one after the other
// (a relative link counts from the link's folder), also when the last one points at a name that
// does not exist yet. A path that is no link answers itself; a loop of links is an error (ELOOP).
Expected<std::filesystem::path, SysError> link_target(const std::filesystem::path& path);

// Whether this user may write the file at `path`, proven by opening it for writing without
// creating, emptying or writing anything. A path that names nothing passes; one that names
// something other than a regular file is refused (not_regular_file_error); one the user may not
// write answers the system's refusal.
Status<SysError> check_file_writable(const std::filesystem::path& path);

// Reads a whole file. Only regular files are read: a folder, a named pipe or a device is
// refused at once (opened without blocking, then checked), and so is a file larger than
// `max_bytes` (refused before reading, with code EFBIG).
Expected<std::string, SysError> read_whole_file(const std::filesystem::path& path,
                                                std::size_t max_bytes = static_cast<std::size_t>(-1));
// Reads a regular file or a named pipe to its end, waiting for a pipe's writer and its data (a
// test or a script may hand the program its answers one at a time through a pipe). Folders and
// devices are refused, and so is more than `max_bytes` (EFBIG).
Expected<std::string, SysError> read_file_or_pipe(const std::filesystem::path& path, std::size_t max_bytes);
// Reads at most `limit` bytes from the start of a regular file (same refusals).
Expected<std::string, SysError> read_file_prefix(const std::filesystem::path& path, std::size_t limit);
// The refusal of a path that exists but is not a regular file.
SysError not_regular_file_error();

Status<SysError> rename_path(const std::filesystem::path& from, const std::filesystem::path& to);
// Whether a failure of hard_link means that this file system has no hard links at all.
bool links_unsupported(int code);

// What a path is, without reading it.
struct FileStatus {
  bool regular = false;
  bool folder = false;
  std::uintmax_t size = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::chrono::system_clock::time_point modified;
  // When the file's content or its attributes (permissions, links, name) last changed.
  std::chrono::system_clock::time_point changed;
};
Expected<FileStatus, SysError> file_status(const std::filesystem::path& path);
// What the running program's own file is (its device and inode above all), read through the
// process: the file it runs, whatever its name holds now.
Expected<FileStatus, SysError> running_program_status();
Status<SysError> remove_file(const std::filesystem::path& path);
Status<SysError> create_folders(const std::filesystem::path& path);

// The names in a folder ("." and ".." left out), in no particular order. A folder that cannot be
// listed whole is an error.
Expected<std::vector<std::string>, SysError> folder_entry_names(const std::filesystem::path& folder);

// The path made absolute against the current folder, without touching the file system beyond
// reading that folder; the empty path stands for the current folder itself.
Expected<std::filesystem::path, SysError> absolute_path(const std::filesystem::path& path);

// Flushes the folder holding `path` so that a rename into it survives a power cut. Never fails.
void sync_parent_folder(const std::filesystem::path& path);

// A temporary folder that only this user can enter: "tessel" inside $XDG_RUNTIME_DIR when the
// session has one, else "tessel-<uid>" inside the system's temporary folder. Created on first use
// with mode 0700; a folder of that name that is not a real folder owned by this user is refused,
// so nobody else can plant files or links where the program writes.
Expected<std::filesystem::path, SysError> user_temp_folder();

// Creates `path` (a single level, mode 0700) or accepts it when it already exists as a folder
// owned by this user and not a link; tightens its mode to 0700.
Status<SysError> ensure_private_folder(const std::filesystem::path& path);

// A new folder for this run of the program alone, that only this user can enter, made where no
// other user can rename or replace it: `prefix` followed by six random characters (mkdtemp, mode
// 0700) inside $XDG_RUNTIME_DIR when that is a folder of this user's with mode 0700, else inside
// the system's temporary folder when that is sticky or this user's and writable by nobody else,
// else inside the user's cache folder ($XDG_CACHE_HOME, else ~/.cache) on the same terms. Its
// owner and mode are checked once it is made. The name is fresh every time: a folder left by an
// earlier run is never reused.
Expected<std::filesystem::path, SysError> create_run_folder(std::string_view prefix);

// Creates the new file `name` inside a folder made by create_run_folder, following no link: the
// folder is opened as itself and must still be this user's with mode 0700, and the file is made
// under that open folder (failing when the name exists). Flushed to the disk before it answers.
Status<SysError> create_file_in_run_folder(const std::filesystem::path& folder, std::string_view name,
                                           std::string_view bytes, unsigned mode);

// Removes a folder with everything in it; links inside are removed, never followed. A folder
// that is already gone is no failure.
Status<SysError> remove_folder_tree(const std::filesystem::path& folder);

// Whether programs and libraries may be loaded from files under `path`: false when its file
// system is mounted "noexec".
Expected<bool, SysError> programs_may_run_from(const std::filesystem::path& path);

// Handing a file or a folder to the desktop: its default application for the file's type, or the
// file manager for a folder. Both starters return as soon as the program is started; they never
// wait for it.
//
// Asks GIO for the default application of the path's type and launches it with the path's URI.
// The failure text is GIO's own.
Status<std::string> launch_default_application(const std::filesystem::path& path);

// Starts `xdg-open` with the path as its single argument (no shell in between), with standard
// input and output on /dev/null. The failure text is the system's, "... (os error N)".
Status<std::string> start_xdg_open(const std::filesystem::path& path);

// Makes room for at least `size` bytes in `text`. A room of megabytes is backed by large
// memory pages where the system offers them: on some virtual machines, memory touched for
// the first time page by page costs more than the writing itself. Never fails.
void reserve_large_text(std::string& text, std::size_t size);

}  // namespace tessel::platform
