/*
 * Reports what a firmware file declares and contains: its information header (device type,
 * firmware, hardware and auxiliary versions), its record counts, the segments of each image and
 * the extent of its low-segment data. RunInfo loads the file, builds a memory map for each image
 * and gathers these values once. It then writes them either as one JSON object or as aligned label
 * lines, so both forms show the same values.
 */
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/update_doc.h"
#include "cli/command.h"
#include "cli/report_values.h"
#include "firmware/hex_file.h"
#include "firmware/mem_map.h"
#include "update/device_names.h"

namespace {
int RunInfo(CliContext& ctx, const std::vector<std::string>& args);

struct InfoArgs {
  std::string file;
  bool json = false;
  void Declare(CommandOptions& o) {
    o.Argument("FILE", file, "the firmware file (Intel HEX)");
    o.Flag("--json", json, "print the report as one JSON object");
  }
};
}  // namespace

extern const CliCommand kInfoCommand;
const CliCommand kInfoCommand = {"info",
                                 "the file's information header, record counts, segments and low-segment extent",
                                 &DeclareArgs<InfoArgs>, &RunInfo};

namespace {

using nlohmann::json;

// Counts the nodes of the record list starting at first; null gives 0.
int32_t ListLength(const OVHexFile* first) {
  int32_t count = 0;
  for (const OVHexFile* node = first; node != nullptr; node = node->GetNext()) ++count;
  return count;
}

// The top segment and offset are set by extended segment address records
// alone (the low-segment uploads' range); in a file without one they are
// only their initial zeros, so they are not shown as if the file set them.
bool HasSegmentAddressRecord(const OVHexFile* first) {
  for (const OVHexFile* node = first; node != nullptr; node = node->GetNext())
    if (node->GetRecord()->m_nType == kExtSegmentAddressRecord) return true;
  return false;
}

struct LowSegmentExtent {
  int topSegment;
  int topOffset;
  long long records;  // 16-byte records from address 0 to the top record, as the dispatcher counts them
};

std::optional<LowSegmentExtent> LowSegmentExtentOf(const COVUpdateDoc& doc, const OVMemMap& map) {
  if (!HasSegmentAddressRecord(doc.GetHexFile())) return std::nullopt;
  // Counts 16-byte records, 4096 to a segment. Top segment 0x01 with top offset 0x0020 gives 4096
  // + 2 + 1 = 4099, the top record included.
  return LowSegmentExtent{map.m_nTopSeg, map.m_wTopOffset, map.m_nTopSeg * 4096LL + map.m_wTopOffset / 16 + 1};
}

struct AuxEntry {
  int index;
  json version;
  json label;
};

// Goes through all 20 auxiliary slots and skips one only when its version is unknown and it has no
// label. The index counts from 1, and the version is whatever StoredOrNull gives.
std::vector<AuxEntry> AuxEntries(const COVUpdateDoc& doc) {
  std::vector<AuxEntry> entries;
  for (int i = 0; i < 20; ++i) {
    const bool hasLabel = static_cast<size_t>(i) < doc.m_auxLabels.size() && !doc.m_auxLabels[i].empty();
    if (doc.m_szFileAux[i][0] == '?' && !hasLabel) continue;
    entries.push_back({i + 1, StoredOrNull(doc.m_szFileAux[i], 4), hasLabel ? json(doc.m_auxLabels[i]) : json(nullptr)});
  }
  return entries;
}

// Items are joined by single spaces; none is the text used for an empty list.
std::string Joined(const std::vector<std::string>& items, const char* none) {
  if (items.empty()) return none;
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : " ") + item;
  return text;
}

// A label is stored with its ": " for the dialog; the listing shows it bare.
std::string BareLabel(const json& label) {
  if (label.is_null()) return {};
  std::string text = label.get<std::string>();
  // For example "Boot: " becomes "Boot"; a label without that ending is kept whole.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, ": ") == 0) text.resize(text.size() - 2);
  return text;
}

