/*
 * Formats stored device fields, hardware-version lists, counts and segment names the same way for
 * the text and JSON reports. A leading '?' or an empty list becomes "<Unknown>" in text and null
 * in JSON.
 */
#include "cli/report_values.h"

#include <cstdio>
#include <cstring>

#include "firmware/mem_map.h"

namespace {
constexpr const char* kUnknown = "<Unknown>";
}

std::string StoredText(const char* field, size_t size) {
  if (field[0] == '?') return kUnknown;
  // strnlen stops at size, so a field that fills its buffer without a NUL is read only within that
  // buffer.
  return std::string(field, ::strnlen(field, size));
}

nlohmann::json StoredOrNull(const char* field, size_t size) {
  if (field[0] == '?') return nullptr;
  return std::string(field, ::strnlen(field, size));
}

std::string HardwareVersionsText(const std::vector<std::string>& versions) {
  if (versions.empty()) return kUnknown;
  std::string text;
  // Joined by single spaces: {"A1","B2"} gives "A1 B2".
  for (const std::string& version : versions) text += (text.empty() ? "" : " ") + version;
  return text;
}

nlohmann::json HardwareVersionsJson(const std::vector<std::string>& versions) {
  if (versions.empty()) return nullptr;
  return versions;
}

std::string Counted(long long count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::vector<std::string> SegmentNames(const OVMemMap& map) {
  std::vector<std::string> segments;
  for (int seg = 0; seg < 256; ++seg) {
    if (!map.HasSegment(static_cast<uint8_t>(seg))) continue;
    char text[4];
    // Segment 10 is written "0A"; four bytes hold the two digits and the NUL.
    std::snprintf(text, sizeof text, "%02X", seg);
    segments.emplace_back(text);
  }
  return segments;
}
