/*
 * Parses one Intel HEX record line and follows its address records. parseTextLine turns the hex
 * digits after ':' into bytes, checks the record length against the byte count and then the
 * checksum, and splits out offset, type and data. TextLoader must see each address record through
 * apply before dataAddress is asked about the data records that follow it, since base_ carries
 * over between lines.
 */
#include "text_line.h"

namespace devsim {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// An odd digit count fails at once; on a bad digit, out keeps the bytes of the pairs before it.
bool hexBytes(std::string_view text, std::vector<std::uint8_t>& out) {
  if (text.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = hexValue(text[i]);
    const int lo = hexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return true;
}

}  // namespace

TextLineResult parseTextLine(std::string_view line) {
  TextLineResult result;
  std::vector<std::uint8_t> bytes;
  // Length byte, two offset bytes, type byte and checksum make five; size() < 5 is tested first so
  // bytes[0] is never read from an empty vector. Example: ":00000001FF" decodes to 5 bytes with
  // length 0, and 0 + 5 = 5.
  if (line.empty() || line[0] != ':' || !hexBytes(line.substr(1), bytes) || bytes.size() < 5 ||
      bytes.size() != std::size_t{bytes[0]} + 5) {
    result.problem = "format";
    return result;
  }
  unsigned sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  // All bytes including the checksum must sum to 0 modulo 256: 00+00+00+01+FF = 0x100, low byte 0.
  if ((sum & 0xFF) != 0) {
    result.problem = "checksum";
    return result;
  }
  TextRecord record;
  record.length = bytes[0];
  record.offset = static_cast<std::uint16_t>((bytes[1] << 8) | bytes[2]);
  record.type = bytes[3];
  // Data is everything between the type byte and the trailing checksum byte.
  record.data.assign(bytes.begin() + 4, bytes.end() - 1);
  result.record = std::move(record);
  return result;
}

void TextLoader::apply(const TextRecord& record) {
  // Only records with exactly two data bytes can change the base; any other type leaves base_ as
  // it was.
  if (record.data.size() != 2) return;
  const std::uint32_t value = (std::uint32_t{record.data[0]} << 8) | record.data[1];
  // Type 04 with 00FF gives base 0xFF0000; type 02 with 1000 gives 0x10000. The mask keeps the
  // base within 24 bits.
  if (record.type == 0x04)
    base_ = (value << 16) & 0xFFFFFF;
  else if (record.type == 0x02)
    base_ = (value << 4) & 0xFFFFFF;
}

}  // namespace devsim
