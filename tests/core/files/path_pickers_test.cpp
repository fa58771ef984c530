#include <gtest/gtest.h>

#include "lib/files/path_pickers.hpp"
#include "lib/session/workspace_config.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using tessel::testing::read_file;
using tessel::testing::TempDir;
using tessel::testing::write_file;

TEST(PathPickers, RequestsOfTheFiveDialogs) {
  const fs::path start = "/start";
  auto open = tessel::workspace_open_dialog_request(start);
  EXPECT_EQ(open.kind, tessel::DialogKind::OpenFile);
  ASSERT_TRUE(open.filter);
  EXPECT_EQ(open.filter->name, "Tessel");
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
  EXPECT_EQ(pdf.suggested_name, "");
}

TEST(PathPickers, DataFileStartFolder) {
  using tessel::data_file_start_folder;
  // The configured file's folder wins over the last snapshot's.
  EXPECT_EQ(data_file_start_folder("/snap/a.tessel", "/conf/b.tessel"), fs::path("/conf"));
  // A configuration that gives no folder leaves the snapshot's.
  EXPECT_EQ(data_file_start_folder("/snap/a.tessel", ""), fs::path("/snap"));
  EXPECT_EQ(data_file_start_folder("/snap/a.tessel", std::nullopt), fs::path("/snap"));
  // A bare file name has the empty folder, which replaces the snapshot's and counts as none.
  EXPECT_EQ(data_file_start_folder("/snap/a.tessel", "b.tessel"), std::nullopt);
  EXPECT_EQ(data_file_start_folder(std::nullopt, std::nullopt), std::nullopt);

  TempDir dir;
  EXPECT_EQ(tessel::existing_folder(dir.path()), dir.path());
  EXPECT_EQ(tessel::existing_folder(dir / "missing"), std::nullopt);
}

TEST(PathPickers, NoRunnerOrCancelAnswersNothing) {
  EXPECT_EQ(tessel::show_dialog(tessel::DialogRunner{}, tessel::backup_folder_dialog_request(std::nullopt)),
            std::nullopt);
  tessel::DialogRunner cancel = [](const tessel::DialogRequest&) { return std::optional<fs::path>(); };
  EXPECT_EQ(tessel::show_dialog(cancel, tessel::backup_folder_dialog_request(std::nullopt)), std::nullopt);
}

namespace {

// The real commands with a runner that records each request and answers from a list.
struct DialogFixture {
  TempDir dir;
  tessel::testing::ScopedEnv data_home{"XDG_DATA_HOME", dir.path().string()};
  tessel::AppServices app;
  tessel::RuntimeState state;
  std::vector<tessel::DialogRequest> requests;
  std::vector<std::optional<fs::path>> answers;

  DialogFixture() {
    app.app_data_dir = dir / "com.pelmorant.tessel";
    app.dialogs = [this](const tessel::DialogRequest& r) -> std::optional<fs::path> {
      requests.push_back(r);
      if (answers.empty()) return std::nullopt;
      auto a = answers.front();
      answers.erase(answers.begin());
      return a;
    };
  }
  void configure(const std::string& db_path) {
    fs::create_directories(app.app_data_dir);
    ASSERT_TRUE(tessel::write_workspace_config(app.app_data_dir / "config.json", db_path));
  }
  void last_answer_about(const std::string& path) {
    tessel::WorkspaceSnapshot s;
    s.current_db_path = path;
    tessel::store_snapshot(state, s);
  }
};

}  // namespace

TEST(DialogCommands, DataFileDialogsStartWhereTheDataFileIs) {
  DialogFixture f;
  // Nothing opened and no config.json: no start folder, and config.json now holds an empty path.
  EXPECT_EQ(tessel::pick_data_file_to_open(f.app, f.state), std::nullopt);
  EXPECT_FALSE(f.requests.back().start_folder);
  EXPECT_EQ(read_file(f.app.app_data_dir / "config.json"), "{\n  \"dbPath\": \"\"\n}");

  fs::create_directories(f.dir / "snap");
  fs::create_directories(f.dir / "conf");
  f.last_answer_about((f.dir / "snap" / "a.tessel").string());
  tessel::pick_data_file_to_open(f.app, f.state);
  EXPECT_EQ(f.requests.back().start_folder, f.dir / "snap");

  f.configure((f.dir / "conf" / "b.tessel").string());
  tessel::pick_pdf_save_path(f.app, f.state, "Presupuesto");
  EXPECT_EQ(f.requests.back().start_folder, f.dir / "conf");
  EXPECT_EQ(f.requests.back().suggested_name, "Presupuesto");

  // The configured file's folder wins even when it does not exist; then there is no start folder.
  f.configure((f.dir / "gone" / "b.tessel").string());
  tessel::pick_data_file_to_save(f.app, f.state);
  EXPECT_FALSE(f.requests.back().start_folder);

  f.configure("b.tessel");
  tessel::pick_data_file_to_save(f.app, f.state);
  EXPECT_FALSE(f.requests.back().start_folder);
  EXPECT_EQ(f.requests.back().suggested_name, "mi-taller.tessel");
}

