#pragma once
// The program's paths are UTF-8 text. std::filesystem reads a narrow string in
// the system's code page on Windows, so paths cross into it and back as UTF-8
// (char8_t) on every system.

#include <filesystem>
#include <string>

namespace platform {

inline std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

// "name.hex" of ".../folder/name.hex".
inline std::string FileNameOf(const std::string& utf8Path) { return Utf8FromPath(PathFromUtf8(utf8Path).filename()); }

}  // namespace platform
