// Module files written by Save and their timestamped backups.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../_INCLUDE/zorModule.h"
#include "../../beside/beside.h"
#include "../../engine/platform.h"
#include "../common/host_fixture.h"
#include "../common/name_limits.h"
#include "tracked_object.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace wpl::testing {
namespace {

namespace fs = std::filesystem;

// Sorted, because a directory is listed in no fixed order. Subdirectories are included, so an
// exact comparison also finds anything a save left behind.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A module whose file lies in a folder of its own. Its parameters point at the fixture's fields,
// so a save writes whatever those fields hold at that moment.
class ModuleFile : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    module_ = MakeTracked<vexModuleClass>();
    module_->Setup("laser", dir_.File("laser.txt").c_str(), "wpLaser", nullptr);
  }
  // Lines are saved in the order added here. The pointer's type picks the kind of parameter,
  // except for offset: a plain float pointer means one float, as for speed, so three floats have
  // to be named.
  void AddLaserParams() {
    module_->AddParam(new vexParam("name", name_, -1));
    module_->AddParam(new vexParam("damage", &damage_, -1));
    module_->AddParam(new vexParam("speed", &speed_, -1));
    module_->AddParam(new vexParam("color", &color_, -1));
    module_->AddParam(new vexParam("offset", PARAM_FLOAT3, offset_, -1));
    module_->AddParam(new vexParam("shader", shader_, -1));
  }

  TempDir dir_;
  ObjectPtr<vexModuleClass> module_;
  char name_[64] = "laser";
  std::int32_t damage_ = -3;
  float speed_ = 0.25f;
  std::uint32_t color_ = 0xFFFF0000u;
  float offset_[3] = {1.0f, 2.0f, 3.0f};
  char shader_[64] = "";
};

// What the fields above must produce. The color 0xFFFF0000 is written as its four bytes from the
// highest down, 255 255 0 0. A single float has five decimals and a triple has two. An empty
// string is written as a commented-out line, and the last line has no line end.
constexpr const char* kLaserFile =
    "// *** Module autosave ***\nmodule = wpLaser\nname = laser\ndamage = -3\nspeed = 0.25000"
    "\ncolor = 255 255 0 0\noffset = 1.00 2.00 3.00\n//shader = ";

TEST_F(ModuleFile, SaveWritesTheModuleFile) {
  AddLaserParams();
  // A null path means the file given to Setup.
  EXPECT_EQ(module_->Save(nullptr), 1);
  EXPECT_EQ(ReadFileBytes(dir_.File("laser.txt")), TextModeBytes(kLaserFile));
  EXPECT_EQ(FilesIn(dir_.Path()), std::vector<std::string>{"laser.txt"});  // no temporary left
}

TEST_F(ModuleFile, SaveWithoutParametersWritesTwoLines) {
  EXPECT_EQ(module_->Save(dir_.File("other.txt").c_str()), 1);
  EXPECT_EQ(ReadFileBytes(dir_.File("other.txt")),
            TextModeBytes("// *** Module autosave ***\nmodule = wpLaser"));
  EXPECT_EQ(std::string(module_->file), dir_.File("laser.txt"));  // saving elsewhere keeps file
  EXPECT_FALSE(fs::exists(dir_.File("laser.txt")));
}

TEST_F(ModuleFile, SaveReplacesTheWholeOldFile) {
  AddLaserParams();
  // Longer than the new text, so a save that failed to cut the old content off would leave a tail
  // of # signs.
  WriteFileBytes(dir_.File("laser.txt"), std::string(1000, '#'));
  EXPECT_EQ(module_->Save(nullptr), 1);
  EXPECT_EQ(ReadFileBytes(dir_.File("laser.txt")), TextModeBytes(kLaserFile));
}

// The file of a saved module, as the system tells one file from another: its inode (0 where the
// test cannot ask).
unsigned long long FileIdentity(const std::string& path) {
#if defined(_WIN32)
  (void)path;
  return 0;
#else
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<unsigned long long>(info.st_ino) : 0;
#endif
}

