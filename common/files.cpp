#include "common/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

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

}  // namespace

bool ProgramFolder::Exists(const std::string& name) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(PathOf(name), ec);
}

std::optional<std::string> ProgramFolder::Read(const std::string& name) const {
  if (!Exists(name)) return std::nullopt;
  std::ifstream in(PathOf(name), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::string> ProgramFolder::Replace(const std::string& name,
                                                  const std::string& bytes) const {
  const std::string target = PathOf(name).string();
  std::string temp = (folder_ / ("." + name + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return ErrorText(errno);
  // Keep the old file's permissions, or those a plainly created file would get.
  std::error_code ec;
  const auto status = std::filesystem::status(target, ec);
  if (!ec && std::filesystem::exists(status)) {
    ::fchmod(fd, static_cast<mode_t>(status.permissions()) & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const int write_err = errno;
  ::close(fd);
  if (!ok) {
    ::unlink(temp.c_str());
    return ErrorText(write_err);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return ErrorText(err);
  }
  return std::nullopt;
}

std::optional<std::string> ProgramFolder::CreateIfMissing(const std::string& name) const {
  const int fd = ::open(PathOf(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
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
