/*
 * Checks the platform's folder, environment and GPU-node calls against real temporary folders,
 * with most weight on private run folders. The run-folder tests steer create_run_folder through
 * XDG_RUNTIME_DIR, TMPDIR and XDG_CACHE_HOME and through the modes of the folders these name; a
 * candidate that is unset or open to others gives way to the next. The folder it returns is judged
 * by parent, mode and owner, and its path is what create_file_in_run_folder takes. Tables of named
 * cases put the case name in each failure message.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using namespace tessel::testing;

TEST(FolderEntryNames, ListsEverythingButTheDotsAndRefusesWhatIsNoFolder) {
  TempDir dir;
  fs::create_directories(dir / "full" / "sub");
  write_file(dir / "full" / "a", "");
  write_file(dir / "full" / ".hidden", "");
  fs::create_directories(dir / "empty");
  write_file(dir / "file", "");

  struct Case {
    const char* name;
    fs::path folder;
    std::vector<std::string> names;  // when listed
    // 0 marks a folder that must be listed, even when the expected list is empty; another value is
    // the errno the failure has to carry.
    int error = 0;                   // else the failure's code
  };
  const Case cases[] = {
      {"folder", dir / "full", {".hidden", "a", "sub"}},
      {"empty folder", dir / "empty", {}},
      {"missing", dir / "missing", {}, ENOENT},
      {"a file", dir / "file", {}, ENOTDIR},
  };
  for (const Case& c : cases) {
    auto listed = tessel::platform::folder_entry_names(c.folder);
    if (c.error != 0) {
      ASSERT_FALSE(listed) << c.name;
      EXPECT_EQ(listed.error().code, c.error) << c.name;
      continue;
    }
    ASSERT_TRUE(listed) << c.name;
    auto names = listed.value();
    // The call promises no order here, so only the set of names counts.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names) << c.name;
  }
}

TEST(EnvironmentVariable, AnEmptyValueIsStillSet) {
  const char* name = "TESSEL_TEST_VARIABLE";
  const std::optional<std::string> cases[] = {std::nullopt, "", "value"};
  for (const auto& value : cases) {
    ScopedEnv env(name, value);
    // Comparing optionals keeps unset (nullopt) apart from set to nothing (""), which a plain
    // string would merge.
    EXPECT_EQ(tessel::platform::environment_variable(name), value);
  }
}

TEST(RunFolder, FreshPrivateFolderInTheUsersRuntimeFolderOnlyWhenThatIsPrivate) {
  TempDir dir;
  const fs::path temp = dir / "temp", runtime = dir / "runtime", open_runtime = dir / "open-runtime";
  for (const fs::path& folder : {temp, runtime, open_runtime}) fs::create_directories(folder);
  // Creation modes pass through the umask, so the exact mode is set afterwards: 0700 here, and
  // 0755 for the open folder, which others can enter but not write to.
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  fs::permissions(open_runtime,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                      fs::perms::others_exec,
                  fs::perm_options::replace);
  // A leftover of an earlier run is neither reused nor touched.
  fs::create_directories(runtime / "tessel-run-stale00");
  write_file(runtime / "tessel-run-stale00" / "left", "x");

  struct Case {
    const char* name;
    // nullopt stands for the variable being unset, which must lead to the same place as a folder
    // that is missing or too open.
    std::optional<std::string> runtime_dir;
    fs::path expected_parent;
  };
  const Case cases[] = {
      {"private runtime folder", runtime.string(), runtime},
      {"runtime folder others may enter", open_runtime.string(), temp},
      {"runtime folder missing", (dir / "missing").string(), temp},
      {"no runtime folder", std::nullopt, temp},
  };
  // Set outside the loop because each fallback case needs it, while XDG_RUNTIME_DIR changes from
  // case to case.
  ScopedEnv tmpdir("TMPDIR", temp.string());
  for (const Case& c : cases) {
    ScopedEnv env("XDG_RUNTIME_DIR", c.runtime_dir);
    auto first = tessel::platform::create_run_folder("tessel-run-");
    // Same prefix, second call: the names must differ, so the prefix alone cannot be the folder's
    // name.
    auto second = tessel::platform::create_run_folder("tessel-run-");
    ASSERT_TRUE(first && second) << c.name;
    EXPECT_NE(first.value(), second.value()) << c.name;
    for (const fs::path& made : {first.value(), second.value()}) {
      EXPECT_EQ(made.parent_path(), c.expected_parent) << c.name;
      EXPECT_TRUE(made.filename().string().starts_with("tessel-run-")) << c.name;
      struct stat st {};
      // lstat describes the entry itself, so a symbolic link to a folder would fail the S_ISDIR
      // check instead of passing as its target.
      ASSERT_EQ(::lstat(made.c_str(), &st), 0) << c.name;
      EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.name;
      // 07777 also covers the setuid, setgid and sticky bits, so a stray one of those fails as
      // well.
      EXPECT_EQ(st.st_mode & 07777, 0700u) << c.name;
      EXPECT_EQ(st.st_uid, ::getuid()) << c.name;
      EXPECT_TRUE(fs::is_empty(made)) << c.name;
    }
  }
  EXPECT_EQ(read_file(runtime / "tessel-run-stale00" / "left"), "x");
}

TEST(RunFolder, MadeOnlyInATemporaryFolderWhereNobodyElseCanReplaceIt) {
  TempDir dir;
  const fs::path open_temp = dir / "open-temp", sticky_temp = dir / "sticky-temp", cache = dir / "cache";
  for (const fs::path& folder : {open_temp, sticky_temp}) fs::create_directories(folder);
  // World-writable without the sticky bit: anybody may rename what we make there and put their
  // own folder in its place.
  ASSERT_EQ(::chmod(open_temp.c_str(), 0777), 0);
  // With the sticky bit, an entry can be renamed or deleted only by its owner, the folder's owner
  // or a privileged user, so a shared folder becomes acceptable.
  ASSERT_EQ(::chmod(sticky_temp.c_str(), 01777), 0);

  struct Case {
    const char* name;
    fs::path temp;
    fs::path expected_parent;
  };
  const Case cases[] = {
      {"world-writable temporary folder without the sticky bit", open_temp, cache},
      {"sticky temporary folder", sticky_temp, sticky_temp},
  };
  ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  // The cache folder is not created beforehand, so the first case also shows that the fallback
  // makes it when needed.
  ScopedEnv cache_home("XDG_CACHE_HOME", cache.string());
  for (const Case& c : cases) {
    ScopedEnv tmpdir("TMPDIR", c.temp.string());
    auto made = tessel::platform::create_run_folder("tessel-run-");
    ASSERT_TRUE(made) << c.name << ": " << made.error().message;
    EXPECT_EQ(made.value().parent_path(), c.expected_parent) << c.name;
    struct stat st {};
    ASSERT_EQ(::lstat(made.value().c_str(), &st), 0) << c.name;
    EXPECT_EQ(st.st_mode & 07777, 0700u) << c.name;
    EXPECT_EQ(st.st_uid, ::getuid()) << c.name;
  }
  // The refused folder must be empty: no run folder was made there first and then given up.
  EXPECT_TRUE(fs::is_empty(open_temp));
}

TEST(RunFolder, ItsFilesAreMadeUnderTheCheckedFolderWithoutFollowingLinks) {
  TempDir dir;
  ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  // The run folder lands directly in dir, so "../escape.so" would resolve to dir / "escape.so",
  // the path checked at the end.
  ScopedEnv tmpdir("TMPDIR", dir.path().string());
  auto made = tessel::platform::create_run_folder("tessel-run-");
  ASSERT_TRUE(made);
  const fs::path run = made.value();
  ASSERT_TRUE(tessel::platform::create_file_in_run_folder(run, "module.so", "bytes", 0600));
  EXPECT_EQ(read_file(run / "module.so"), "bytes");
  EXPECT_EQ(fs::status(run / "module.so").permissions(), fs::perms::owner_read | fs::perms::owner_write);

  // A planted link in the folder, a link in place of the folder, a folder others may enter,
  // and a name that leaves the folder are all refused, and nothing is written through them.
  fs::create_directories(dir / "elsewhere");
  // The link dangles on purpose: an open that followed it with permission to create would make
  // elsewhere/target, whose absence is checked below.
  fs::create_symlink(dir / "elsewhere" / "target", run / "planted.so");
  fs::create_directory_symlink(run, dir / "link-to-run");
  auto open_run = tessel::platform::create_run_folder("tessel-run-");
  ASSERT_TRUE(open_run);
  // Mode 0701: others may only pass through, not list or write, and that alone is enough for
  // refusal.
  fs::permissions(open_run.value(), fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::replace);
  struct Case {
    const char* name;
    fs::path folder;
    const char* file;
  };
  const Case cases[] = {
      {"planted link", run, "planted.so"},
      {"existing file", run, "module.so"},
      {"folder reached through a link", dir / "link-to-run", "other.so"},
      {"folder others may enter", open_run.value(), "module.so"},
      {"name with a slash", run, "../escape.so"},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(tessel::platform::create_file_in_run_folder(c.folder, c.file, "evil", 0600)) << c.name;
  EXPECT_FALSE(fs::exists(dir / "elsewhere" / "target"));
  EXPECT_FALSE(fs::exists(run / "other.so"));
  EXPECT_FALSE(fs::exists(dir / "escape.so"));
  // The "existing file" case tried to write "evil" here, so the old bytes show that creation never
  // overwrites.
  EXPECT_EQ(read_file(run / "module.so"), "bytes");
}

TEST(RunFolder, RemovalTakesTheFolderWholeAndLeavesWhatItsLinksPointAt) {
  TempDir dir;
  fs::create_directories(dir / "outside");
  write_file(dir / "outside" / "kept", "kept");
  const fs::path run = dir / "run";
  fs::create_directories(run / "sub");
  write_file(run / "module.so", "bytes");
  // A removal that walked through this link would delete outside/kept. The link has to go as an
  // entry, without being entered.
  fs::create_directory_symlink(dir / "outside", run / "link");

  ASSERT_TRUE(tessel::platform::remove_folder_tree(run));
  EXPECT_FALSE(fs::exists(run));
  EXPECT_EQ(read_file(dir / "outside" / "kept"), "kept");
  // The second call on the same path makes removal repeatable, so a caller need not check first
  // whether the folder exists.
  EXPECT_TRUE(tessel::platform::remove_folder_tree(run)) << "a folder already gone is no failure";
}

TEST(GpuRenderNode, OnlyARenderNodeCountsAsAGpu) {
  TempDir dir;
  fs::create_directories(dir / "display-only");
  write_file(dir / "display-only" / "card0", "");
  fs::create_directories(dir / "gpu");
  write_file(dir / "gpu" / "card0", "");
  // These are empty ordinary files, not devices, so the entry's name is enough to count as a
  // render node; card0 alone is not.
  write_file(dir / "gpu" / "renderD128", "");
  EXPECT_FALSE(tessel::platform::gpu_render_node_present(dir / "display-only"));
  EXPECT_TRUE(tessel::platform::gpu_render_node_present(dir / "gpu"));
  EXPECT_FALSE(tessel::platform::gpu_render_node_present(dir / "none"));  // no such folder
  EXPECT_FALSE(tessel::platform::gpu_render_node_present(dir / "gpu" / "card0"));  // not a folder
}
