/*
 * Runs the platform's whole-file writes and its move that refuses a used name against real files,
 * with a fresh temporary folder for each test. Outcomes are checked both through the call's result
 * and through the sorted listing of the folder, so a working file left behind by a success or a
 * failure breaks the comparison. Contents and permission bits are read back from disk.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using tessel::platform::move_to_unused_name;
using tessel::platform::write_file_replacing;
using namespace tessel::testing;

namespace {

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  // A directory iterator gives entries in no fixed order, so the names are sorted before tests
  // compare them with a literal list.
  std::sort(names.begin(), names.end());
  return names;
}

unsigned mode_of(const fs::path& path) {
  // The mask keeps only the nine permission bits. If stat fails, the zeroed struct makes the
  // result 0 on top of the reported failure.
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 0777;
}

}  // namespace

TEST(WriteFileReplacing, NewFileReplacedFileAndPermissionsKept) {
  TempDir dir;
  const fs::path target = dir / "doc.txt";
  ASSERT_TRUE(write_file_replacing(target, "first"));
  EXPECT_EQ(read_file(target), "first");

  // 0600 is narrower than the mode a new file usually gets, so a replacement that lost the old
  // file's mode would show below.
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  ASSERT_TRUE(write_file_replacing(target, "second, longer"));
  EXPECT_EQ(read_file(target), "second, longer");
  EXPECT_EQ(mode_of(target), 0600u);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"doc.txt"});
}

TEST(WriteFileReplacing, FailureLeavesTheFolderAsItWas) {
  TempDir dir;
  // The inner folder makes "taken" non-empty, so losing it would also be noticed.
  fs::create_directories(dir / "taken" / "inner");
  EXPECT_FALSE(write_file_replacing(dir / "taken", "bytes"));
  EXPECT_FALSE(write_file_replacing(dir / "missing" / "doc.txt", "bytes"));
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"taken"});
  EXPECT_TRUE(fs::is_directory(dir / "taken" / "inner"));
}

TEST(MoveToUnusedName, NeverReplacesAnotherFile) {
  TempDir dir;
  write_file(dir / "temp", "new");
  write_file(dir / "taken", "old");
  auto refused = move_to_unused_name(dir / "temp", dir / "taken");
  ASSERT_TRUE(refused);
  // Two layers: the result itself says the call met no error, the bool inside says whether the
  // file moved. A used name is an answer, not an error.
  EXPECT_FALSE(refused.value());
  EXPECT_EQ(read_file(dir / "taken"), "old");

  auto moved = move_to_unused_name(dir / "temp", dir / "free");
  ASSERT_TRUE(moved);
  EXPECT_TRUE(moved.value());
  EXPECT_EQ(read_file(dir / "free"), "new");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"free", "taken"}));
}

TEST(WriteFileReplacingWithMode, ExactModeWhateverTheUmaskOrTheOldFile) {
  TempDir dir;
  const fs::path program = dir / "program";
  // Under this umask a plain creation with 0755 would end as 0700, since 0755 & ~077 = 0700. The
  // umask belongs to the whole process, hence the restore further down.
  const mode_t old_umask = ::umask(077);
  ASSERT_TRUE(tessel::platform::write_file_replacing_with_mode(program, "first", 0755));
  EXPECT_EQ(mode_of(program), 0755u);
  // Unlike write_file_replacing, which keeps 0600 from the old file, this call must bring back
  // 0755.
  ASSERT_EQ(::chmod(program.c_str(), 0600), 0);
  ASSERT_TRUE(tessel::platform::write_file_replacing_with_mode(program, "second", 0755));
  ::umask(old_umask);
  EXPECT_EQ(read_file(program), "second");
  EXPECT_EQ(mode_of(program), 0755u);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"program"});

  fs::create_directories(dir / "taken" / "inner");
  EXPECT_FALSE(tessel::platform::write_file_replacing_with_mode(dir / "taken", "bytes", 0755));
  EXPECT_FALSE(tessel::platform::write_file_replacing_with_mode(dir / "missing" / "program", "bytes", 0755));
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"program", "taken"}));
}
