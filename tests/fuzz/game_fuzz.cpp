// KESTRO's start-up over files from outside: the input is the active-slot file, the slot's saved
// game and the room data file, in that order, split at the first two zero bytes. A part that is
// missing leaves its file, and those after it, out of the folder. The game then loads, enters its
// room and ends at the first key it waits for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_folder.hpp"

namespace {

constexpr const char* kFiles[] = {"AKTIV.GME", "GAMEA.SAV", "VRIMDAT.TRF"};

const fuzz::ScratchFolder& Folder() {
  static const fuzz::ScratchFolder folder;
  static const bool program_file = (folder.Write("KESTRO.TRF", "KESTRO"), true);
  (void)program_file;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::ScratchFolder& folder = Folder();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  bool present = true;
  for (std::size_t i = 0; i < std::size(kFiles); ++i) {
    if (!present) {
      folder.Remove(kFiles[i]);
      continue;
    }
    const bool last = i + 1 == std::size(kFiles);
    const auto cut = last ? std::string_view::npos : rest.find('\0');
    folder.Write(kFiles[i], rest.substr(0, cut));
    if (cut == std::string_view::npos) {
      present = false;
    } else {
      rest.remove_prefix(cut + 1);
    }
  }
  fuzz::RunProgram(folder, "kestro-text", {});
  return 0;
}
