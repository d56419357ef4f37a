// The whole content of a host file, for tests that watch files written by other processes.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace databank_testing {

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream content;
  content << stream.rdbuf();
  return content.str();
}

}  // namespace databank_testing
