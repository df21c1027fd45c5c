#include "common/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace common {
namespace {

namespace fs = std::filesystem;

std::string ErrorText(int err) {
  switch (err) {
    case ENOENT:
      return "File not found";
    case ENOTDIR:
      return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS:
      return "Permission denied";
    case ENOSPC:
    case EDQUOT:
      return "Disk full";
    default:
      return "Path/File access error";
  }
}

std::string Report(int err, const std::string& name) {
  return ErrorText(err) + ": " + name;
}

// A pipe, a device or a folder at a file's name: opening it could wait for a writer, or read
// what no program wrote.
std::string NotAFile(const std::string& name) {
  return "Path/File access error: " + name;
}

std::string FolderRefused(const fs::path& folder) {
  std::error_code ec;
  const fs::path shown = fs::absolute(folder, ec);
  return "Permission denied: folder " + (ec ? folder : shown).lexically_normal().string();
}

// pread, again when a signal broke in.
ssize_t ReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
  ssize_t n;
  do {
    n = ::pread(fd, buffer, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Opens for reading without ever waiting: a pipe opens at once and is then refused as no file.
int OpenRegularForReading(const fs::path& path, int& err, bool& not_a_file) {
  not_a_file = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    not_a_file = true;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The file that `path` names once every symbolic link on the way is followed (a relative link
// counts from the link's own folder); nullopt for a loop of links.
std::optional<fs::path> FollowLinks(fs::path path) {
  constexpr int kMaxLinks = 40;
  for (int i = 0; i < kMaxLinks; ++i) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    const auto target = fs::read_symlink(path, ec);
    if (ec) return path;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return std::nullopt;
}

fs::path FolderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// nullopt when the file (links already followed) may be written, else the report. The effective
// ids decide, as they would for an open; a read-only file system gives EROFS. The folder must
// take the new file that replaces this one. `mode` takes the permissions of a file that is there.
std::optional<std::string> CheckWritableFile(const fs::path& target, const std::string& name,
                                             std::optional<mode_t>* mode = nullptr) {
  const fs::path folder = FolderOf(target);
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    if (errno == EACCES || errno == EPERM || errno == EROFS) return FolderRefused(folder);
    return Report(errno == ENOENT ? ENOTDIR : errno, name);
  }
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;
    return Report(errno, name);
  }
  if (!S_ISREG(st.st_mode)) return NotAFile(name);
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return Report(errno, name);
  if (mode) *mode = st.st_mode & 07777;
  return std::nullopt;
}

// The folder entry of a renamed file reaches the disk only when the folder itself is flushed.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Temporary names of a file: ".NAME.<pid>.tmp", or ".NAME.<pid>-<n>.tmp" where something else
// already stands at the first. The writer's process id tells whose a temporary file is, so that
// one writer never removes the file of another that is still writing.
std::string TempName(const std::string& file, int n) {
  std::string name(1, '.');
  name += file;
  name.push_back('.');
  name += std::to_string(::getpid());
  if (n > 0) {
    name.push_back('-');
    name += std::to_string(n);
  }
  name += ".tmp";
  return name;
}

// The process id in a temporary name of `file`; 0 for the single name ".NAME.tmp" of earlier
// versions, nullopt for any other name.
std::optional<long> WriterOf(const std::string& entry, const std::string& file) {
  std::string prefix(1, '.');
  prefix += file;
  const std::string suffix = ".tmp";
  if (entry.size() < prefix.size() + suffix.size()) return std::nullopt;
  if (!entry.starts_with(prefix) || !entry.ends_with(suffix)) return std::nullopt;
  const std::string middle =
      entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
  if (middle.empty()) return 0;
  if (middle[0] != '.') return std::nullopt;
  long pid = 0;
  std::size_t i = 1;
  for (; i < middle.size() && middle[i] >= '0' && middle[i] <= '9' && pid < (1L << 30); ++i) {
    pid = pid * 10 + (middle[i] - '0');
  }
  if (i == 1 || pid == 0) return std::nullopt;
  if (i < middle.size()) {
    if (middle[i] != '-' || i + 1 == middle.size()) return std::nullopt;
    for (std::size_t k = i + 1; k < middle.size(); ++k) {
      if (middle[k] < '0' || middle[k] > '9') return std::nullopt;
    }
  }
  return pid;
}

// Removes the temporary files of `file` that writers killed while writing left behind: those
// of processes that no longer run (or of this process, whose own writes leave none), and the
// one name of earlier versions. Only regular files go; whatever else stands there stays.
void SweepTemporaryFiles(const fs::path& folder, const std::string& file) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const long self = ::getpid();
  while (const dirent* entry = ::readdir(dir)) {
    const auto pid = WriterOf(entry->d_name, file);
    if (!pid) continue;
    const bool gone =
        *pid == 0 || *pid == self || (::kill(static_cast<pid_t>(*pid), 0) != 0 && errno == ESRCH);
    struct stat st {};
    if (gone && ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode)) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

// Gives `make(path)` temporary names of `file` until one is free; returns the name used, or
// nullopt with `err` set.
std::optional<fs::path> AtFreeTempName(const fs::path& folder, const std::string& file,
                                       const std::function<bool(const fs::path&)>& make, int& err) {
  constexpr int kTries = 100;
  for (int n = 0; n < kTries; ++n) {
    const fs::path path = folder / TempName(file, n);
    if (make(path)) return path;
    err = errno;
    if (err != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ProgramFolder::InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::uint8_t> ProgramFolder::InputFile::FirstByte() const {
  char byte = 0;
  if (ReadAt(0, &byte, 1) != 1) return std::nullopt;
  return static_cast<std::uint8_t>(byte);
}

std::size_t ProgramFolder::InputFile::ReadAt(std::uint64_t offset, char* buffer,
                                             std::size_t size) const {
  const ssize_t n = common::ReadAt(fd_, buffer, size, offset);
  return n < 0 ? 0 : static_cast<std::size_t>(n);
}

ProgramFolder::Opened ProgramFolder::OpenForReading(const std::string& name) const {
  int err = 0;
  bool not_a_file = false;
  const int fd = OpenRegularForReading(PathOf(name), err, not_a_file);
  if (fd < 0) return {std::nullopt, not_a_file ? NotAFile(name) : Report(err, name)};
  return {InputFile(fd), std::string()};
}

std::optional<std::string> ProgramFolder::CheckProgram(const std::string& name) const {
  struct stat st {};
  if (::stat(PathOf(name).c_str(), &st) != 0) return Report(errno, name);
  if (!S_ISREG(st.st_mode)) return NotAFile(name);
  return std::nullopt;
}

std::optional<std::string> ProgramFolder::CheckWritable(const std::string& name) const {
  const auto target = FollowLinks(PathOf(name));
  if (!target) return Report(ELOOP, name);
  return CheckWritableFile(*target, name);
}

std::optional<std::string> ProgramFolder::Replace(const std::string& name, const std::string& bytes,
                                                  bool append) const {
  const auto target = FollowLinks(PathOf(name));
  if (!target) return Report(ELOOP, name);
  // Keep the old file's permissions; a new file gets those of a plain create. The temporary
  // file is private until it holds them, so that nobody else can open it in between.
  std::optional<mode_t> old_mode;
  if (auto err = CheckWritableFile(*target, name, &old_mode)) return err;
  const mode_t mode = old_mode ? *old_mode : NewFileMode();
  const fs::path folder = FolderOf(*target);
  const std::string file = target->filename().string();

  int old_fd = -1;
  if (append) {
    int err = 0;
    bool not_a_file = false;
    old_fd = OpenRegularForReading(*target, err, not_a_file);
    if (old_fd < 0 && not_a_file) return NotAFile(name);
    if (old_fd < 0 && err != ENOENT) return Report(err, name);
  }
  const auto fill = [&](int fd) {
    if (old_fd >= 0) {
      char buffer[1 << 16];
      for (std::uint64_t at = 0;;) {
        const ssize_t n = ReadAt(old_fd, buffer, sizeof buffer, at);
        if (n < 0) return false;
        if (n == 0) break;
        if (!WriteAll(fd, buffer, static_cast<std::size_t>(n))) return false;
        at += static_cast<std::uint64_t>(n);
      }
    }
    return WriteAll(fd, bytes.data(), bytes.size()) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  };

  SweepTemporaryFiles(folder, file);
  int err = 0;
  std::optional<fs::path> temp;
  // A file without a name while it is written: a writer killed before its rename leaves nothing.
  const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    const std::string self = "/proc/self/fd/" + std::to_string(unnamed);
    if (fill(unnamed)) {
      temp = AtFreeTempName(
          folder, file,
          [&](const fs::path& path) {
            return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
          },
          err);
    } else {
      err = errno;
    }
    ::close(unnamed);
    // Without /proc the unnamed file can't be given a name: write a named one instead.
    if (!temp && err == ENOENT) err = EOPNOTSUPP;
  } else {
    err = errno;
  }
  if (!temp && (err == EOPNOTSUPP || err == EISDIR || err == EINVAL)) {
    int fd = -1;
    temp = AtFreeTempName(
        folder, file,
        [&](const fs::path& path) {
          fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
          return fd >= 0;
        },
        err);
    if (temp && !fill(fd)) {
      err = errno;
      ::unlink(temp->c_str());
      temp.reset();
    }
    if (fd >= 0) ::close(fd);
  }
  if (old_fd >= 0) ::close(old_fd);
  if (!temp) return Report(err, name);
  if (::rename(temp->c_str(), target->c_str()) != 0) {
    err = errno;
    ::unlink(temp->c_str());
    return Report(err, name);
  }
  SyncFolder(folder);
  return std::nullopt;
}

std::optional<std::string> ProgramFolder::CreateIfMissing(const std::string& name) const {
  const int fd = ::open(PathOf(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    ::close(fd);
    return std::nullopt;
  }
  if (errno == EEXIST) return std::nullopt;
  if (errno == EACCES || errno == EPERM || errno == EROFS) return FolderRefused(folder_);
  return Report(errno, name);
}

std::optional<std::string> ProgramFolder::Delete(const std::string& name) const {
  if (::unlink(PathOf(name).c_str()) != 0) return Report(errno, name);
  return std::nullopt;
}

}  // namespace common
