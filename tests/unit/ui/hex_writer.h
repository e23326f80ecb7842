#pragma once
// Small firmware files written by the tests themselves: records with their
// checksums, in the letter case the test chooses.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "support/temp_files.h"

namespace uitest {

// One record line; data is hexadecimal text, kept in its own letter case.
inline std::string HexLine(int type, int offset, const std::string& data) {
  const int length = static_cast<int>(data.size() / 2);
  unsigned sum = static_cast<unsigned>(length + (offset >> 8) + (offset & 0xFF) + type);
  for (size_t i = 0; i + 1 < data.size(); i += 2) sum += static_cast<unsigned>(std::stoi(data.substr(i, 2), nullptr, 16));
  char head[16];
  char tail[8];
  std::snprintf(head, sizeof head, ":%02X%04X%02X", length, offset & 0xFFFF, type);
  std::snprintf(tail, sizeof tail, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
  return std::string(head) + data + tail + "\n";
}

inline const std::string kEndOfFile = ":00000001FF\n";

// Writes lines (the end-of-file record appended) to a file of the test's temporary folder.
inline std::string WriteHexFile(const std::string& name, const std::vector<std::string>& lines) {
  const std::string path = testsupport::TempPath(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line;
  out << kEndOfFile;
  return path;
}

// count data records of 16 bytes in segment 0xFF, the bytes of record i all i & 0xFF.
inline std::string WriteLongFile(const std::string& name, int count) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(count));
  char byte[4];
  for (int i = 0; i < count; ++i) {
    std::snprintf(byte, sizeof byte, "%02X", i & 0xFF);
    std::string data;
    for (int k = 0; k < 16; ++k) data += byte;
    lines.push_back(HexLine(0, (i * 16) & 0xFFFF, data));
  }
  return WriteHexFile(name, lines);
}

}  // namespace uitest
