// The backup, document-file and dialog commands through the real command table, in the test
// driver, as the interface calls them.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "driver_process.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using nlohmann::json;
using tessel::testing::driver_call;
using tessel::testing::read_file;
using tessel::testing::run_driver;
using tessel::testing::TempDir;
using tessel::testing::write_file;

namespace {

// Sends batches of commands to a driver process and checks the answers by position: answer n
// belongs to call n. Each test owns a temporary directory that serves as the driver's data home,
// so config.json and the dialog answers must be on disk before run_driver starts. The calls of one
// batch run in order against the same files, which lets a later call read what an earlier one
// wrote.
struct DriverFixture {
  TempDir dir;
  std::map<std::string, std::string> env;
  // Must stay declared after dir: members are built in declaration order and the constructor
  // derives this path from dir.
  fs::path app_dir;

  DriverFixture() : app_dir(dir / "com.pelmorant.tessel") {
    env["XDG_DATA_HOME"] = dir.path().string();
    // Only names the file. A test that wants dialogs answered writes it before run_driver.
    env["TESSEL_DIALOG_ANSWERS"] = (dir / "answers").string();
    fs::create_directories(app_dir);
  }
  void configure(const fs::path& data_path) {
    write_file(app_dir / "config.json", json({{"dbPath", data_path.string()}}).dump(2));
  }
};

}  // namespace

TEST(ServiceCommands, DocumentBytesTravelAsArraysOfNumbers) {
  DriverFixture f;
  const fs::path target = f.dir / "informe.txt";
  // The first three calls each break one rule: 256 is one past the largest byte, a string is no
  // array, and path is absent. The fourth is valid, and the fifth reads back its result, so their
  // order matters.
  auto run = run_driver(
      {
          driver_call("pdf_write_file", {{"path", target.string()}, {"bytes", {37, 80, 256}}}),
          driver_call("pdf_write_file", {{"path", target.string()}, {"bytes", "%PDF"}}),
          driver_call("pdf_write_file", {{"bytes", {1}}}),
          driver_call("pdf_write_file", {{"path", target.string()}, {"bytes", {37, 80, 68, 70, 0, 255}}}),
          driver_call("read_image_bytes", {{"path", (f.dir / "informe.pdf").string()}}),
          driver_call("read_image_bytes", {{"path", (f.dir / "missing.png").string()}}),
      },
      f.env);
  ASSERT_EQ(run.answers.size(), 6u);
  // Rejected by the bridge before anything is written.
  EXPECT_EQ(run.answers[0]["error"].get<std::string>().rfind("invalid args `bytes` for command `pdf_write_file`: ", 0),
            0u)
      << run.answers[0];
  EXPECT_EQ(run.answers[1]["error"].get<std::string>().rfind("invalid args `bytes` for command `pdf_write_file`: ", 0),
            0u);
  EXPECT_EQ(run.answers[2]["error"],
            "invalid args `path` for command `pdf_write_file`: command pdf_write_file missing required key path");
  // The key is checked first because operator[] on a missing key yields null, and an error answer
  // would then pass for success.
  EXPECT_TRUE(run.answers[3].contains("value") && run.answers[3]["value"].is_null()) << run.answers[3];
  EXPECT_EQ(run.answers[4]["value"], json({37, 80, 68, 70, 0, 255}));
  EXPECT_EQ(run.answers[5]["error"], "No such file or directory (os error 2)");
  // The length is given because the text holds a zero byte; without it the string would end after
  // the four characters of %PDF.
  EXPECT_EQ(read_file(f.dir / "informe.pdf"), std::string("%PDF\0\xff", 6));
  // The path asked for ended in .txt, but the bytes went to informe.pdf: the extension is
  // replaced, not added to.
  EXPECT_FALSE(fs::exists(target));
}

TEST(ServiceCommands, DialogsAnswerFromTheAnswerFile) {
  DriverFixture f;
  fs::create_directories(f.dir / "taller");
  f.configure(f.dir / "taller" / "mi-taller.tessel");
  // One line answers one dialog, in call order, and the blank second line is a cancel. The sixth
  // call fails for its missing argument before any dialog, so it uses up no line and /x/carpeta
  // goes to the seventh.
  write_file(f.dir / "answers", "/x/nuevo\n\n/x/informe\n/x/copia.rkbackup\n/x/otro.tessel\n/x/carpeta\n");
  auto run = run_driver(
      {
          driver_call("workspace_pick_save_path"),
          driver_call("backup_pick_folder"),
          driver_call("pdf_pick_save_path", {{"suggestedFileName", "Presupuesto"}}),
          driver_call("backup_pick_open_path"),
          driver_call("workspace_pick_open_path"),
          driver_call("pdf_pick_save_path"),
          driver_call("backup_pick_folder"),
          driver_call("backup_pick_folder"),
      },
      f.env);
  ASSERT_EQ(run.answers.size(), 8u);
  // The save dialogs complete a name without extension, here with .tessel and for the document
  // with .pdf.
  EXPECT_EQ(run.answers[0]["value"], "/x/nuevo.tessel");
  EXPECT_TRUE(run.answers[1]["value"].is_null());
  EXPECT_EQ(run.answers[2]["value"], "/x/informe.pdf");
  EXPECT_EQ(run.answers[3]["value"], "/x/copia.rkbackup");
  EXPECT_EQ(run.answers[4]["value"], "/x/otro.tessel");
  EXPECT_EQ(run.answers[5]["error"],
            "invalid args `suggestedFileName` for command `pdf_pick_save_path`: command pdf_pick_save_path missing "
            "required key suggestedFileName");
  EXPECT_EQ(run.answers[6]["value"], "/x/carpeta");
  EXPECT_TRUE(run.answers[7]["value"].is_null());  // no answer left: a cancel

  // Without the answer file no dialog can be shown here: every dialog answers null.
  auto env = f.env;
  env["TESSEL_DIALOG_ANSWERS"] = "";
  auto none = run_driver({driver_call("backup_pick_open_path")}, env);
  ASSERT_EQ(none.answers.size(), 1u);
  EXPECT_TRUE(none.answers[0]["value"].is_null());
}

TEST(ServiceCommands, OpenCurrentFolderFailsWithTheTextsOfThePart) {
  DriverFixture f;
  f.configure(f.dir / "mi-taller.tessel");
  fs::create_directories(f.dir / "empty");
  auto env = f.env;
  // No desktop application and no xdg-open to be found.
  env["PATH"] = (f.dir / "empty").string();
  // These folders are where desktop entries and default applications are looked up, so an
  // application installed on the test machine cannot open the folder and change the result.
  env["XDG_DATA_DIRS"] = (f.dir / "empty").string();
  env["XDG_CONFIG_HOME"] = (f.dir / "empty").string();
  env["XDG_CONFIG_DIRS"] = (f.dir / "empty").string();
  env["GIO_USE_VFS"] = "local";
  // Without a session bus the request cannot be handed to a desktop service either.
  env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:";
  auto run = run_driver({driver_call("workspace_open_current_folder")}, env);
  ASSERT_EQ(run.answers.size(), 1u);
  EXPECT_EQ(run.answers[0]["error"], "IO error");
}
