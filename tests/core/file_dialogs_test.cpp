/*
 * Checks the file dialogs without a desktop: a runner is a function that takes a DialogRequest and
 * gives a path or nothing, so a text file can play the user. The first tests cover the runner that
 * reads its answers from such a file, directly or through an environment variable. The others
 * check the requests built for the dialogs, the choice of start folder, and what show_dialog
 * returns when there is no runner or the user cancels.
 */
#include <gtest/gtest.h>

#include "lib/dialog_answers.hpp"
#include "lib/file_dialogs.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using tessel::testing::TempDir;
using tessel::testing::write_file;

TEST(DialogAnswers, EachDialogTakesTheNextLine) {
  TempDir dir;
  // The last line ends in CRLF, and the expected answer has neither of the two characters.
  write_file(dir / "answers", "/data/one.tessel\n\n/data/with spaces.tessel\r\n");
  auto runner = tessel::answer_file_dialog_runner(dir / "answers");
  tessel::DialogRequest any;
  EXPECT_EQ(runner(any), fs::path("/data/one.tessel"));
  EXPECT_EQ(runner(any), std::nullopt);  // an empty line is a cancel
  EXPECT_EQ(runner(any), fs::path("/data/with spaces.tessel"));
  EXPECT_EQ(runner(any), std::nullopt);  // no line left
  write_file(dir / "answers", "a\n\nb\nappended\n");
  EXPECT_EQ(runner(any), fs::path("appended"));
}

TEST(DialogAnswers, EnvironmentNamesTheFile) {
  {
    // Clears the variable, so that a value set outside the tests cannot supply a runner.
    tessel::testing::ScopedEnv unset(tessel::kDialogAnswersVariable, std::nullopt);
    EXPECT_FALSE(tessel::dialog_runner_from_environment());
  }
  TempDir dir;
  write_file(dir / "answers", "/x.pdf\n");
  tessel::testing::ScopedEnv set(tessel::kDialogAnswersVariable, (dir / "answers").string());
  auto runner = tessel::dialog_runner_from_environment();
  ASSERT_TRUE(runner);
  EXPECT_EQ(tessel::show_dialog(*runner, tessel::pdf_save_dialog_request(std::nullopt, "")), "/x.pdf");
}

TEST(FileDialogs, RequestsOfTheFiveDialogs) {
  const fs::path start = "/start";
  // The start folder is passed on as given; the test never creates /start.
  auto open = tessel::workspace_open_dialog_request(start);
  EXPECT_EQ(open.kind, tessel::DialogKind::OpenFile);
  ASSERT_TRUE(open.filter);
  EXPECT_EQ(open.filter->name, "Tessel");
  // Opening accepts two extensions, while the save dialog below offers only the first.
  EXPECT_EQ(open.filter->extensions, (std::vector<std::string>{"tessel", "zqtl"}));
  EXPECT_EQ(open.start_folder, start);
  EXPECT_FALSE(open.suggested_name);

  auto save = tessel::workspace_save_dialog_request(std::nullopt);
  EXPECT_EQ(save.kind, tessel::DialogKind::SaveFile);
  EXPECT_EQ(save.filter->extensions, std::vector<std::string>{"tessel"});
  EXPECT_EQ(save.suggested_name, "mi-taller.tessel");
  EXPECT_FALSE(save.start_folder);

  auto folder = tessel::backup_folder_dialog_request(start);
  EXPECT_EQ(folder.kind, tessel::DialogKind::PickFolder);
  EXPECT_FALSE(folder.filter);

  auto backup = tessel::backup_open_dialog_request(std::nullopt);
  EXPECT_EQ(backup.filter->name, "Copias Tessel");
  EXPECT_EQ(backup.filter->extensions, (std::vector<std::string>{"tesselbackup", "rkbackup", "zqbackup"}));

  auto pdf = tessel::pdf_save_dialog_request(start, "");
  EXPECT_EQ(pdf.filter->name, "PDF");
  EXPECT_EQ(pdf.filter->extensions, std::vector<std::string>{"pdf"});
  // An empty suggestion is still a present value, unlike the absent one of the open dialog.
  EXPECT_EQ(pdf.suggested_name, "");
}

TEST(FileDialogs, DataFileStartFolder) {
  using tessel::data_file_start_folder;
  // The configured file's folder wins over the last snapshot's.
  EXPECT_EQ(data_file_start_folder("/snap/a.tessel", "/conf/b.tessel"), fs::path("/conf"));
  // A configuration that gives no folder leaves the snapshot's.
  EXPECT_EQ(data_file_start_folder("/snap/a.tessel", ""), fs::path("/snap"));
  // No configured path at all acts like an empty one.
  EXPECT_EQ(data_file_start_folder("/snap/a.tessel", std::nullopt), fs::path("/snap"));
  // A bare file name has the empty folder, which replaces the snapshot's and counts as none.
  EXPECT_EQ(data_file_start_folder("/snap/a.tessel", "b.tessel"), std::nullopt);
  EXPECT_EQ(data_file_start_folder(std::nullopt, std::nullopt), std::nullopt);

  TempDir dir;
  EXPECT_EQ(tessel::existing_folder(dir.path()), dir.path());
  // A folder that is missing becomes no folder, rather than a path the dialog could not open.
  EXPECT_EQ(tessel::existing_folder(dir / "missing"), std::nullopt);
}

TEST(FileDialogs, NoRunnerOrCancelAnswersNothing) {
  // A default-constructed runner holds no function, so show_dialog has to notice that before
  // calling it.
  EXPECT_EQ(tessel::show_dialog(tessel::DialogRunner{}, tessel::backup_folder_dialog_request(std::nullopt)), std::nullopt);
  tessel::DialogRunner cancel = [](const tessel::DialogRequest&) { return std::optional<fs::path>(); };
  EXPECT_EQ(tessel::show_dialog(cancel, tessel::backup_folder_dialog_request(std::nullopt)), std::nullopt);
}