// The file made beside the target has a short name of its own, so every name the system takes
// is saved, made new or replacing the old file by a new one (never written over in place).
TEST_F(ModuleFile, SaveTakesEveryNameTheSystemTakes) {
  AddLaserParams();
  for (const std::string& path : PathsAtTheNameLimits(dir_.Path())) {
    for (const bool existed : {false, true}) {
      SCOPED_TRACE(std::to_string(path.size()) + (existed ? " replacing a file" : " making a file"));
      if (existed) WriteFileBytes(path, "old");
      const unsigned long long before = FileIdentity(path);
      EXPECT_EQ(module_->Save(path.c_str()), 1);
      EXPECT_EQ(ReadFileBytes(path), TextModeBytes(kLaserFile));
      if (existed && before != 0) {
        EXPECT_NE(FileIdentity(path), before) << "written in place";
      }
      EXPECT_EQ(FilesIn(dir_.Path()).size(), 1u);
    }
    fs::remove(path);
  }
}

TEST_F(ModuleFile, SaveThroughALinkReplacesTheFileItNames) {
#if defined(_WIN32)
  GTEST_SKIP() << "symbolic links need a privilege on Windows, and module files are not reached through them";
#else
  AddLaserParams();
  fs::create_directory(dir_.File("shared"));
  WriteFileBytes(dir_.File("shared/laser.txt"), "old");
  fs::create_symlink(dir_.File("shared/laser.txt"), dir_.File("link.txt"));
  EXPECT_EQ(module_->Save(dir_.File("link.txt").c_str()), 1);
  // Renaming over the path as given would have put a plain file in the link's place and left the
  // shared file old.
  EXPECT_TRUE(fs::is_symlink(dir_.File("link.txt")));
  EXPECT_EQ(ReadFileBytes(dir_.File("shared/laser.txt")), TextModeBytes(kLaserFile));
#endif
}

// Anyone who may write the module's folder may leave a link beside the file, at the name the
// save once used or at the very name it is about to make: the save makes a file of its own, and
// the file the link names keeps its bytes and mode.
TEST_F(ModuleFile, SaveFollowsNoLinkPlantedBesideTheTarget) {
#if defined(_WIN32)
  GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
  struct Plant {
    std::string victim;
    std::string link;  // where the link was planted
  };
  const auto plant_at_the_next_name = [](const char* name, void* context) {
    auto* plant = static_cast<Plant*>(context);
    if (!plant->link.empty()) return;
    plant->link = name;
    fs::create_symlink(plant->victim, name);
  };
  AddLaserParams();
  const fs::perms kPrivate = fs::perms::owner_read | fs::perms::owner_write;
  const fs::perms kShared = kPrivate | fs::perms::group_read | fs::perms::others_read;
  fs::create_directory(dir_.File("elsewhere"));
  for (const bool at_the_next_name : {false, true}) {
    SCOPED_TRACE(at_the_next_name ? "at the name the save is about to make" : "at the old fixed name");
    WriteFileBytes(dir_.File("laser.txt"), "old");
    fs::permissions(dir_.File("laser.txt"), kShared);
    Plant plant{dir_.File("elsewhere/secret.txt"), ""};
    WriteFileBytes(plant.victim, "secret");
    fs::permissions(plant.victim, kPrivate);
    if (at_the_next_name) {
      beside::SetNameProbe(plant_at_the_next_name, &plant);
    } else {
      plant.link = dir_.File("laser.txt.autosave-tmp");
      fs::create_symlink(plant.victim, plant.link);
    }

    const int result = module_->Save(nullptr);
    beside::SetNameProbe(nullptr, nullptr);

    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadFileBytes(plant.victim), "secret");
    EXPECT_EQ(fs::status(plant.victim).permissions() & fs::perms::all, kPrivate);
    EXPECT_FALSE(fs::is_symlink(dir_.File("laser.txt")));
    EXPECT_EQ(ReadFileBytes(dir_.File("laser.txt")), TextModeBytes(kLaserFile));
    EXPECT_EQ(fs::status(dir_.File("laser.txt")).permissions() & fs::perms::all, kShared);
    ASSERT_FALSE(plant.link.empty());
    EXPECT_TRUE(fs::is_symlink(plant.link));     // not the save's to remove
    EXPECT_EQ(FilesIn(dir_.Path()).size(), 3u);  // laser.txt, elsewhere and the link: no temporary
    fs::remove(plant.link);
  }
