#pragma once
// The firmware the update benchmarks send: segments 0xFE and 0xFF with every
// record holding data (8 blocks), and what the transfer puts on the line.

#include <cstdio>
#include <string>

namespace benchupdate {

// Every byte the tool writes and every answer byte of the transfer: 8 blocks of
// a block ID (7), 1024 records (21) and an end of block (5), each answered with
// one byte, one 0xF4 per block, and the restart frame (5, no answer).
inline constexpr double kTransferLineBytes = 8.0 * (7 + 1024 * 21 + 5 + 1026 + 1) + 5;

// header: the information block written before the records.
inline std::string DeviceFile(const std::string& header = "{DeviceType = QRa}\n") {
  std::string text = header;
  char line[64];
  for (int segment : {0xFE, 0xFF}) {
    std::snprintf(line, sizeof line, ":02000004%04X%02X\n", segment, (0x100 - (0x06 + segment) % 256) % 256);
    text += line;
    for (unsigned offset = 0; offset < 0x10000; offset += 16) {
      unsigned sum = 0x10 + (offset >> 8) + (offset & 0xFF);
      std::string data;
      for (unsigned i = 0; i < 16; ++i) {
        const unsigned b = (offset / 16 + i * 7 + static_cast<unsigned>(segment)) & 0xFF;
        sum += b;
        std::snprintf(line, sizeof line, "%02X", b);
        data += line;
      }
      std::snprintf(line, sizeof line, ":10%04X00", offset);
      text += line + data;
      std::snprintf(line, sizeof line, "%02X\n", (0x100 - sum % 256) % 256);
      text += line;
    }
  }
  return text + ":00000001FF\n";
}

}  // namespace benchupdate
