// Whole-file saves: the bytes replace the file completely, under a temporary name nobody else
// has, keeping the file's permissions and a symbolic link pointing at it. And the names the
// file dialogs give: filters in either case, a default extension for a bare name.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

#include "file_contents.h"
#include "platform/file_dialog_filters.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own, emptied before it and removed after it. The process id
// in the name keeps test processes that run at the same time out of each other's folders.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("uhmnav-files-" + std::to_string(::getpid()));
    // A run that broke off before TearDown can leave a folder under a process id that is used
    // again. Without this step its files would turn up in entries().
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Lists the top level only, so a subfolder counts as one name. A set makes the comparison
  // independent of the directory's order, which is unspecified.
  std::set<std::string> entries() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.insert(entry.path().filename().string());
    return names;
  }
  // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky. A
  // failed stat gives 0, which matches none of the modes expected here.
  static mode_t mode(const fs::path& path) {
    struct stat s {};
    return ::stat(path.c_str(), &s) == 0 ? s.st_mode & 07777 : 0;
  }
  fs::path folder;
};

TEST_F(FilesTest, AFileOfTheTemporaryNameBesideItIsLeftAlone) {
  const fs::path file = folder / "settings.cfg";
  write(file, "old");
  write(folder / "settings.cfg.new", "someone else's");
  // The link dangles on purpose: opening the .tmp name for writing would follow it and create
  // "elsewhere".
  fs::create_symlink(folder / "elsewhere", folder / "settings.cfg.tmp");
  ASSERT_TRUE(replaceFile(file, "new bytes"));
  EXPECT_EQ(test::fileContents(file), "new bytes");
  EXPECT_EQ(test::fileContents(folder / "settings.cfg.new"), "someone else's");
  EXPECT_FALSE(fs::exists(folder / "elsewhere"));
  // Nothing of the save is left behind.
  EXPECT_EQ(entries(),
            (std::set<std::string>{"settings.cfg", "settings.cfg.new", "settings.cfg.tmp"}));
}

TEST_F(FilesTest, TheFileKeepsItsPermissionsAndANewFileGetsTheUsualOnes) {
  const fs::path file = folder / "table.LUT";
  for (const mode_t kept : {0600u, 0640u, 0664u}) {
    write(file, "old");
    // chmod sets the mode exactly, whatever the umask. A file merely created with 0664 under a
    // umask of 022 would end up 0644, so the save has to carry the mode over.
    ASSERT_EQ(::chmod(file.c_str(), kept), 0);
    ASSERT_TRUE(replaceFile(file, "new"));
    EXPECT_EQ(mode(file), kept) << std::oct << kept;
  }
  // The umask belongs to the whole process, so it is put back after the save. With 022 a new file
  // asked for as 0666 gets 0644.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(replaceFile(folder / "fresh.csv", "x"));
  ::umask(mask);
  EXPECT_EQ(mode(folder / "fresh.csv"), 0644u);
}

// Started with a umask of 000, the program still makes no file others can write.
TEST_F(FilesTest, NoFileIsMadeWritableByOthersWhateverTheUmask) {
  const mode_t mask = ::umask(0);
  settleCreationMask();
  const bool replaced = replaceFile(folder / "network.cfg", "x");
  const UserFile example = readOrWriteExample(folder / "signalk.cfg", "# example\n");
  const mode_t settled = ::umask(mask);
  settleCreationMask();  // the tests after this one see the mask they run with
  ::umask(mask);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(settled, 022u);
  EXPECT_EQ(mode(folder / "network.cfg"), 0644u);
  EXPECT_TRUE(example.missing);
  EXPECT_EQ(mode(folder / "signalk.cfg"), 0644u);
}

// What another user can plant where a small file is looked for: each is refused at once with
// its reason, never waited on (a FIFO with no writer) nor read into all the memory there is.
TEST_F(FilesTest, AnythingButASmallRegularFileIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder / "zero");
  fs::create_directories(folder / "folder");
  { std::ofstream(folder / "huge", std::ios::binary) << 'x'; }
  fs::resize_file(folder / "huge", std::uintmax_t{1} << 30);  // sparse: no disk taken
  write(folder / "small.cfg", "udp = 10.0.0.255:10110\n");
  const struct {
    const char* name;
    const char* why;  // empty: read
  } cases[] = {
      {"fifo", "not a regular file"},
      {"zero", "not a regular file"},
      {"folder", "not a regular file"},
      {"huge", "larger than 64 KiB"},
      {"small.cfg", ""},
  };
  for (const auto& c : cases) {
    const UserFile file = readUserFile(folder / c.name);
    EXPECT_EQ(file.unreadable, c.why) << c.name;
    EXPECT_EQ(file.text.has_value(), *c.why == '\0') << c.name;
    EXPECT_EQ(readWholeFile(folder / c.name).has_value(), *c.why == '\0') << c.name;
  }
  // Of a longer file, as far as asked; a link not followed where the program says so.
  const UserFile start = readRegularFile(folder / "huge", 4, Beyond::Cut);
  EXPECT_EQ(start.text.value_or("").size(), 4u);
  fs::create_symlink(folder / "small.cfg", folder / "link.cfg");
  EXPECT_TRUE(readRegularFile(folder / "link.cfg", 64).text.has_value());
  EXPECT_EQ(readRegularFile(folder / "link.cfg", 64, Beyond::Refuse, Links::Replace).unreadable,
            "a symbolic link, not a file");
}

