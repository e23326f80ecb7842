/*
 * Converts between a serial number text and the 16-byte block the device reports, and builds the
 * default configuration's block from a fixed number.
 */
#include "device_config.h"

namespace devsim {

DeviceConfig::DeviceConfig() : infoBlock(*serialBlockFromText("12345678")) {}

std::optional<std::array<std::uint8_t, 16>> serialBlockFromText(const std::string& text) {
  std::array<std::uint8_t, 16> block{};
  if (text == "none") {
    block.fill(0xFF);
    return block;
  }
  // An empty text is a device whose number is empty: a block of zeros.
  if (text.size() > block.size() || (!text.empty() && static_cast<unsigned char>(text[0]) == 0xFF)) return std::nullopt;
  // Bytes past the text stay zero, so a 3-character text leaves 13 zero bytes.
  for (std::size_t i = 0; i < text.size(); ++i) block[i] = static_cast<std::uint8_t>(text[i]);
  return block;
}

std::optional<std::string> serialTextFromBlock(const std::array<std::uint8_t, 16>& block) {
  if (block[0] == 0xFF) return std::nullopt;
  std::string text;
  for (std::uint8_t b : block) {
    // A zero byte ends the text; a 16-character number has none and is read whole.
    if (b == 0) break;
    text.push_back(static_cast<char>(b));
  }
  return text;
}

}  // namespace devsim
