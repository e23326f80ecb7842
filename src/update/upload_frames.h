#pragma once
// The binary Intel-HEX records of an upload: every frame's bytes add up to 0 modulo 256.

#include <array>
#include <cstdint>

namespace upload {

// A block is 64 pages of 16 records of 16 bytes; a segment holds 4 blocks.
inline constexpr int kPagesPerBlock = 64;
inline constexpr int kRecordsPerPage = 16;
inline constexpr int kBlocksPerSegment = 4;
inline constexpr int kBlockBytes = kPagesPerBlock * kRecordsPerPage * 16;

using BlockIdFrame = std::array<uint8_t, 7>;
using ShortFrame = std::array<uint8_t, 5>;

// Extended linear address record naming segment S: 02 00 00 04 00 S sum.
BlockIdFrame SegmentBlockIdFrame(uint8_t segment);
// Extended linear address record naming a block of the console's segment by its
// first address B:00 and its last (B + 0x3F):FF, B = block × 0x40.
BlockIdFrame RangeBlockIdFrame(int block);

// The end-of-file record closes a block; a type-05 record without data restarts the device.
inline constexpr ShortFrame kEndOfBlockFrame = {0x00, 0x00, 0x00, 0x01, 0xFF};
inline constexpr ShortFrame kRestartFrame = {0x00, 0x00, 0x00, 0x05, 0xFB};

}  // namespace upload
