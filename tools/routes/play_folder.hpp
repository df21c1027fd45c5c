#pragma once

#include <filesystem>
#include <string>

namespace routes {

// A fresh play folder as a player gets it: the three program files, the room data and the maze
// from `data_dir`, and three emptied slots (name and saved-game files). Removed on destruction.
class PlayFolder {
 public:
  explicit PlayFolder(const std::filesystem::path& data_dir);
  ~PlayFolder();
  PlayFolder(const PlayFolder&) = delete;
  PlayFolder& operator=(const PlayFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The bytes of a file of the folder; empty when it is missing.
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// What the manager writes for an emptied slot: an empty quoted text and CR LF.
inline constexpr char kEmptySlot[] = "\"\"\r\n";

}  // namespace routes
