/*
 * Holds programmed memory as 64 KiB segments, each created zero-filled on its first write. They
 * are kept in a map keyed by segment number, so the segment indexes and the files come out in
 * ascending order. A write that would cross a segment end goes through the linear path, whose
 * address wraps at 24 bits.
 */
#include "image.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace devsim {

std::vector<std::uint8_t>& DeviceImage::segmentForWrite(std::uint8_t segment) {
  auto& data = segments_[segment];
  // A new segment is allocated whole, so any 16-bit offset indexes inside it.
  if (data.empty()) data.assign(kSegmentSize, 0x00);
  return data;
}

void DeviceImage::write(std::uint8_t segment, std::uint16_t offset, std::span<const std::uint8_t> bytes) {
  // An offset of 0xFFF8 with 16 bytes gives 0x10008 > 0x10000, so the last 8 bytes land at the
  // start of the next segment.
  if (offset + bytes.size() > kSegmentSize) {
    writeLinear((std::uint32_t{segment} << 16) | offset, bytes);
    return;
  }
  std::copy(bytes.begin(), bytes.end(), segmentForWrite(segment).begin() + offset);
}

void DeviceImage::writeLinear(std::uint32_t address, std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    const auto segment = static_cast<std::uint8_t>((address >> 16) & 0xFF);
    segmentForWrite(segment)[address & 0xFFFF] = b;
    // The address wraps after 0xFFFFFF, so a run past segment FF continues in segment 00.
    address = (address + 1) & 0xFFFFFF;
  }
}

std::vector<std::uint8_t> DeviceImage::segmentIndexes() const {
  std::vector<std::uint8_t> indexes;
  for (const auto& [index, data] : segments_) indexes.push_back(index);
  return indexes;
}

std::string segmentFileName(std::uint8_t segment) {
  char name[16];
  std::snprintf(name, sizeof name, "seg_%02X.bin", segment);
  return name;
}

std::string DeviceImage::writeFiles(const std::string& directory) const {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) return "cannot create " + directory + ": " + error.message();
  for (const auto& [index, data] : segments_) {
    const std::string path = directory + "/" + segmentFileName(index);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.close();
    // The stream state is checked after close, so a failure while flushing is also reported.
    if (!out) return "cannot write " + path;
  }
  return {};
}

}  // namespace devsim
