/*
 * Prints one segment of a firmware file's memory image, or a single page of it, either as the
 * memory view's grid of hexadecimal bytes or as the raw bytes. The file is loaded with the
 * hexadecimal options checked, and a memory map is built for the first or second image. WritePage
 * then writes each page under one header row.
 */
#include <cstdio>

#include "app/update_doc.h"
#include "cli/command.h"
#include "cli/report_values.h"
#include "firmware/mem_map.h"

namespace {
int RunDump(CliContext& ctx, const std::vector<std::string>& args);

struct DumpArgs {
  std::string file;
  bool second = false;
  std::optional<std::string> segment;
  std::optional<std::string> page;
  bool raw = false;
  void Declare(CommandOptions& o) {
    o.Argument("FILE", file, "the firmware file (Intel HEX)");
    o.Flag("--second", second, "the second image of a two-image file instead of the first");
    o.Value("--segment", "SS", segment, "the segment, in hexadecimal (default FF)");
    o.Value("--page", "PP", page, "only page PP of the segment, in hexadecimal (default: all 256 pages)");
    o.Flag("--raw", raw, "write the bytes themselves (65536 of the segment, 256 of a page) instead of the grid");
  }
};
}  // namespace

extern const CliCommand kDumpCommand;
const CliCommand kDumpCommand = {"dump",
                                 "the memory image of a segment (default FF) or one page of it, as the memory view shows it",
                                 &DeclareArgs<DumpArgs>, &RunDump};

namespace {

// Writes 16 rows of 16 bytes, each row led by its address; segment FF, page 12, row 3 gives
// 0xFF1230.
void WritePage(std::ostream& out, int segment, int page, const uint8_t* bytes) {
  char cell[16];
  for (int row = 0; row < 16; ++row) {
    std::snprintf(cell, sizeof cell, "0x%02X%02X%02X", segment, page, row * 16);
    out << cell;
    for (int i = 0; i < 16; ++i) {
      std::snprintf(cell, sizeof cell, "\t%02X", bytes[row * 16 + i]);
      out << cell;
    }
    out << "\n";
  }
}

int RunDump(CliContext& ctx, const std::vector<std::string>& args) {
  CommandOptions options(kDumpCommand.name);
  const DumpArgs& a = options.Bind<DumpArgs>();
  int segment = 0xFF;
  // page -1 means every page; segment stays FF unless --segment is given.
  int page = -1;
  // Returns empty text when both options parse, and otherwise the message naming the one that
  // failed.
  const auto checkOptions = [&]() -> std::string {
    if (a.segment && !ParseHexByte(*a.segment, segment)) return "--segment needs one or two hexadecimal digits";
    if (a.page && !ParseHexByte(*a.page, page)) return "--page needs one or two hexadecimal digits";
    return {};
  };
  if (const int status = LoadFileArgument(ctx, kDumpCommand, options, args, a.file, checkOptions); status != kExitOk)
    return status;

  const bool second = a.second;
  const std::string& name = ctx.doc.GetFileName();
  // A request for the second image of a one-image file fails before any map is built.
  if (second && ctx.doc.GetHexFile2() == nullptr) {
    ctx.err << "talvexupdate-cli: " << name << " has no second image\n";
    return kExitFailed;
  }
  OVMemMap* map = BuildMemMap(ctx, second);
  if (map == nullptr) return kExitNoFile;
  const auto seg = static_cast<uint8_t>(segment);
  // The memory view shows such a segment as erased after its warning; here
  // there is nothing to show, so the reason is said plainly instead.
  if (!map->HasSegment(seg)) {
    // The error names the segments the image does have, or says it has no data.
    const std::vector<std::string> used = SegmentNames(*map);
    std::string usedText;
    for (const std::string& s : used) usedText += " " + s;
    char segmentText[8];
    std::snprintf(segmentText, sizeof segmentText, "%02X", segment);
    ctx.err << "talvexupdate-cli: segment " << segmentText << " is not in " << (second ? "the second image of " : "")
            << name << " (" << (used.empty() ? "it has no data" : "its segments:" + usedText) << ")\n";
    return kExitFailed;
  }
  // Without --page, pages 0 to 255 are written; with it, only that page.
  const int firstPage = page < 0 ? 0 : page;
  const int lastPage = page < 0 ? 255 : page;
  // Raw output has no header: 256 bytes for a page, 65536 for a whole segment.
  if (a.raw) {
    for (int p = firstPage; p <= lastPage; ++p)
      ctx.out.write(reinterpret_cast<const char*>(map->GetPagePtr(seg, static_cast<uint8_t>(p))), 256);
    return kExitOk;
  }
  ctx.out << "Address:";
  for (int i = 0; i < 16; ++i) {
    char header[8];
    std::snprintf(header, sizeof header, "\t0x%02X", i);
    ctx.out << header;
  }
  ctx.out << "\n";
  for (int p = firstPage; p <= lastPage; ++p) WritePage(ctx.out, segment, p, map->GetPagePtr(seg, static_cast<uint8_t>(p)));
  return kExitOk;
}

}  // namespace