#endif
}

// Someone holds the name the save is about to give its file (a file of theirs, not a link): the
// save never opens that file, draws another name, and replaces the target by a new file (never
// writing it in place), whether its file is written unnamed or under its name from the start.
TEST_F(ModuleFile, SaveDrawsAnotherNameWhenTheNextIsTaken) {
  struct Plant {
    std::string name;
  };
  const auto plant_a_file = [](const char* name, void* context) {
    auto* plant = static_cast<Plant*>(context);
    if (!plant->name.empty()) return;
    plant->name = name;
    WriteFileBytes(name, "someone else's");
  };
  AddLaserParams();
  const std::string path = dir_.File("laser.txt");
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "written unnamed" : "written under its name");
    WriteFileBytes(path, "old");
    const unsigned long long before = FileIdentity(path);
    Plant plant;
    beside::SetUnnamedFiles(unnamed);
    beside::SetNameProbe(plant_a_file, &plant);
    const int result = module_->Save(nullptr);
    beside::SetNameProbe(nullptr, nullptr);
    beside::SetUnnamedFiles(true);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadFileBytes(path), TextModeBytes(kLaserFile));
    if (before != 0) {
      EXPECT_NE(FileIdentity(path), before) << "written in place";
    }
    ASSERT_FALSE(plant.name.empty());
    EXPECT_EQ(ReadFileBytes(plant.name), "someone else's");
    EXPECT_EQ(FilesIn(dir_.Path()).size(), 2u);
    fs::remove(plant.name);
  }
}

