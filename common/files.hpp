#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace common {

// Whole-file access in the program folder. Reads take only what is asked for; writes replace
// the file atomically (a temporary file of the writer's own beside it, flushed, renamed over the
// old one, the folder flushed), so a program killed in the middle leaves the old file or the new
// one, never a mix, and of two programs writing one file at once the last to finish wins whole.
// A file that is a symbolic link is written where the link leads. Only regular files are
// opened: anything else standing at a name is refused at once, never waited on.
//
// Every error comes as the text of the run-time error report, naming what was refused:
// "File not found: NAME", "Permission denied: NAME", "Permission denied: folder PATH", ...
class ProgramFolder {
 public:
  explicit ProgramFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

  const std::filesystem::path& path() const { return folder_; }
  std::filesystem::path PathOf(const std::string& name) const { return folder_ / name; }

  // A file open for reading; nothing is read before it is asked for.
  class InputFile {
   public:
    explicit InputFile(int fd) : fd_(fd) {}
    InputFile(InputFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    InputFile& operator=(InputFile&& other) noexcept {
      std::swap(fd_, other.fd_);
      return *this;
    }
    ~InputFile();

    // The first byte, or nullopt for a file of no bytes.
    std::optional<std::uint8_t> FirstByte() const;
    // Up to `size` bytes from `offset`; 0 at the end (or on a failed read).
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const;

   private:
    int fd_;
  };

  struct Opened {
    std::optional<InputFile> file;
    std::string error;  // when there is no file
  };
  Opened OpenForReading(const std::string& name) const;
  // nullopt when `name` is a regular file that a program could be started from.
  std::optional<std::string> CheckProgram(const std::string& name) const;
  // nullopt when the file may be written: refused without the right to write the file or its
  // folder, on a read-only file system, or when something other than a file stands there.
  std::optional<std::string> CheckWritable(const std::string& name) const;
  // Writes `bytes` as the file's whole content, or after what it holds when `append`.
  std::optional<std::string> Replace(const std::string& name, const std::string& bytes,
                                     bool append = false) const;
  // Creates an empty file when none exists; never opens an existing file for writing.
  std::optional<std::string> CreateIfMissing(const std::string& name) const;
  std::optional<std::string> Delete(const std::string& name) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace common
