/*
 * Exercises the dialog runner that takes its answers from a path instead of a user. With a regular
 * file, successive calls take successive lines; with a named pipe, the call waits until somebody
 * writes; a folder or an endless device counts as a cancel. An answer that names a folder is
 * completed with the request's suggested name, and an optional second path receives a JSON record
 * of the requests.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "lib/files/dialog_answers.hpp"
#include "lib/files/path_pickers.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using tessel::testing::TempDir;
using tessel::testing::write_file;

TEST(DialogAnswers, EachDialogTakesTheNextLine) {
  TempDir dir;
  write_file(dir / "answers", "/data/one.tessel\n\n/data/with spaces.tessel\r\n");
  auto runner = tessel::answer_file_dialog_runner(dir / "answers");
  tessel::DialogRequest any;
  EXPECT_EQ(runner(any), fs::path("/data/one.tessel"));
  EXPECT_EQ(runner(any), std::nullopt);  // an empty line is a cancel
  EXPECT_EQ(runner(any), fs::path("/data/with spaces.tessel"));
  EXPECT_EQ(runner(any), std::nullopt);  // no line left
  // Replacing the file between calls shows that it is read again each time and that the runner
  // remembers only how many lines it has used, here three.
  write_file(dir / "answers", "a\n\nb\nappended\n");
  EXPECT_EQ(runner(any), fs::path("appended"));
}

TEST(DialogAnswers, AFolderTakesTheSuggestedName) {
  TempDir dir;
  // The trailing slash marks an answer as a folder; the test does not create /out.
  write_file(dir / "answers", "/out/\n/out/\n/out/\n/out/plain.pdf\n");
  auto runner = tessel::answer_file_dialog_runner(dir / "answers");
  EXPECT_EQ(runner(tessel::pdf_save_dialog_request(std::nullopt, "Informe_18122026.pdf")), fs::path("/out/Informe_18122026.pdf"));
  EXPECT_EQ(runner(tessel::DialogRequest{}), fs::path("/out/"));  // nothing suggested: the folder as written
  // Only the last component of the suggestion is used, so "../../etc/x.pdf" adds just x.pdf and
  // the result stays inside /out.
  EXPECT_EQ(runner(tessel::pdf_save_dialog_request(std::nullopt, "../../etc/x.pdf")), fs::path("/out/x.pdf"));
  // Without a trailing slash the answer is already a file name, and the suggestion is ignored.
  EXPECT_EQ(runner(tessel::pdf_save_dialog_request(std::nullopt, "Informe.pdf")), fs::path("/out/plain.pdf"));
}

TEST(DialogAnswers, EnvironmentNamesTheFile) {
  {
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

TEST(DialogAnswers, APipeHoldsTheDialogUntilItsAnswerIsWritten) {
  TempDir dir;
  const fs::path pipe = dir / "answers.fifo";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  auto runner = tessel::answer_file_dialog_runner(pipe);
  std::atomic<bool> answered = false;
  // Not atomic, because it is read only after join(), which makes the thread's write visible; the
  // flag above is read while the thread still runs.
  std::optional<fs::path> answer;
  std::thread dialog([&] {
    answer = runner(tessel::DialogRequest{});
    answered = true;
  });
  // Gives the thread time to reach the pipe. A slow start can hide an early answer but cannot make
  // a correct runner fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  if (answered) {  // then nothing reads the pipe, and writing to it would wait for ever
    // FAIL returns from the test, and destroying a thread that is still joinable would terminate
    // the process.
    dialog.join();
    FAIL() << "the dialog did not wait for the pipe";
  }
  // Opening for writing pairs up with the reader, and closing afterwards ends its input.
  write_file(pipe, "/data/chosen.tessel\n");
  dialog.join();
  EXPECT_EQ(answer, fs::path("/data/chosen.tessel"));
}

TEST(DialogAnswers, AFolderOrDeviceIsNoAnswer) {
  TempDir dir;
  // /dev/zero has neither a newline nor an end, so looking for a line in it would never finish.
  for (const fs::path& path : {fs::path(dir.path()), fs::path("/dev/zero")}) {
    auto runner = tessel::answer_file_dialog_runner(path);
    EXPECT_EQ(runner(tessel::DialogRequest{}), std::nullopt) << path;
  }
}

TEST(DialogAnswers, EachRequestIsWrittenBeforeItsAnswerIsRead) {
  TempDir dir;
  write_file(dir / "answers", "/data/one.tessel\n");
  auto runner = tessel::answer_file_dialog_runner(dir / "answers", dir / "requests");
  auto backup = tessel::backup_open_dialog_request(fs::path("/copias"));
  // Set by hand, since the request was built from a folder alone.
  backup.selected_file = fs::path("/copias/tessel_20261218_120000.tesselbackup");
  EXPECT_EQ(runner(backup), fs::path("/data/one.tessel"));
  // The only answer is used up, yet this request must still appear in the record below.
  EXPECT_EQ(runner(tessel::workspace_save_dialog_request(std::nullopt)), std::nullopt);
  // The whole text is compared, which fixes the layout: one object per line, keys in alphabetical
  // order, and null for absent values.
  EXPECT_EQ(tessel::testing::read_file(dir / "requests"),
            "{\"filter\":{\"extensions\":[\"tesselbackup\",\"rkbackup\",\"zqbackup\"],\"name\":\"Copias Tessel\"},"
            "\"kind\":\"open\",\"selectedFile\":\"/copias/tessel_20261218_120000.tesselbackup\","
            "\"startFolder\":\"/copias\",\"suggestedName\":null}\n"
            "{\"filter\":{\"extensions\":[\"tessel\"],\"name\":\"Tessel\"},\"kind\":\"save\",\"selectedFile\":null,"
            "\"startFolder\":null,\"suggestedName\":\"mi-taller.tessel\"}\n");
}