#if !defined(_WIN32)
// Runs Save in a child process that is another user than the file's owner (nobody), as the
// super-user may write anything; -1 when this process cannot become another user.
int SaveAsAnotherUser(vexModuleClass& module, const std::string& path) {
  if (geteuid() != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(99);
    _exit(module.Save(path.c_str()));
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 99 ? -1 : WEXITSTATUS(status);
}
#endif

TEST_F(ModuleFile, SaveKeepsTheReplacedFilesMode) {
#if defined(_WIN32)
  GTEST_SKIP() << "a file's mode there is only its read-only bit";
#else
  AddLaserParams();
  // The modes differ in the group and other bits, which a file made with default permissions would
  // not match in all three cases.
  const fs::perms modes[] = {fs::perms::owner_read | fs::perms::owner_write,
                             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                             fs::perms::all};
  for (const fs::perms mode : modes) {
    SCOPED_TRACE(static_cast<int>(mode));
    WriteFileBytes(dir_.File("laser.txt"), "old");
    fs::permissions(dir_.File("laser.txt"), mode);
    EXPECT_EQ(module_->Save(nullptr), 1);
    EXPECT_EQ(ReadFileBytes(dir_.File("laser.txt")), TextModeBytes(kLaserFile));
    EXPECT_EQ(fs::status(dir_.File("laser.txt")).permissions() & fs::perms::all, mode);
  }
  // A file made new has the mode any new file has here.
  fs::remove(dir_.File("laser.txt"));
  // umask can be read only by setting it, so the second call puts the old value back. With a mask
  // of 022 the new file must be 0666 & ~022 = 0644.
  const mode_t mask = umask(022);
  umask(mask);
  EXPECT_EQ(module_->Save(nullptr), 1);
  EXPECT_EQ(fs::status(dir_.File("laser.txt")).permissions() & fs::perms::all,
            static_cast<fs::perms>(0666 & ~mask));
#endif
}

// A folder where no temporary file can be made, with a file that may be written: the file is
// written in place.
TEST_F(ModuleFile, SaveInAFolderItMayNotWriteWritesTheFileInPlace) {
#if defined(_WIN32)
  GTEST_SKIP() << "a folder's permission bits there do not stop making files in it";
#else
  AddLaserParams();
  fs::create_directory(dir_.File("locked"));
  const std::string path = dir_.File("locked/laser.txt");
  // Writing in place has to cut the old file: what is left of these 1000 bytes would show in the
  // comparison.
  WriteFileBytes(path, std::string(1000, '#'));
  // Mode 0666: the other user may write the file, while the folder's 0755 below lets only its
  // owner make files in it.
  fs::permissions(path,
                  fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
  fs::permissions(dir_.File("locked"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
  int result = SaveAsAnotherUser(*module_, path);
  if (result < 0) {
    // The fallback when the process cannot become another user: the owner takes away its own right
    // to write the folder. It is given back straight after the save, or the temporary directory
    // could not be emptied.
    fs::permissions(dir_.File("locked"), fs::perms::owner_write, fs::perm_options::remove);
    result = module_->Save(path.c_str());
    fs::permissions(dir_.File("locked"), fs::perms::owner_write, fs::perm_options::add);
  }
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ReadFileBytes(path), TextModeBytes(kLaserFile));
  EXPECT_EQ(FilesIn(dir_.File("locked")), std::vector<std::string>{"laser.txt"});
#endif
}

TEST_F(ModuleFile, SaveThroughADanglingLinkMakesTheFileItNames) {
#if defined(_WIN32)
  GTEST_SKIP() << "symbolic links need a privilege on Windows, and module files are not reached through them";
#else
  AddLaserParams();
  fs::create_directory(dir_.File("shared"));
  fs::create_symlink("shared/new.txt", dir_.File("link.txt"));  // relative to the link's folder
  // The target does not exist yet, so the save must work out the name from the link, starting at
  // the link's folder and not at the current directory.
  EXPECT_EQ(module_->Save(dir_.File("link.txt").c_str()), 1);
  EXPECT_TRUE(fs::is_symlink(dir_.File("link.txt")));
  EXPECT_EQ(ReadFileBytes(dir_.File("shared/new.txt")), TextModeBytes(kLaserFile));
  EXPECT_EQ(FilesIn(dir_.File("shared")), std::vector<std::string>{"new.txt"});
#endif
}

#if !defined(_WIN32)
// Writes beyond a small file-size limit fail with EFBIG (SIGXFSZ ignored) while the save runs.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit is set, since by default SIGXFSZ ends the process
  // instead of letting the write fail.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // The soft limit alone is lowered; with the hard limit untouched, the destructor may raise it
    // again without special rights.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // Undone in reverse: the limit is lifted while the signal is still ignored.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = nullptr;
};
#endif

// Every way a save fails: it returns 0, the old file (or whatever is in the target's place) stays
// as it was, and nothing is left beside it.
TEST_F(ModuleFile, ASaveThatFailsChangesNothing) {
  AddLaserParams();
  const std::string path = dir_.File("laser.txt");
  const std::string previous = "// *** Module autosave ***\nmodule = wpOld";
  struct Case {
    const char* what;
    bool old_file;              // the target holds the previous text first
    std::function<int()> save;  // arranges the failure, saves and undoes it; Save's result, -1 to skip
    std::vector<std::string> left;
  };
  const std::vector<std::string> none;
  const std::vector<std::string> target = {"laser.txt"};
  std::vector<Case> cases = {
      {"no file set", false,
       [&] {
         module_->Setup("laser", "", "wpLaser", nullptr);
         const int result = module_->Save(nullptr);
         module_->Setup("laser", path.c_str(), "wpLaser", nullptr);
         return result;
       },
       none},
      {"a missing folder", false, [&] { return module_->Save(dir_.File("missing/laser.txt").c_str()); },
       none},
      {"a folder in the target's place", false,
       [&] {
         fs::create_directory(path);
         const int result = module_->Save(nullptr);
         EXPECT_TRUE(fs::is_directory(path));
         return result;
       },
       target},
      {"a file marked read-only", true,
       [&] {
         fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);  // read-only on Windows
         const int result = module_->Save(nullptr);
         fs::permissions(path, fs::perms::owner_write,
                         fs::perm_options::add);  // Windows deletes no read-only file
         return result;
       },
       target},
  };
  // A disk that fails under the save, on every system, replacing a file or making one.
  for (const bool old_file : {true, false}) {
    cases.push_back({old_file ? "a failed commit replacing a file" : "a failed commit making a file",
                     old_file,
                     [&] {
                       beside::SetFinishFailure(true);
                       const int result = module_->Save(nullptr);
                       beside::SetFinishFailure(false);
                       return result;
                     },
                     old_file ? target : none});
  }
#if !defined(_WIN32)
  cases.push_back({"a file this user may not write", true,
                   [&] {
                     fs::permissions(dir_.Path(), fs::perms::all);  // anyone may make files beside it
                     fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write |
                                               fs::perms::group_read | fs::perms::others_read);
                     int result = SaveAsAnotherUser(*module_, path);
                     if (result < 0) {
                       // Not the super-user: this user owns the file but may not write it, though its
                       // group may, so the file is not marked read-only.
                       fs::permissions(path, fs::perms::owner_read | fs::perms::group_read |
                                                 fs::perms::group_write | fs::perms::others_read);
                       result = module_->Save(nullptr);
                     }
                     fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
                     return result;
                   },
                   target});
  cases.push_back({"a write that fails past 16 bytes", true,
                   [&] {
                     const FileSizeLimit limit(16);
                     return module_->Save(nullptr);
                   },
                   target});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.old_file) WriteFileBytes(path, previous);
    const int result = c.save();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(FilesIn(dir_.Path()), c.left);
    if (c.old_file) {
      EXPECT_EQ(ReadFileBytes(path), previous);
    }
    fs::remove_all(path);
  }
}

