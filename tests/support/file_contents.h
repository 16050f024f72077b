// The whole content of a file as the tests compare it; empty when it cannot be read.
#pragma once

#include <filesystem>
#include <string>

namespace uhm::test {

std::string fileContents(const std::filesystem::path& path);

}  // namespace uhm::test