int RunInfo(CliContext& ctx, const std::vector<std::string>& args) {
  CommandOptions options(kInfoCommand.name);
  const InfoArgs& a = options.Bind<InfoArgs>();
  if (const int status = LoadFileArgument(ctx, kInfoCommand, options, args, a.file); status != kExitOk) return status;
  COVUpdateDoc& doc = ctx.doc;
  const OVMemMap* map = BuildMemMap(ctx, false);
  if (map == nullptr) return kExitNoFile;
  const bool hasSecond = doc.GetHexFile2() != nullptr;
  // A second map is built only for a two-image file; failing to build either map ends with
  // kExitNoFile.
  const OVMemMap* map2 = hasSecond ? BuildMemMap(ctx, true) : nullptr;
  if (hasSecond && map2 == nullptr) return kExitNoFile;

  const std::string typeName = DeviceDisplayName(doc, doc.m_szFileDeviceType);
  const std::optional<LowSegmentExtent> extent = LowSegmentExtentOf(doc, *map);
  const std::vector<AuxEntry> aux = AuxEntries(doc);
  const std::vector<std::string> segments = SegmentNames(*map);

  if (a.json) {
    json auxiliary = json::array();
    for (const AuxEntry& entry : aux)
      auxiliary.push_back({{"index", entry.index}, {"version", entry.version}, {"label", entry.label}});
    const json report = {
        {"file", doc.GetFileName()},
        {"device_type", StoredOrNull(doc.m_szFileDeviceType, 4)},
        {"device_type_name", typeName},
        {"firmware_version", StoredOrNull(doc.m_szFileFirmware, 4)},
        {"hardware_versions", HardwareVersionsJson(doc.m_hwVersions)},
        {"auxiliary_versions", auxiliary},
        {"info_block", doc.m_bInfoBlock != 0},
        {"records", doc.GetRecordCount()},
        {"second_image_records", hasSecond ? json(ListLength(doc.GetHexFile2())) : json(nullptr)},
        {"segments", segments},
        {"second_image_segments", hasSecond ? json(SegmentNames(*map2)) : json(nullptr)},
        {"low_segment_extent",
         extent ? json{{"top_segment", extent->topSegment}, {"top_offset", extent->topOffset}, {"records", extent->records}}
                : json(nullptr)},
    };
    // A file may name codes in any bytes; they must not stop the report.
    ctx.out << report.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    return kExitOk;
  }

  char line[128];
  // Labels are padded to 20 columns only when a value follows, so a header line such as the
  // auxiliary versions' ends without trailing spaces.
  auto row = [&ctx](const char* label, const std::string& value) {
    std::string name = std::string(label) + ":";
    if (!value.empty()) name.resize(20, ' ');
    ctx.out << name << value << "\n";
  };
  row("File", doc.GetFileName());
  row("Device type", StoredText(doc.m_szFileDeviceType, 4) + " (" + typeName + ")");
  row("Firmware version", StoredText(doc.m_szFileFirmware, 4));
  row("Hardware versions", HardwareVersionsText(doc.m_hwVersions));
  row("Auxiliary versions", aux.empty() ? "<none>" : "");
  // Each auxiliary slot gets its own line: its index right-aligned in two columns, then the
  // version or <Unknown>, then the label without its ": ".
  for (const AuxEntry& entry : aux) {
    const std::string version = entry.version.is_null() ? "<Unknown>" : entry.version.get<std::string>();
    std::snprintf(line, sizeof line, "  %2d  ", entry.index);
    ctx.out << line << version << (entry.label.is_null() ? "" : "  " + BareLabel(entry.label)) << "\n";
  }
  row("Records", std::to_string(doc.GetRecordCount()));
  row("Second image", hasSecond ? Counted(ListLength(doc.GetHexFile2()), "record") : "none");
  row("Segments", Joined(segments, "<none>"));
  if (hasSecond) row("Second segments", Joined(SegmentNames(*map2), "<none>"));
  if (extent) {
    // This text follows the counted records; top segment 0x01 and offset 0x0020 give " of 16 bytes
    // (top segment 0x01, top offset 0x0020)".
    std::snprintf(line, sizeof line, " of 16 bytes (top segment 0x%02X, top offset 0x%04X)", extent->topSegment,
                  extent->topOffset);
    row("Low-segment extent", Counted(extent->records, "record") + line);
  } else {
    // A file without an extended segment address record has no extent to show.
    row("Low-segment extent", "none");
  }
  return kExitOk;
}

}  // namespace