TEST_F(ModuleFile, PrintCommentsWritesNothing) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  module_->PrintComments(out);
  // Position 0 in a new file means that not one byte was written.
  EXPECT_EQ(std::ftell(out), 0);
  std::fclose(out);
}

// Fixes the local time, so that the names of the backups are known beforehand. The clock setting
// outlives a test, and TearDown therefore gives the real time back.
class ModuleBackup : public ModuleFile {
 protected:
  void SetUp() override {
    ModuleFile::SetUp();
    SetTime(10, 5, 59);
  }
  static void SetTime(int hour, int minute, int second) {
    const PlatformTime time = {2003, 11, 6, hour, minute, second};
    Platform_SetFixedLocalTime(&time);
  }
  void TearDown() override {
    Platform_SetFixedLocalTime(nullptr);
    ModuleFile::TearDown();
  }
};

TEST_F(ModuleBackup, CopiesToTimestampedName) {
  WriteFileBytes(dir_.File("laser.txt"), "first");
  EXPECT_NE(module_->Backup(), 0);
  // One-digit values are padded: 9:00:01 becomes 09_00_01. This later backup thus sorts before the
  // first one in the list below.
  SetTime(9, 0, 1);
  EXPECT_NE(module_->Backup(), 0);
  EXPECT_EQ(FilesIn(dir_.Path()), (std::vector<std::string>{"laser.txt", "laser.txt.2003y11m06d_09_00_01",
                                                            "laser.txt.2003y11m06d_10_05_59"}));
  EXPECT_EQ(ReadFileBytes(dir_.File("laser.txt.2003y11m06d_10_05_59")), "first");
}

