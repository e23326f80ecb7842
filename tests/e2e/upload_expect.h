#pragma once
// The frames a correct transfer writes, built here from the map's bytes with
// checksums of their own, so that the worker's frames are checked byte by byte.

#include <cstdint>
#include <vector>

#include "firmware/mem_map.h"

namespace e2e {

inline std::vector<uint8_t> Summed(std::vector<uint8_t> frame) {
  uint8_t sum = 0;
  for (uint8_t b : frame) sum = static_cast<uint8_t>(sum + b);
  frame.push_back(static_cast<uint8_t>(0x100 - sum));
  return frame;
}

inline const std::vector<uint8_t> kEndOfBlock = {0x00, 0x00, 0x00, 0x01, 0xFF};
inline const std::vector<uint8_t> kRestart = {0x00, 0x00, 0x00, 0x05, 0xFB};

// Block ID, 1024 records and end of block of one block; range form for the console.
inline std::vector<std::vector<uint8_t>> ExpectedBlock(const OVMemMap& map, int segment, int block, bool range) {
  std::vector<std::vector<uint8_t>> frames;
  const auto b = static_cast<uint8_t>(block * 0x40);
  frames.push_back(range ? Summed({0x02, b, 0x00, 0x04, static_cast<uint8_t>(b + 0x3F), 0xFF})
                         : Summed({0x02, 0x00, 0x00, 0x04, 0x00, static_cast<uint8_t>(segment)}));
  const uint8_t* data = map.m_pSegments[static_cast<size_t>(segment)]->m_data;
  for (int page = 0; page < 64; ++page) {
    for (int record = 0; record < 16; ++record) {
      const int offset = block * 16384 + page * 256 + record * 16;
      std::vector<uint8_t> frame = {0x10, static_cast<uint8_t>(range ? page : block * 64 + page),
                                    static_cast<uint8_t>(record * 16), 0x00};
      frame.insert(frame.end(), data + offset, data + offset + 16);
      frames.push_back(Summed(frame));
    }
  }
  frames.push_back(kEndOfBlock);
  return frames;
}

// The blocks of segments first..last (four each) of a map, in order.
inline std::vector<std::vector<uint8_t>> ExpectedSegments(const OVMemMap& map, int first, int last, bool range = false) {
  std::vector<std::vector<uint8_t>> frames;
  for (int segment = first; segment <= last; ++segment) {
    for (int block = 0; block < 4; ++block) {
      auto more = ExpectedBlock(map, segment, block, range);
      frames.insert(frames.end(), more.begin(), more.end());
    }
  }
  return frames;
}

inline void Append(std::vector<std::vector<uint8_t>>& to, const std::vector<std::vector<uint8_t>>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

}  // namespace e2e
