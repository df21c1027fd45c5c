#include "common/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace common {
namespace {

std::string ErrorText(int err) {
  switch (err) {
    case ENOENT:
      return "File not found";
    case EACCES:
    case EPERM:
    case EROFS:
      return "Permission denied";
    case ENOSPC:
      return "Disk full";
    default:
      return "Path/File access error";
  }
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The file that `path` names once every symbolic link on the way is followed (a relative link
// counts from the link's own folder); nullopt for a loop of links.
std::optional<std::filesystem::path> FollowLinks(std::filesystem::path path) {
  constexpr int kMaxLinks = 40;
  for (int i = 0; i < kMaxLinks; ++i) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) return path;
    const auto target = std::filesystem::read_symlink(path, ec);
    if (ec) return path;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return std::nullopt;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// nullopt when the file (links already followed) may be written, else the error text. The
// effective ids decide, as they would for an open; a read-only file system gives EROFS. The
// folder must take the new file that replaces this one.
std::optional<std::string> CheckWritableFile(const std::filesystem::path& target) {
  if (::faccessat(AT_FDCWD, FolderOf(target).c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return ErrorText(errno);
  }
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
    return ErrorText(errno);
  }
  return std::nullopt;
}

// The folder entry of a renamed file reaches the disk only when the folder itself is flushed.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

ProgramFolder::InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::uint8_t> ProgramFolder::InputFile::FirstByte() const {
  std::uint8_t byte = 0;
  ssize_t n;
  do {
    n = ::pread(fd_, &byte, 1, 0);
  } while (n < 0 && errno == EINTR);
  if (n != 1) return std::nullopt;
  return byte;
}

std::string ProgramFolder::InputFile::ReadAll() const {
  struct stat st {};
  std::string bytes;
  // One byte more than the size, so that the read which fills the rest finds the end.
  if (::fstat(fd_, &st) == 0 && st.st_size > 0) bytes.resize(static_cast<std::size_t>(st.st_size));
  bytes.resize(bytes.size() + 1);
  std::size_t done = 0;
  for (;;) {
    if (done == bytes.size()) bytes.resize(done * 2);
    const ssize_t n =
        ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

bool ProgramFolder::Exists(const std::string& name) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(PathOf(name), ec);
}

std::optional<ProgramFolder::InputFile> ProgramFolder::OpenForReading(
    const std::string& name) const {
  const int fd = ::open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  InputFile file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return std::optional<InputFile>(std::move(file));
}

std::optional<std::string> ProgramFolder::Read(const std::string& name) const {
  const auto file = OpenForReading(name);
  if (!file) return std::nullopt;
  return file->ReadAll();
}

std::optional<std::string> ProgramFolder::CheckWritable(const std::string& name) const {
  const auto target = FollowLinks(PathOf(name));
  if (!target) return ErrorText(ELOOP);
  return CheckWritableFile(*target);
}

std::optional<std::string> ProgramFolder::Replace(const std::string& name,
                                                  const std::string& bytes) const {
  const auto target = FollowLinks(PathOf(name));
  if (!target) return ErrorText(ELOOP);
  if (auto err = CheckWritableFile(*target)) return err;
  const auto folder = FolderOf(*target);
  // One fixed temporary name per file: what a program killed while writing left behind is
  // removed by the next write of the same file.
  const std::string temp = (folder / ('.' + target->filename().string() + ".tmp")).string();
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return ErrorText(errno);
  // Keep the old file's permissions; a new file gets those of a plain create.
  struct stat st {};
  if (::stat(target->c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const int write_err = errno;
  ::close(fd);
  if (!ok) {
    ::unlink(temp.c_str());
    return ErrorText(write_err);
  }
  if (::rename(temp.c_str(), target->c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return ErrorText(err);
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
  return ErrorText(errno);
}

std::optional<std::string> ProgramFolder::Delete(const std::string& name) const {
  if (::unlink(PathOf(name).c_str()) != 0) return ErrorText(errno);
  return std::nullopt;
}

}  // namespace common