TEST(DialogCommands, AnswersAreAdjustedByTheirDialog) {
  DialogFixture f;
  const std::pair<const char*, const char*> save_cases[] = {
      {"/d/nuevo", "/d/nuevo.tessel"}, {"/d/NUEVO.TESSEL", "/d/NUEVO.TESSEL"}, {"/d/nuevo.txt", "/d/nuevo.tessel"}};
  for (const auto& [chosen, answer] : save_cases) {
    f.answers = {fs::path(chosen)};
    EXPECT_EQ(tessel::pick_data_file_to_save(f.app, f.state), answer);
  }
  f.answers = {fs::path("/d/informe")};
  EXPECT_EQ(tessel::pick_pdf_save_path(f.app, f.state, ""), "/d/informe.pdf");
  EXPECT_EQ(f.requests.back().suggested_name, "");
  // Open dialogs answer what was chosen, unchecked.
  f.answers = {fs::path("/d/whatever.txt")};
  EXPECT_EQ(tessel::pick_data_file_to_open(f.app, f.state), "/d/whatever.txt");
  f.answers = {fs::path("/d/copia.zqbackup")};
  EXPECT_EQ(tessel::pick_backup_file(f.app), "/d/copia.zqbackup");
  // Cancel.
  EXPECT_EQ(tessel::pick_backup_folder(f.app), std::nullopt);
}

TEST(DialogCommands, BackupDialogsStartInTheBackupFolder) {
  DialogFixture f;
  f.configure((f.dir / "taller" / "mi-taller.tessel").string());
  const fs::path defaults = f.app.app_data_dir / "backups";
  // The default folder, once it exists.
  tessel::pick_backup_folder(f.app);
  EXPECT_FALSE(f.requests.back().start_folder);
  fs::create_directories(defaults);
  tessel::pick_backup_file(f.app);
  EXPECT_EQ(f.requests.back().start_folder, defaults);

  fs::create_directories(f.dir / "copias");
  write_file(f.app.app_data_dir / "settings.json",
             "{\"settings\":{\"backup_folder\":\" " + (f.dir / "copias").string() + " \"}}");
  tessel::pick_backup_folder(f.app);
  EXPECT_EQ(f.requests.back().start_folder, f.dir / "copias");
  EXPECT_EQ(f.requests.back().kind, tessel::DialogKind::PickFolder);

  // Settings that cannot be read: the default folder.
  write_file(f.app.app_data_dir / "settings.json", "{\"settings\":{\"backup_folder\":3}}");
  tessel::pick_backup_file(f.app);
  EXPECT_EQ(f.requests.back().start_folder, defaults);
}

TEST(DialogCommands, TheRestoreDialogOpensOnTheNewestBackup) {
  DialogFixture f;
  f.configure((f.dir / "taller" / "mi-taller.tessel").string());
  const fs::path backups = f.app.app_data_dir / "backups";
  fs::create_directories(backups);
  tessel::pick_backup_file(f.app);
  EXPECT_FALSE(f.requests.back().selected_file);  // an empty folder: nothing to select

  // The first start's automatic backup is the oldest; names alone would pick another one.
  const auto now = fs::file_time_type::clock::now();
  const std::pair<const char*, int> files[] = {
      {"tessel_20260101_090000.tesselbackup", -300},  // the oldest
      {"tessel_20261218_120000_2.tesselbackup", -200},
      {"zz_traida_de_otro_equipo.RKBACKUP", -100},    // the newest, an older kind, upper case
      {"tessel_20991231_235959.tesselbackup.part", 0},  // not a backup
      {"notas.txt", 0},
  };
  for (const auto& [name, age] : files) {
    write_file(backups / name, "x");
    fs::last_write_time(backups / name, now + std::chrono::seconds(age));
  }
  fs::create_directories(backups / "carpeta.zqbackup");  // a folder is never selected
  fs::last_write_time(backups / "carpeta.zqbackup", now + std::chrono::seconds(10));

  tessel::pick_backup_file(f.app);
  EXPECT_EQ(f.requests.back().start_folder, backups);
  EXPECT_EQ(f.requests.back().selected_file, backups / "zz_traida_de_otro_equipo.RKBACKUP");

  // Equal times: the greater name, so a second backup of the same second wins over the first.
  fs::remove(backups / "zz_traida_de_otro_equipo.RKBACKUP");
  fs::last_write_time(backups / "tessel_20260101_090000.tesselbackup", now - std::chrono::seconds(200));
  tessel::pick_backup_file(f.app);
  EXPECT_EQ(f.requests.back().selected_file, backups / "tessel_20261218_120000_2.tesselbackup");

  // The other dialogs select nothing.
  tessel::pick_backup_folder(f.app);
  EXPECT_FALSE(f.requests.back().selected_file);
  tessel::pick_data_file_to_open(f.app, f.state);
  EXPECT_FALSE(f.requests.back().selected_file);
}