// The program's own writes never go through a link planted in its folder: an example is not
// made at a dangling link's target, and defaults put a file in place of a link.
TEST_F(FilesTest, TheProgramsOwnWritesPutAFileInPlaceOfALink) {
  fs::create_directories(folder / "elsewhere");
  fs::create_symlink(folder / "elsewhere" / "made-by-uhmnav", folder / "network.cfg");
  const UserFile example = readOrWriteExample(folder / "network.cfg", "# example\n");
  EXPECT_TRUE(example.missing);
  EXPECT_FALSE(fs::exists(folder / "elsewhere" / "made-by-uhmnav"));

  write(folder / "elsewhere" / "decoy", "important contents");
  fs::create_symlink(folder / "elsewhere" / "decoy", folder / "settings.cfg");
  ASSERT_TRUE(replaceFile(folder / "settings.cfg", "defaults", Links::Replace));
  EXPECT_EQ(test::fileContents(folder / "elsewhere" / "decoy"), "important contents");
  EXPECT_FALSE(fs::is_symlink(folder / "settings.cfg"));
  EXPECT_EQ(test::fileContents(folder / "settings.cfg"), "defaults");
}

TEST_F(FilesTest, ALinkStaysALinkAndItsTargetGetsTheBytes) {
  fs::create_directories(folder / "real");
  const fs::path target = folder / "real" / "uHMNavSettings.cfg";
  write(target, "old");
  // A relative link is resolved from the folder that holds it, not from the working directory.
  fs::create_symlink(fs::path("real") / "uHMNavSettings.cfg", folder / "link1");
  fs::create_symlink(folder / "link1", folder / "link2");  // a link to a link
  ASSERT_TRUE(replaceFile(folder / "link2", "new"));
  EXPECT_TRUE(fs::is_symlink(folder / "link2"));
  EXPECT_TRUE(fs::is_symlink(folder / "link1"));
  EXPECT_EQ(test::fileContents(target), "new");
  EXPECT_EQ(entries(), (std::set<std::string>{"link1", "link2", "real"}));
}

TEST_F(FilesTest, AFolderThatIsNotThereIsAFailureAndLeavesNothing) {
  EXPECT_FALSE(replaceFile(folder / "missing" / "file", "x"));
  EXPECT_TRUE(entries().empty());
  fs::create_directories(folder / "in-the-way");  // a folder where the file should go
  EXPECT_FALSE(replaceFile(folder / "in-the-way", "x"));
  EXPECT_EQ(entries(), (std::set<std::string>{"in-the-way"}));
}

// A file written piece by piece (a table of gigabytes) is put in place only when it is whole:
// a disk that fills half-way (here a file-size limit on this test's process), or an end before
// the commit, leaves the old file as it was and nothing beside it, with the reason told.
TEST_F(FilesTest, AFileWrittenPieceByPieceReplacesTheOldOneOnlyWhole) {
  const fs::path file = folder / "plot.csv";
  write(file, "old table");
  {
    FileReplacement unfinished(file);
    EXPECT_TRUE(unfinished.write("half of a"));
  }
  EXPECT_EQ(test::fileContents(file), "old table");
  EXPECT_EQ(entries(), (std::set<std::string>{"plot.csv"}));

  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit full = before;
  full.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
  FileReplacement tooLarge(file);
  const bool firstPiece = tooLarge.write(std::string(600, 'a'));
  const bool secondPiece = tooLarge.write(std::string(600, 'b'));
  errno = 0;
  const bool committed = tooLarge.commit();
  const int reason = errno;
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(firstPiece);
  EXPECT_FALSE(secondPiece);
  EXPECT_FALSE(committed);
  EXPECT_EQ(reason, EFBIG);
  EXPECT_EQ(test::fileContents(file), "old table");

  FileReplacement whole(file);
  ASSERT_TRUE(whole.write("new ") && whole.write("table"));
  ASSERT_TRUE(whole.commit());
  EXPECT_EQ(test::fileContents(file), "new table");
  EXPECT_EQ(entries(), (std::set<std::string>{"plot.csv"}));
}

TEST(FileDialogTest, FiltersMatchEitherCaseAndDescriptionsKeepTheirWords) {
  EXPECT_EQ(dialogFilterText("LUT Files|*.lut"), "LUT Files (*.lut *.LUT)");
  EXPECT_EQ(dialogFilterText("csv files|*.csv"), "csv files (*.csv *.CSV)");
  // Patterns in the description give way to the expanded ones, "*.*" has no letters to double, and
  // the trailing bar adds no filter.
  EXPECT_EQ(dialogFilterText("uHM Data (*.csv)|*.csv|All Files (*.*)|*.*|"),
            "uHM Data (*.csv *.CSV);;All Files (*.*)");
  EXPECT_EQ(dialogFilterText("Tables|*.LUT *.csv|All|*"),
            "Tables (*.lut *.LUT *.csv *.CSV);;All (*)");
}

TEST(FileDialogTest, ANameWithoutAnExtensionGetsTheDefaultOne) {
  const struct {
    std::string typed, extension, chosen;
  } cases[] = {
      {"/data/table", "LUT", "/data/table.LUT"},
      {"/data/table.lut", "LUT", "/data/table.lut"},
      {"/data/table.backup", "LUT", "/data/table.backup"},
      {"/data.d/table", "csv", "/data.d/table.csv"},  // a dot in the folder is not the file's
      {"table", "csv", "table.csv"},
      {"/data/", "csv", "/data/"},
      {"/data/table", "", "/data/table"},
  };
  // An extension other than the default is kept, and a path ending in a slash has no name to
  // extend.
  for (const auto& c : cases)
    EXPECT_EQ(withDefaultExtension(c.typed, c.extension), c.chosen) << c.typed;
}

}  // namespace
}  // namespace uhm
