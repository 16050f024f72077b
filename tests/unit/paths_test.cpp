#include "platform/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "file_contents.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test processes that run at the same time out of each other's
    // folders.
    root = fs::temp_directory_path() / ("uhmnav-paths-" + std::to_string(::getpid()));
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(PathsTest, FoldersUnderTheProgramFolder) {
  const Paths paths = Paths::under("/opt/uhm", "/usr/bin");
  EXPECT_EQ(paths.settingsFolder, fs::path("/opt/uhm/Configs"));
  EXPECT_EQ(paths.logFolder, fs::path("/opt/uhm/LogData"));
  EXPECT_EQ(paths.binaryFolder, fs::path("/usr/bin"));
}

TEST_F(PathsTest, HomeFolderIsCreatedWhenMissing) {
  const fs::path home = root / "new" / "home";
  const FolderChoice choice = chooseProgramFolder(home, root / "bin", root / "data");
  ASSERT_TRUE(choice.folder.has_value()) << choice.error;
  EXPECT_EQ(*choice.folder, home);
  EXPECT_TRUE(fs::is_directory(home));
}

TEST_F(PathsTest, UnusableHomeFolderIsAnError) {
  std::ofstream(root / "afile") << "x";
  const FolderChoice choice = chooseProgramFolder(root / "afile", root, root / "data");
  EXPECT_FALSE(choice.folder.has_value());
  EXPECT_NE(choice.error.find("is not a folder"), std::string::npos);

  // A regular file cannot have a folder below it, so creation fails here whatever rights the user
  // has.
  const FolderChoice below = chooseProgramFolder(root / "afile" / "sub", root, root / "data");
  EXPECT_FALSE(below.folder.has_value());
  EXPECT_NE(below.error.find("cannot be created"), std::string::npos);
}

TEST_F(PathsTest, ProgramFolderWhenWritableElseUserData) {
  EXPECT_EQ(*chooseProgramFolder(std::nullopt, root, root / "data").folder, root);
  // The binary folder does not exist, so it cannot be written and the data folder is taken and
  // created.
  const FolderChoice fallback =
      chooseProgramFolder(std::nullopt, root / "missing-bin", root / "data");
  ASSERT_TRUE(fallback.folder.has_value());
  EXPECT_EQ(*fallback.folder, root / "data");
  EXPECT_TRUE(isWritableFolder(root / "data"));
}

// The write probe makes a name of its own: a link planted under the name it once used is not
// followed, its target not truncated.
TEST_F(PathsTest, TheWriteProbeFollowsNoPlantedLink) {
  std::filesystem::create_directories(root / "decoys");
  { std::ofstream(root / "decoys" / "decoy") << "important contents"; }
  std::filesystem::create_symlink(root / "decoys" / "decoy",
                                  root / (".uhmnav-write-probe-" + std::to_string(::getpid())));
  EXPECT_TRUE(isWritableFolder(root));
  EXPECT_EQ(test::fileContents(root / "decoys" / "decoy"), "important contents");
}

// Root can write into an installed program's folder (/usr/lib/uhmnav): it gets the user data
// folder instead, and --home still wins.
TEST_F(PathsTest, RootNeverWritesBesideTheProgram) {
  EXPECT_EQ(*chooseProgramFolder(std::nullopt, root, root / "state", false).folder, root / "state");
  EXPECT_FALSE(std::filesystem::exists(root / "Configs"));
  EXPECT_EQ(*chooseProgramFolder(root / "home", root, root / "state", false).folder, root / "home");
}

}  // namespace
}  // namespace uhm
