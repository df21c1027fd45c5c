#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace common {

// Whole-file access in the program folder. Reads take the file in one go; writes replace it
// atomically (a temporary file in the same folder, flushed, renamed over the old one), so a
// program killed in the middle leaves the old file or the new one, never a mix.
class ProgramFolder {
 public:
  explicit ProgramFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

  const std::filesystem::path& path() const { return folder_; }
  std::filesystem::path PathOf(const std::string& name) const { return folder_ / name; }

  bool Exists(const std::string& name) const;
  // nullopt when the file is missing or cannot be read.
  std::optional<std::string> Read(const std::string& name) const;
  // Returns an error text ("Permission denied") or nullopt on success.
  std::optional<std::string> Replace(const std::string& name, const std::string& bytes) const;
  // Creates an empty file when none exists; never opens an existing file for writing.
  std::optional<std::string> CreateIfMissing(const std::string& name) const;
  std::optional<std::string> Delete(const std::string& name) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace common
