// Whole programs against files and folders they may not write or read: run as an unprivileged
// user (root ignores file modes), and on a read-only file system; against pipes and folders where
// their files should be; and against files far larger than their fields.
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "tests/game/game_fixture.hpp"

namespace {

namespace fs = std::filesystem;

// Serves as both the user id and the group id.
constexpr uid_t kNobody = 65534;
// Tells a failed setup apart from 0, a finished body, and 1, a failed write to the pipe.
constexpr int kSkipStatus = 77;

// Runs `body` in a child process and gives what it returned, or nullopt when the child could not
// be set up (the child's `setup` failed); `usage` takes what the child used. gtest's checks stay
// in the parent.
std::optional<std::string> InChild(const std::function<bool()>& setup,
                                   const std::function<std::string()>& body,
                                   rusage* usage = nullptr) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    if (!setup()) ::_exit(kSkipStatus);
    const std::string out = body();
    for (std::size_t done = 0; done < out.size();) {
      const ssize_t n = ::write(pipe_fds[1], out.data() + done, out.size() - done);
      if (n <= 0) ::_exit(1);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  ::close(pipe_fds[0]);
  int status = 0;
  rusage used{};
  ::wait4(pid, &status, 0, &used);
  if (usage) *usage = used;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kSkipStatus) return std::nullopt;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return out;
}

// Root gives up its ids for those of nobody; anyone else is unprivileged already.
bool DropToNobody() {
  if (::geteuid() != 0) return true;
  // The groups have to go before the user id, since a process without root can no longer change
  // them. Setting the real, effective and saved ids together leaves no way back to root.
  return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
         ::setresuid(kNobody, kNobody, kNobody) == 0 && ::geteuid() == kNobody;
}

// The folder and everything in it belong to nobody, when root prepared them for nobody.
void GiveToNobody(const fs::path& folder) {
  if (::geteuid() != 0) return;
  ::lchown(folder.c_str(), kNobody, kNobody);
  // lchown changes a link itself and not the file it names; files inside the tree get their own
  // turn.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    ::lchown(entry.path().c_str(), kNobody, kNobody);
  }
}

void SetMode(const fs::path& path, mode_t mode) {
  // A failed ASSERT leaves this helper but not the test that called it.
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path << ": " << std::strerror(errno);
}

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  // Keeps the permission bits and drops the file type, so the result compares directly with values
  // such as 0444.
  return st.st_mode & 07777;
}

