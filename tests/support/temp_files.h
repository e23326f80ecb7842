#pragma once
// Files the tests write for themselves. CTest runs tests as parallel
// processes, so each process writes in a folder of its own: two processes
// writing one name would each read the other's half-written file.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace testsupport {

class ProcessTempFolder {
 public:
  ProcessTempFolder()
      : m_path(std::filesystem::path(::testing::TempDir()) / ("talvex-test-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(m_path);
  }
  ~ProcessTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  ProcessTempFolder(const ProcessTempFolder&) = delete;
  ProcessTempFolder& operator=(const ProcessTempFolder&) = delete;
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

inline std::string TempPath(const std::string& name) {
  static const ProcessTempFolder folder;
  return (folder.path() / name).string();
}

inline std::string WriteTemp(const std::string& name, const std::string& text) {
  const std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace testsupport
