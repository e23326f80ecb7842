/*
 * Turns a finished Device into one JSON object and renders that object as text. buildReport reads
 * the device only through its accessors: its configuration, exchange log, counters, per-block
 * results, info block, the line settings it saw and its image's segment indexes. Small helpers in
 * the anonymous namespace map optional bytes, device kinds and line settings to JSON values, so
 * absent values appear as null and not as 0.
 */
#include "report.h"

#include "info_packet.h"

namespace devsim {
namespace {

// An absent byte becomes JSON null, so a block with no segment or block number stays
// distinguishable from one numbered 0.
nlohmann::json optionalByte(const std::optional<std::uint8_t>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

std::string kindName(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::System64k: return "64k";
    case DeviceKind::Short: return "short";
    case DeviceKind::Full: return "full";
  }
  // Reached only for a value outside the three enumerators, which then also reads as "full".
  return "full";
}

// Parity is written as a one-character string such as "N"; a bare char would otherwise be stored
// as its numeric code.
nlohmann::json lineJson(const LineSettings& line) {
  return {{"baud", line.baud},
          {"data_bits", line.dataBits},
          {"parity", std::string(1, line.parity)},
          {"stop_bits", line.stopBits}};
}

}  // namespace

nlohmann::json buildReport(const Device& device) {
  const DeviceStats& s = device.stats();
  nlohmann::json report;
  report["device"] = {{"kind", kindName(device.config().kind)}, {"lead", hexByte(handshakeLead(device.config()))},
                      {"type", device.config().type},           {"hardware", device.config().hardware},
                      {"firmware", device.config().firmware},   {"aux", device.config().aux}};
  report["exchanges"] = device.log().toJson();
  // "received" is derived as valid plus invalid, e.g. 12 valid and 3 invalid frames report 15.
  report["frames"] = {{"received", s.framesValid + s.framesInvalid},
                      {"valid", s.framesValid},
                      {"invalid", s.framesInvalid},
                      {"block_ids", s.blockIds},
                      {"records", s.records},
                      {"end_of_blocks", s.endOfBlocks}};
  report["text_lines"] = {{"valid", s.textLinesValid}, {"invalid", s.textLinesInvalid}};

  nlohmann::json blocks = nlohmann::json::array();
  for (const BlockReport& b : device.blocks()) {
    // A block without a result shows the string "none" rather than null, unlike segment and block.
    blocks.push_back({{"segment", optionalByte(b.segment)},
                      {"block", optionalByte(b.block)},
                      {"form", b.rangeForm ? "range" : "segment"},
                      {"records", b.records},
                      {"result", b.result ? hexByte(*b.result) : std::string("none")},
                      {"verification", b.verification},
                      {"pass", b.pass}});
  }
  report["blocks"] = blocks;
  report["restarts"] = s.restarts;
  report["handshakes"] = s.handshakes;
  report["packet_resends"] = s.packetResends;
  report["verification_passes"] = s.verificationPasses;
  report["verification_mismatches"] = s.verificationMismatches;
  report["serial_packets"] = s.serialPackets;
  const auto serial = serialTextFromBlock(device.infoBlock());
  // The serial number is null when none can be read from the info block, while "serial_block"
  // below still gives that block's raw bytes in hex.
  report["serial_number"] = serial ? nlohmann::json(*serial) : nlohmann::json(nullptr);
  report["serial_block"] = hexBytes(device.infoBlock());
  nlohmann::json lines = nlohmann::json::array();
  for (const LineSettings& line : device.linesSeen()) lines.push_back(lineJson(line));
  report["line_settings"] = lines;
  report["bytes_ignored"] = {
      {"wrong_baud", s.bytesIgnoredWrongBaud}, {"silent", s.bytesIgnoredSilent}, {"stray", s.strayBytes}};
  report["bytes_dropped"] = s.bytesDropped;
  nlohmann::json segments = nlohmann::json::array();
  for (std::uint8_t index : device.image().segmentIndexes()) segments.push_back(hexByte(index));
  report["image_segments"] = segments;
  return report;
}

std::string reportText(const nlohmann::json& report) {
  // Indented by one space per level, and ensure_ascii is false so valid UTF-8 is kept as is
  // instead of being escaped.
  return report.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace devsim
