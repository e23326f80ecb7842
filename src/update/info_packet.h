#pragma once
// The device information packet as it arrives after its lead byte: the 16-byte
// block (the serial number), then, unless the lead announced a short packet,
// the header and the parameters it counts; the sum byte last. Read by the
// handshake and by the device worker's verification prelude.

#include <cstddef>
#include <cstdint>

inline constexpr int kInfoBlockSize = 16;
inline constexpr int kInfoHeaderSize = 9;

// The header: the parameter count, then three text fields.
struct InfoHeaderField {
  int offset;
  int width;
};
inline constexpr int kInfoCountOffset = 0;
inline constexpr InfoHeaderField kInfoDeviceType = {1, 3};
inline constexpr InfoHeaderField kInfoHardwareVersion = {4, 2};
inline constexpr InfoHeaderField kInfoFirmwareVersion = {6, 3};

// Each parameter is a 3-character auxiliary version.
inline constexpr int kParameterSize = 3;
inline constexpr int kMaxParameters = 127;  // the count is a signed byte
inline constexpr int kMaxParameterBytes = kParameterSize * kMaxParameters;
// The parameters the document keeps; the others are read and dropped.
inline constexpr int kStoredParameters = 20;

// The longest answer to the request: lead byte, block, header, parameters and sum.
inline constexpr size_t kLongestInfoAnswer = 1 + kInfoBlockSize + kInfoHeaderSize + kMaxParameterBytes + 1;

// The header's count as the device's signed byte: 0x80 and above are negative,
// which announce no sound number of parameters.
inline int InfoParameterCount(const uint8_t (&header)[kInfoHeaderSize]) {
  return static_cast<int8_t>(header[kInfoCountOffset]);
}
