/*
 * Copies the file's bytes unchanged through a string stream, skipping the copy when opening fails.
 */
#include "file_contents.h"

#include <fstream>
#include <sstream>

namespace uhm::test {

std::string fileContents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  if (in) content << in.rdbuf();
  return std::move(content).str();
}

}  // namespace uhm::test
