#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace common {

// Whole-file access in the program folder. Reads take only what is asked for; writes replace
// the file atomically (a temporary file beside it, flushed, renamed over the old one, the folder
// flushed), so a program killed in the middle leaves the old file or the new one, never a mix.
// A file that is a symbolic link is written where the link leads.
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
    // The whole file, in one read where its size allows.
    std::string ReadAll() const;

   private:
    int fd_;
  };

  bool Exists(const std::string& name) const;
  // nullopt when the file is missing or cannot be read.
  std::optional<InputFile> OpenForReading(const std::string& name) const;
  std::optional<std::string> Read(const std::string& name) const;
  // nullopt when the file may be written, else the error text ("Permission denied"): refused
  // without the right to write the file or its folder, or on a read-only file system.
  std::optional<std::string> CheckWritable(const std::string& name) const;
  // Returns an error text ("Permission denied") or nullopt on success.
  std::optional<std::string> Replace(const std::string& name, const std::string& bytes) const;
  // Creates an empty file when none exists; never opens an existing file for writing.
  std::optional<std::string> CreateIfMissing(const std::string& name) const;
  std::optional<std::string> Delete(const std::string& name) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace common
