/*
 * Reads, checks and prints single Intel-HEX records: the numeric fields are parsed from hex digits
 * as they stream in, the data field is kept as raw text, and the checksum is recomputed from both
 * when asked.
 */
#include "firmware/hex_rec.h"

#include <cstdio>

const char* RecordTypeName(int type) {
  static const char* const kNames[] = {
      "Data Record",
      "End of File Record",
      "Ext. Segment Address Record",
      "Start Segment Address Record",
      "Ext. Linear Address Record",
      "Start Linear Address Record",
  };
  return type >= 0 && type < 6 ? kNames[type] : nullptr;
}

// A default record has type end-of-file and no data, so this sum is 1 and the stored checksum
// 0xFF, which makes a fresh record test as valid.
OVHexRec::OVHexRec() { m_nChecksum = ComputeChecksum(); }

int OVHexRec::ReadHexField(OVArchive& ar, int bytes) {
  uint32_t value = 0;
  // No digit is rejected: each character's table value is folded in, so "1F" gives 1 x 16 + 15 =
  // 31.
  for (int i = 0; i < 2 * bytes; ++i) value = value * 16 + static_cast<uint32_t>(HexDigitValue(ar.ReadChar()));
  return static_cast<int>(value);
}

void OVHexRec::Serialize(OVArchive& ar, uint64_t* line) {
  // Anything before the ':', line ends and stray text included, is skipped; the archive throws if
  // the stream ends first.
  while (ar.ReadChar() != ':') {
  }
  if (line != nullptr) *line = ar.LineOfLastRead();
  m_nLength = static_cast<uint8_t>(ReadHexField(ar, 1));
  m_wOffset = static_cast<uint16_t>(ReadHexField(ar, 2));
  m_nType = static_cast<uint8_t>(ReadHexField(ar, 1));
  m_strData.resize(2 * size_t{m_nLength});
  for (char& c : m_strData) c = ar.ReadChar();
  m_nChecksum = static_cast<uint8_t>(ReadHexField(ar, 1));
}

uint8_t OVHexRec::ComputeChecksum() const {
  // The two's complement of the low byte of the field sum: a sum of 0x1FF leaves 0xFF, and 0x100 -
  // 0xFF = 1.
  uint32_t sum = (m_wOffset >> 8) + m_nType + m_nLength + (m_wOffset & 0xFF);
  const char* data = m_strData.data();
  const size_t pairs = m_strData.size() / 2;
  for (size_t i = 0; i < pairs; ++i) sum += static_cast<uint32_t>(HexPairValue(data + 2 * i));
  // An odd-length data text adds its last digit alone.
  if (m_strData.size() % 2 != 0) sum += static_cast<uint32_t>(HexDigitValue(m_strData.back()));
  return static_cast<uint8_t>(0x100 - (sum & 0xFF));
}

std::string OVHexRec::FormatRecord() const {
  char head[16];
  // Numeric fields print in lower case while the data text keeps its own case.
  std::snprintf(head, sizeof head, ":%02x%04x%02x", m_nLength, m_wOffset, m_nType);
  char tail[8];
  std::snprintf(tail, sizeof tail, "%02x\n", m_nChecksum);
  std::string line;
  line.reserve(12 + m_strData.size());
  line += head;
  line += m_strData;
  line += tail;
  return line;
}
