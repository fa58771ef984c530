/*
 * Tests how documents reach the disk and the system's viewer: naming a PDF, replacing it without
 * losing the old one, reading images, choosing a private temporary folder, and handing a file or
 * folder to the desktop. The naming rules come first because the writing functions apply them to
 * the path they are given. Several tests change process-wide state, such as environment variables,
 * a resource limit and a signal action, so they rely on putting it back and on not running beside
 * other tests in the same process.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/path_names.hpp"
#include "lib/files/document_files.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using tessel::testing::read_file;
using tessel::testing::ScopedEnv;
using tessel::testing::TempDir;
using tessel::testing::write_file;

namespace {

// Converting to an unsigned byte keeps values above 127 intact even where char is signed: "\x89"
// becomes 137.
std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Directory order is unspecified, so the names are sorted to make lists comparable. Capitals
  // sort before small letters, and a leftover temporary file would show up as an extra name.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(PdfExtension, GivesEveryPathThePdfExtension) {
  // Whatever follows the last dot is replaced, so "Presupuesto 1.5" loses its ".5". A leading dot
  // starts a name, not an extension, which is why ".pdf" gains a second one. Capitals are accepted
  // as they are, a trailing slash is dropped, and paths without a file name ("/", "docs/..", "")
  // stay unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"/docs/informe.txt", "/docs/informe.pdf"},
      {"/docs/Informe.PDF", "/docs/Informe.PDF"},
      {"Presupuesto 1.5", "Presupuesto 1.pdf"},
      {"Informe", "Informe.pdf"},
      {"a.", "a.pdf"},
      {".pdf", ".pdf.pdf"},
      {"x.pdfx", "x.pdf"},
      {"Informes/", "Informes.pdf"},
      {"/", "/"},
      {"docs/..", "docs/.."},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(tessel::ensure_pdf_extension(in), out) << in;
}

TEST(PdfExtension, TemporaryDocumentNames) {
  // Only the last component counts, blanks around it are trimmed, including the no-break space,
  // and the extension rule follows. If no name is left, or its bytes are not valid UTF-8, the name
  // is documento.pdf.
  const std::pair<const char*, const char*> cases[] = {
      {"", "documento.pdf"},
      {"   ", "documento.pdf"},
      {"informes/..", "documento.pdf"},
      {"informes/Presupuesto.pdf", "Presupuesto.pdf"},
      {"Informe", "Informe.pdf"},
      {"Informes/", "Informes.pdf"},
      {"\u00a0 Ficha del proyecto.pdf\t", "Ficha del proyecto.pdf"},
      {"bad\xff.pdf", "documento.pdf"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(tessel::temp_document_name(in), out) << in;
}

TEST(PathNames, ParentsAndTextForms) {
  EXPECT_EQ(tessel::parent_path_text("/a/b.tessel"), "/a");
  // A bare name has an empty parent, whereas the root and the empty path have none at all; callers
  // can tell the two apart.
  EXPECT_EQ(tessel::parent_path_text("b.tessel"), "");
  EXPECT_EQ(tessel::parent_path_text("/b.tessel"), "/");
  EXPECT_EQ(tessel::parent_path_text("/"), std::nullopt);
  EXPECT_EQ(tessel::parent_path_text(""), std::nullopt);
  EXPECT_EQ(tessel::path_to_text("/tmp/ok-\xc3\xb1"), "/tmp/ok-\xc3\xb1");
  // Invalid bytes are replaced one by one with U+FFFD (ef bf bd). The lone \xff gives one, and
  // \xed\xa0\x80, an encoded surrogate that UTF-8 forbids, gives three.
  EXPECT_EQ(tessel::path_to_text("/tmp/bad-\xff-\xed\xa0\x80"),
            "/tmp/bad-\xef\xbf\xbd-\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
}

TEST(PdfWriteFile, WritesReplacesAndReportsMissingFolders) {
  TempDir dir;
  // The path asks for .txt, but the document lands in informe.pdf and nothing is created under the
  // name that was asked for.
  ASSERT_TRUE(tessel::write_pdf_file((dir / "informe.txt").string(), bytes_of("%PDF-1 one")));
  EXPECT_EQ(read_file(dir / "informe.pdf"), "%PDF-1 one");
  EXPECT_FALSE(fs::exists(dir / "informe.txt"));

  ASSERT_TRUE(tessel::write_pdf_file((dir / "informe.pdf").string(), bytes_of("%PDF-1 two")));
  EXPECT_EQ(read_file(dir / "informe.pdf"), "%PDF-1 two");
  // The capitals are kept, so on a case-sensitive file system this is a second file next to
  // informe.pdf.
  ASSERT_TRUE(tessel::write_pdf_file((dir / "Informe.PDF").string(), bytes_of("upper")));
  EXPECT_EQ(read_file(dir / "Informe.PDF"), "upper");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"Informe.PDF", "informe.pdf"}));

  // The parent folder is not created on demand; the caller gets the system's error text with its
  // number.
  auto missing = tessel::write_pdf_file((dir / "no-such-folder" / "x.pdf").string(), bytes_of("x"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
}

// A write that fails half way (here: the file-size limit, as a full disk would) must leave the
// document that was there before untouched and no temporary file behind.
TEST(PdfWriteFile, FailedWriteKeepsTheOldDocument) {
  TempDir dir;
  write_file(dir / "informe.pdf", "OLD DOCUMENT");

  struct rlimit old_limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // The default action of SIGXFSZ ends the process. With the signal ignored, the write fails with
  // error 27 instead, which is the path under test.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  // Only the soft limit is lowered, so it can be raised again without privileges. Four bytes of
  // the 26 fit, so the failure can come after part of the document is written.
  small.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  auto result = tessel::write_pdf_file((dir / "informe.pdf").string(), bytes_of("a much longer new document"));
  // Put back before any assertion, since the limit covers every file the process writes and a
  // failed ASSERT would leave the test with it still in force.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);

  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "File too large (os error 27)");
  EXPECT_EQ(read_file(dir / "informe.pdf"), "OLD DOCUMENT");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"informe.pdf"});
}

TEST(ReadImageBytes, AnswersEveryByteOrTheSystemError) {
  TempDir dir;
  write_file(dir / "empty.png", "");
  // The length is given because the data contains a zero byte, at which a plain C string would
  // end.
  std::string binary("\x89PNG\r\n\x1a\n\0\xff", 10);
  write_file(dir / "logo.png", binary);

  auto empty = tessel::read_image_file((dir / "empty.png").string());
  // An empty file is a success with no bytes, not an error.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty.value().empty());
  auto logo = tessel::read_image_file((dir / "logo.png").string());
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo.value(), bytes_of(binary));

  auto missing = tessel::read_image_file((dir / "none.png").string());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  auto folder = tessel::read_image_file(dir.path().string());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), "Is a directory (os error 21)");
}

TEST(TempDocuments, FolderIsPrivateToTheUser) {
  TempDir dir;
  {
    // Without a runtime folder the choice falls back to TMPDIR. Other users may share that place,
    // so the folder name carries the user's id.
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv tmp("TMPDIR", dir.path().string());
    auto folder = tessel::temp_documents_folder();
    ASSERT_TRUE(folder) << folder.error();
    const fs::path base = dir / ("tessel-" + std::to_string(getuid()));
    EXPECT_EQ(folder.value(), base / "print");
    struct stat st {};
    ASSERT_EQ(stat(base.c_str(), &st), 0);
    // The mask drops the file type bits; what remains must give access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  {
    // Somebody else's link planted under the expected name is not followed.
    TempDir other;
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv tmp("TMPDIR", other.path().string());
    fs::create_directory(other / "elsewhere");
    fs::create_directory_symlink(other / "elsewhere", other / ("tessel-" + std::to_string(getuid())));
    // The link makes the call fail, and the next check shows that nothing was created behind it.
    EXPECT_FALSE(tessel::temp_documents_folder());
    EXPECT_TRUE(fs::is_empty(other / "elsewhere"));
  }
  {
    fs::create_directory(dir / "run");
    // XDG_RUNTIME_DIR is meant to belong to one user with mode 0700, so the test's folder is given
    // that mode. No user id is needed in the name below it.
    fs::permissions(dir / "run", fs::perms::owner_all, fs::perm_options::replace);
    ScopedEnv runtime("XDG_RUNTIME_DIR", (dir / "run").string());
    auto folder = tessel::temp_documents_folder();
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_EQ(folder.value(), dir / "run" / "tessel" / "print");
  }
}

// The desktop lookup is pointed at empty folders so that no real viewer starts; a stand-in
// xdg-open records the arguments it was given.
TEST(TempDocuments, WritesAndHandsTheFileToTheOpenerAsOneArgument) {
  TempDir dir;
  for (const char* sub : {"run", "data", "config", "bin", "nobin"}) fs::create_directory(dir / sub);
  fs::permissions(dir / "run", fs::perms::owner_all, fs::perm_options::replace);
  const fs::path record = dir / "xdg-open-args";
  // The script records the number of arguments and then one argument per line. It writes to a
  // .part file and renames it, so the record appears complete and the waiting loop below cannot
  // read half of it.
  write_file(dir / "bin" / "xdg-open",
             "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$TESSEL_TEST_RECORD.part\"\nmv \"$TESSEL_TEST_RECORD.part\" "
             "\"$TESSEL_TEST_RECORD\"\n");
  fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);

  ScopedEnv runtime("XDG_RUNTIME_DIR", (dir / "run").string());
  ScopedEnv data_home("XDG_DATA_HOME", (dir / "data").string());
  ScopedEnv data_dirs("XDG_DATA_DIRS", (dir / "data").string());
  ScopedEnv config_home("XDG_CONFIG_HOME", (dir / "config").string());
  ScopedEnv config_dirs("XDG_CONFIG_DIRS", (dir / "config").string());
  // Keeps GIO to local files, and the address below keeps it off the session bus, so no desktop
  // service can take over the opening.
  ScopedEnv vfs("GIO_USE_VFS", "local");
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  ScopedEnv rec("TESSEL_TEST_RECORD", record.string());

  {
    // Ours comes first; the rest of PATH is there for the stand-in's own tools.
    ScopedEnv path("PATH", (dir / "bin").string() + ":/usr/bin:/bin");
    // A shell would split this name at the spaces, "&", ";" and "|", so it shows whether the path
    // passes through one. The "informes/" part is dropped.
    auto written = tessel::write_and_open_temp_pdf("informes/Presupuesto & co; touch x | y", bytes_of("%PDF"));
    ASSERT_TRUE(written) << written.error();
    const fs::path file = written.value();
    EXPECT_EQ(file.parent_path(), dir / "run" / "tessel" / "print");
    // The first 36 characters are a prefix left unchecked here; the readable name follows after an
    // underscore.
    EXPECT_EQ(file.filename().string().substr(36), "_Presupuesto & co; touch x | y.pdf");
    EXPECT_EQ(read_file(file), "%PDF");

    // The viewer may still be running when the call returns, so the test waits for its record, for
    // 20 seconds at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A count of 1 proves that the path arrived whole. It is compared in canonical form, with
    // symbolic links resolved.
    EXPECT_EQ(read_file(record), "1\n" + fs::canonical(file).string() + "\n");
  }
  {
    // An empty folder as the whole PATH means xdg-open cannot be found, so both ways of opening
    // fail.
    ScopedEnv path("PATH", (dir / "nobin").string());
    auto failed = tessel::write_and_open_temp_pdf("", bytes_of("%PDF"));
    ASSERT_FALSE(failed);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The message names the gio failure first and the xdg-open failure after it.
    EXPECT_EQ(failed.error().rfind("No se pudo abrir el PDF con el visor del sistema. gio error: ", 0), 0u)
        << failed.error();
    EXPECT_NE(failed.error().find(" | xdg-open error: No such file or directory (os error 2)"), std::string::npos)
        << failed.error();
    EXPECT_FALSE(tessel::show_folder(dir.path()));
    EXPECT_EQ(tessel::show_folder(dir.path()).error(), "IO error");
  }
}

TEST(OpenCurrentFolder, ShowsTheFolderOfTheDataFile) {
  TempDir dir;
  fs::create_directory(dir / "taller");
  EXPECT_EQ(tessel::folder_to_show((dir / "taller").string()), dir / "taller");
  // The data file need not exist: a path that is not a folder gives its parent.
  EXPECT_EQ(tessel::folder_to_show((dir / "taller" / "gone.tessel").string()), dir / "taller");
  // A bare name has an empty parent, which stands for the current folder, as does an empty path.
  EXPECT_EQ(tessel::folder_to_show("mi-taller.tessel"), fs::current_path());
  EXPECT_EQ(tessel::folder_to_show(""), fs::current_path());
}