// Every file of a folder tree with its bytes, links as "-> target"; the room data is left out.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (name == "VRIMDAT.TRF") continue;
    // The link test comes first because is_regular_file follows links and would take a link to a
    // file for the file itself. Folders match neither branch and are left out.
    if (entry.is_symlink()) {
      out[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      out[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return out;
}

// Runs a program of the headless runner in `folder`; gives the runner's output.
std::string RunProgram(const fs::path& folder, const std::string& program, std::string_view keys) {
  common::HeadlessRunOptions options;
  options.folder = folder;
  options.idle_ms = 200;
  std::ostringstream out;
  auto script = common::ParseKeyScript(keys, nullptr);
  if (!script || !common::RunHeadless(replay::Programs(), program, *script, options, out)) {
    // Comes back as text because this usually runs in a child process, whose output is all the
    // parent sees.
    return "bad run";
  }
  return out.str();
}

// Picks the error events out of a run in their order, so a test can compare the whole list and
// notice an extra error.
std::vector<std::string> ErrorLines(const std::string& out) {
  std::vector<std::string> errors;
  for (const std::string& event : game_test::ParseRunOutput(out).events) {
    if (event.starts_with("error ")) errors.push_back(event);
  }
  return errors;
}

// A folder of the manager's files, removed with its modes put back.
class ManagerFolder {
 public:
  ManagerFolder() {
    char name[] = "/tmp/kestro-rights-XXXXXX";
    path_ = ::mkdtemp(name);
    for (const char* file : {"MERIVALT.TRF", "KESTRO.TRF", "ZARPELO.TRF"}) Write(file, "PROGRAM");
    for (const char* file : {"GAMEA.SVN", "GAMEB.SVN", "GAMEC.SVN"}) Write(file, "\"BOB\"\r\n");
    for (const char* file : {"GAMEA.SAV", "GAMEB.SAV", "GAMEC.SAV"}) Write(file, kSaved);
  }
  // Without write permission on the folder, an ordinary user couldn't remove its entries, so a
  // case that left it at 0555 needs this first.
  ~ManagerFolder() {
    ::chmod(path_.c_str(), 0755);
    fs::remove_all(path_);
  }
  const fs::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  static constexpr char kSaved[] = "\"\x05\"\r\n0,0,1\r\n";

 private:
  fs::path path_;
};

TEST(FileRights, SaveIntoAFileThePlayerCantWriteIsRefusedAndLeavesIt) {
  struct Case {
    const char* what;
    bool through_link;
    mode_t mode;
    bool refused;
  };
  const Case cases[] = {
      {"writable", false, 0644, false},
      {"write-protected", false, 0444, true},
      {"link to a write-protected file", true, 0444, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    game_test::Folder folder;
    folder.WriteOut();
    // From here on this names the file that holds the bytes; in the link case it moves on to the
    // target, so the mode is set and checked there.
    fs::path saved = folder.path() / "GAMEA.SAV";
    if (k.through_link) {
      fs::create_directory(folder.path() / "saves");
      fs::rename(saved, folder.path() / "saves" / "GAMEA.SAV");
      fs::create_symlink("saves/GAMEA.SAV", saved);
      saved = folder.path() / "saves" / "GAMEA.SAV";
    }
    // Without this, nobody would count as a stranger to root's files and be refused in the
    // writable case too.
    GiveToNobody(folder.path());
    SetMode(saved, k.mode);
    const auto before = Snapshot(folder.path());
    const auto out = InChild(
        DropToNobody, [&] { return RunProgram(folder.path(), "kestro-text", "\"8\" F1 ENTER"); });
    if (!out) GTEST_SKIP() << "can't run as an unprivileged user";
    EXPECT_EQ(ModeOf(saved), k.mode);
    if (k.refused) {
      EXPECT_EQ(ErrorLines(*out), std::vector<std::string>{"error Permission denied: GAMEA.SAV"});
      // The folder itself is writable, so replacing the file by a rename would succeed in spite of
      // its mode 0444. The refusal therefore has to depend on the file's own mode, and no
      // temporary file may stay behind.
      EXPECT_EQ(Snapshot(folder.path()), before);
    } else {
      EXPECT_EQ(ErrorLines(*out), std::vector<std::string>{});
      // The beginning of the record is enough to show a new save; the fields after it aren't
      // compared.
      EXPECT_TRUE(folder.ReadFile("GAMEA.SAV").starts_with("\"\x05\"\r\n0,0,")) << *out;
    }
  }
}

// Either file of the slot refused leaves both as they were: an emptied name over a kept game
// would let the next player who registers there go on with the old player's game.
TEST(FileRights, EliminationOfAWriteProtectedSlotFileIsRefusedAndEmptiesNothing) {
  for (const char* file : {"GAMEB.SVN", "GAMEB.SAV"}) {
    SCOPED_TRACE(file);
    ManagerFolder folder;
    GiveToNobody(folder.path());
    SetMode(folder.path() / file, 0444);
    const auto before = Snapshot(folder.path());
    // Elimination mode, slot B.
    const auto out = InChild(DropToNobody, [&] {
      return RunProgram(folder.path(), "merivalt", "UP UP ENTER DOWN ENTER");
    });
    if (!out) GTEST_SKIP() << "can't run as an unprivileged user";
    EXPECT_EQ(ErrorLines(*out),
              std::vector<std::string>{std::string("error Permission denied: ") + file});
    EXPECT_EQ(Snapshot(folder.path()), before);
  }
}

TEST(FileRights, ProgramsDoNotStartWhereTheirFileCantBeWritten) {
  struct Case {
    const char* what;
    mode_t folder_mode;
    std::optional<mode_t> file_mode;  // nullopt: no program file
    bool refused;
    bool for_the_folder;  // the refusal names the folder, not the file
  };
  const Case cases[] = {
      {"writable folder and file", 0755, 0755, false, false},
      {"read-only folder", 0555, 0755, true, true},
      {"write-protected program file", 0755, 0555, true, false},
      {"no program file, read-only folder", 0555, std::nullopt, true, true},
  };
  const std::pair<const char*, const char*> programs[] = {
      {"merivalt", "MERIVALT.TRF"}, {"kestro-text", "KESTRO.TRF"}, {"zarpelo", "ZARPELO.TRF"}};
  for (const Case& k : cases) {
    for (const auto& entry : programs) {
      const std::string program = entry.first;
      const std::string file = entry.second;
      SCOPED_TRACE(std::string(k.what) + ", " + program);
      ManagerFolder folder;
      if (!k.file_mode) fs::remove(folder.path() / file);
      GiveToNobody(folder.path());
      if (k.file_mode) SetMode(folder.path() / file, *k.file_mode);
      SetMode(folder.path(), k.folder_mode);
      const auto before = Snapshot(folder.path());
      const auto out =
          InChild(DropToNobody, [&] { return RunProgram(folder.path(), program, ""); });
      if (!out) GTEST_SKIP() << "can't run as an unprivileged user";
      const auto errors = ErrorLines(*out);
      const std::string refusal = "error Permission denied: " +
                                  (k.for_the_folder ? "folder " + folder.path().string() : file);
      if (k.refused) {
        EXPECT_EQ(errors, std::vector<std::string>{refusal});
        // Nothing drawn: the program never started.
        EXPECT_EQ(out->find("\xE2\x95\x94"), std::string::npos) << *out;
      } else {
        EXPECT_TRUE(errors.empty() || errors.front() != refusal) << *out;
      }
      EXPECT_EQ(Snapshot(folder.path()), before);
    }
  }
}

// A new mount namespace, where this process may mount; as an unprivileged user through a user
// namespace of its own.
bool OwnMountNamespace() {
  if (::unshare(CLONE_NEWNS) != 0) {
    // The ids are read before the new user namespace exists, because inside it they show as
    // unmapped until the maps are written.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // The stream buffers its text, so the kernel's refusal may show only at close; that is why the
    // state is checked after it.
    const auto put = [](const char* file, const std::string& text) {
      std::ofstream out(file);
      out << text;
      out.close();
      return !out.fail();
    };
    // An unprivileged process has to deny setgroups before it may write gid_map. Each map is one
    // line for one id: with user id 1000, "0 1000 1" makes that user root inside the namespace.
    if (!put("/proc/self/setgroups", "deny") ||
        !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n")) {
      return false;
    }
  }
  // Private propagation keeps the mounts made later from reaching the namespace of the parent.
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

TEST(FileRights, ProgramOnAReadOnlyFileSystemDoesNotStart) {
  // Modes don't matter here: root too is refused on a read-only file system.
  ManagerFolder folder;
  const fs::path mount_point = folder.path() / "ro";
  fs::create_directory(mount_point);
  const auto out = InChild(
      [&] {
        if (!OwnMountNamespace()) return false;
        if (::mount("none", mount_point.c_str(), "tmpfs", 0, nullptr) != 0) return false;
        for (const char* file : {"MERIVALT.TRF", "GAMEA.SVN", "GAMEB.SVN", "GAMEC.SVN"}) {
          std::ofstream(mount_point / file) << "\"BOB\"\r\n";
        }
        return ::mount(nullptr, mount_point.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
      },
      [&] {
        return RunProgram(mount_point, "merivalt", "") + "files " +
               std::to_string(Snapshot(mount_point).size());
      });
  if (!out) GTEST_SKIP() << "can't mount a read-only file system here";
  EXPECT_EQ(ErrorLines(*out),
            std::vector<std::string>{"error Permission denied: folder " + mount_point.string()});
  EXPECT_TRUE(out->ends_with("files 4")) << *out;
}

// A folder with every file of the three programs; the game's as its test folder writes them.
void WriteAllPrograms(game_test::Folder& folder) {
  for (const char* file : {"MERIVALT.TRF", "ZARPELO.TRF"}) folder.SetFile(file, "PROGRAM");
  for (const char* file : {"GAMEA.SVN", "GAMEB.SVN", "GAMEC.SVN"})
    folder.SetFile(file, "\"BOB\"\r\n");
  folder.SetFile("GAMEB.SAV", ManagerFolder::kSaved);
  folder.SetFile("ZARPELO.DAT", "\"X\"\r\n");
  folder.WriteOut();
}

TEST(FileRights, FilesThatCantBeReadAreReportedAsSuchAndMissingOnesAsMissing) {
  struct Case {
    const char* program;
    const char* file;
    std::optional<mode_t> mode;  // nullopt: a link that leads nowhere
    const char* error;
  };
  const Case cases[] = {
      {"kestro-text", "AKTIV.GME", 0000, "Permission denied: AKTIV.GME"},
      {"kestro-text", "GAMEA.SAV", 0200, "Permission denied: GAMEA.SAV"},
      {"kestro-text", "VRIMDAT.TRF", 0000, "Permission denied: VRIMDAT.TRF"},
      {"kestro-text", "KESTRO.TRF", 0200, "Permission denied: KESTRO.TRF"},
      {"merivalt", "GAMEB.SVN", 0000, "Permission denied: GAMEB.SVN"},
      {"zarpelo", "ZARPELO.DAT", 0200, "Permission denied: ZARPELO.DAT"},
      {"kestro-text", "AKTIV.GME", std::nullopt, "File not found: AKTIV.GME"},
      {"zarpelo", "ZARPELO.DAT", std::nullopt, "File not found: ZARPELO.DAT"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.program) + ", " + k.file);
    game_test::Folder folder;
    WriteAllPrograms(folder);
    const fs::path path = folder.path() / k.file;
    if (!k.mode) {
      fs::remove(path);
      fs::create_symlink("gone", path);
    }
    GiveToNobody(folder.path());
    if (k.mode) SetMode(path, *k.mode);
    const auto out =
        InChild(DropToNobody, [&] { return RunProgram(folder.path(), k.program, "ESC ENTER"); });
    if (!out) GTEST_SKIP() << "can't run as an unprivileged user";
    EXPECT_EQ(ErrorLines(*out), std::vector<std::string>{std::string("error ") + k.error});
  }
}

TEST(FileFaults, WhatIsNoFileWhereAFileShouldBeIsRefusedAtOnce) {
  struct Case {
    const char* program;
    const char* file;
    bool folder;  // a folder there; else a named pipe
    const char* keys;
  };
  const Case cases[] = {
      {"kestro-text", "KESTRO.TRF", false, "ESC ENTER"},
      {"kestro-text", "AKTIV.GME", false, "ESC ENTER"},
      {"kestro-text", "GAMEA.SAV", false, "ESC ENTER"},
      {"kestro-text", "VRIMDAT.TRF", false, "ESC ENTER"},
      {"kestro-text", "AKTIV.GME", true, "ESC ENTER"},
      {"merivalt", "MERIVALT.TRF", false, ""},
      {"merivalt", "GAMEA.SVN", false, ""},
      // Choosing slot A hands over to the game; eliminating slot B writes its two files.
      {"merivalt", "KESTRO.TRF", false, "ENTER"},
      {"merivalt", "GAMEB.SAV", false, "UP UP ENTER DOWN ENTER"},
      {"zarpelo", "ZARPELO.TRF", false, ""},
      {"zarpelo", "ZARPELO.DAT", false, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.program) + ", " + k.file + (k.folder ? " (folder)" : " (pipe)"));
    game_test::Folder folder;
    WriteAllPrograms(folder);
    const fs::path path = folder.path() / k.file;
    fs::remove(path);
    if (k.folder) {
      fs::create_directory(path);
    } else {
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    }
    const auto before = Snapshot(folder.path());
    // A program that waits on the pipe is ended by the alarm, and fails the run.
    const auto out = InChild(
        [] {
          ::alarm(20);
          return true;
        },
        [&] { return RunProgram(folder.path(), k.program, k.keys); });
    ASSERT_TRUE(out);
    EXPECT_EQ(ErrorLines(*out),
              std::vector<std::string>{std::string("error Path/File access error: ") + k.file});
    EXPECT_EQ(Snapshot(folder.path()), before);
    EXPECT_EQ(fs::is_fifo(path), !k.folder);
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Runs the game in a child process, under a limit of its address space where one is given;
// gives its output and, through `peak_kb`, its peak memory.
std::string RunGameInChild(const fs::path& folder, std::optional<rlim_t> address_space,
                           long* peak_kb) {
  rusage usage{};
  const auto out = InChild(
      [&] {
        if (!address_space) return true;
        const rlimit limit{*address_space, *address_space};
        return ::setrlimit(RLIMIT_AS, &limit) == 0;
      },
      [&] { return RunProgram(folder, "kestro-text", "ESC ENTER"); }, &usage);
  if (peak_kb) *peak_kb = usage.ru_maxrss;
  return out.value_or("can't limit the address space");
}

TEST(FileFaults, WhatStandsAfterTheLastFieldReadTakesNoMemory) {
  long plain_kb = 0;
  long padded_kb = 0;
  {
    game_test::Folder folder;
    folder.WriteOut();
    const std::string plain = RunGameInChild(folder.path(), std::nullopt, &plain_kb);
    EXPECT_EQ(ErrorLines(plain), std::vector<std::string>{}) << plain;
    std::ofstream room_file(folder.path() / "VRIMDAT.TRF", std::ios::binary | std::ios::app);
    const std::string junk = std::string(998, 'x') + "\r\n";
    for (int i = 0; i < 100'000; ++i) room_file << junk;
    room_file.close();
    const std::string padded = RunGameInChild(folder.path(), std::nullopt, &padded_kb);
    EXPECT_EQ(ErrorLines(padded), std::vector<std::string>{}) << padded;
  }
  EXPECT_LT(padded_kb - plain_kb, 16 * 1024) << "plain " << plain_kb << " kB";
}

TEST(FileFaults, SavedGamesOfManyGigabytesUnderAnAddressSpaceLimit) {
  // 6 GB (holes, taking no disk) under an address space of 1 GB: after a saved game the rest
  // is never read; a file of nothing else is one text far beyond a string's limit, which is
  // reported as such.
  if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer needs more address space";
  for (const bool saved_first : {true, false}) {
    SCOPED_TRACE(saved_first ? "saved game first" : "nothing else");
    game_test::Folder folder;
    if (saved_first) folder.SaveGame(game_test::Folder::NewGameAt(5));
    folder.WriteOut();
    const fs::path saved = folder.path() / "GAMEA.SAV";
    if (!saved_first) std::ofstream(saved, std::ios::trunc).close();
    ASSERT_EQ(::truncate(saved.c_str(), 6LL << 30), 0);
    const std::string out = RunGameInChild(folder.path(), rlim_t{1} << 30, nullptr);
    const std::vector<std::string> errors =
        saved_first ? std::vector<std::string>{}
                    : std::vector<std::string>{"error Out of string space"};
    EXPECT_EQ(ErrorLines(out), errors) << out;
  }
}

}  // namespace