// Saves within one second, each backing up the file first: no backup is replaced, each later
// one takes the first free name after the time stamp's, so the original and every saved text
// are kept.
TEST_F(ModuleBackup, ThreeSavesInOneSecondKeepTheOriginalAndEveryText) {
  // Where the file system has no hard links (vfat) a finished backup is renamed without replacing.
  AddLaserParams();
  const TempDir& dir = dir_;
  for (const bool hard_links : {true, false}) {
    SCOPED_TRACE(hard_links ? "hard links" : "no hard links");
    for (const auto& entry : fs::directory_iterator(dir.Path())) fs::remove(entry.path());
    beside::SetHardLinks(hard_links);
    const std::string path = dir.File("laser.txt");
    WriteFileBytes(path, "the original, with its comments");
    std::vector<std::string> texts = {"the original, with its comments"};
    for (const std::int32_t damage : {50, 60, 70}) {
      EXPECT_NE(module_->Backup(), 0);
      damage_ = damage;
      EXPECT_EQ(module_->Save(nullptr), 1);
      texts.push_back(ReadFileBytes(path));
    }
    beside::SetHardLinks(true);
    const std::string stamp = "laser.txt.2003y11m06d_10_05_59";
    EXPECT_EQ(FilesIn(dir.Path()),
              (std::vector<std::string>{"laser.txt", stamp, stamp + "-2", stamp + "-3"}));
    EXPECT_EQ(ReadFileBytes(dir.File(stamp)), texts[0]);
    EXPECT_EQ(ReadFileBytes(dir.File(stamp + "-2")), texts[1]);
    EXPECT_EQ(ReadFileBytes(dir.File(stamp + "-3")), texts[2]);
    EXPECT_NE(texts[1], texts[2]);
  }
}

TEST_F(ModuleBackup, NoSourceNoBackup) {
  // laser.txt was never written here, so the module has a file name but no file to copy; a null
  // path gives 0 as well.
  EXPECT_EQ(module_->Backup(), 0);
  EXPECT_EQ(module_->backup_file(nullptr), 0);
  EXPECT_TRUE(FilesIn(dir_.Path()).empty());
}

// The 21-character suffix must fit the 256-byte name whole, or nothing is copied; a second
// backup in the same second needs two more characters for its distinct name, and fails when they
// do not fit rather than replace the first or cut its name short.
TEST_F(ModuleBackup, PathMustLeaveRoomForTheSuffix) {
  struct Case {
    std::size_t length;
    std::size_t backups;  // of two in one second
  };
  for (const Case c : {Case{232, 2}, Case{233, 1}, Case{234, 1}, Case{235, 0}}) {
    SCOPED_TRACE(c.length);
    TempDir dir;
    const std::string path = dir.File(std::string(c.length - dir.Path().size() - 1, 'p'));
    ASSERT_EQ(path.size(), c.length);
    WriteFileBytes(path, "first");
    EXPECT_EQ(module_->backup_file(path.c_str()) != 0, c.backups >= 1);
    WriteFileBytes(path, "second");
    EXPECT_EQ(module_->backup_file(path.c_str()) != 0, c.backups >= 2);
    const std::vector<std::string> names = FilesIn(dir.Path());
    ASSERT_EQ(names.size(), 1 + c.backups);
    if (c.backups >= 1) {
      EXPECT_EQ(ReadFileBytes(dir.File(names[1])), "first");
    }
  }
}

// Backup reaches backup_file through the virtual table.
TEST_F(ModuleBackup, BackupCallsTheReplacedBackupFile) {
  // Records the path instead of copying. The file named in Setup does not exist, so the 42 can
  // come back only if Backup passes the name on without looking for the file and returns the
  // result unchanged.
  struct Recording : vexModuleClass {
    int backup_file(const char* path) override {
      seen = path;
      return 42;
    }
    std::string seen;
  };
  Recording module;
  module.Setup("r", "some/file.txt", "m", nullptr);
  EXPECT_EQ(module.Backup(), 42);
  EXPECT_EQ(module.seen, "some/file.txt");
}

}  // namespace
}  // namespace wpl::testing
