/*
 * Builds a play folder under /tmp that lives as long as its object: small program files, copied
 * data and emptied slots go in at construction, and the whole tree is deleted at destruction.
 */
#include "tools/routes/play_folder.hpp"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace routes {
namespace {

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace

PlayFolder::PlayFolder(const std::filesystem::path& data_dir) {
  // mkdtemp overwrites the six X characters in place, so the name has to be a writable array and
  // becomes path_ only after the call.
  char name[] = "/tmp/kestro-play-XXXXXX";
  if (!::mkdtemp(name)) throw std::runtime_error("no temp folder");
  path_ = name;
  // The programs only test that their own file is there and not empty.
  for (const char* program : {"MERIVALT.TRF", "KESTRO.TRF", "ZARPELO.TRF"}) {
    Write(path_ / program, std::string(program) + "\r\n");
  }
  for (const char* data : {"VRIMDAT.TRF", "ZARPELO.DAT"}) {
    std::filesystem::copy_file(data_dir / data, path_ / data);
  }
  for (const char* slot : {"GAMEA", "GAMEB", "GAMEC"}) {
    Write(path_ / (std::string(slot) + ".SVN"), kEmptySlot);
    Write(path_ / (std::string(slot) + ".SAV"), kEmptySlot);
  }
}

PlayFolder::~PlayFolder() {
  // With an error code passed in, a failed removal is dropped instead of being thrown out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string PlayFolder::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace routes
