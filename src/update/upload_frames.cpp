/*
 * Builds the seven-byte block ID frames; WithChecksum sets each frame's last byte so that all
 * seven bytes add up to 0 modulo 256.
 */
#include "update/upload_frames.h"

#include <cstddef>

namespace upload {

namespace {
BlockIdFrame WithChecksum(BlockIdFrame frame) {
  uint8_t sum = 0;
  for (std::size_t i = 0; i + 1 < frame.size(); ++i) sum = static_cast<uint8_t>(sum + frame[i]);
  // For segment 0xFF, the bytes sum to 0x105, which wraps to 0x05, so the checksum byte is 0xFB.
  frame.back() = static_cast<uint8_t>(0x100 - sum);
  return frame;
}
}  // namespace

BlockIdFrame SegmentBlockIdFrame(uint8_t segment) { return WithChecksum({0x02, 0x00, 0x00, 0x04, 0x00, segment, 0}); }

BlockIdFrame RangeBlockIdFrame(int block) {
  const auto first = static_cast<uint8_t>(block * 0x40);
  return WithChecksum({0x02, first, 0x00, 0x04, static_cast<uint8_t>(first + 0x3F), 0xFF, 0});
}

}  // namespace upload
