/*
 * Lists the records of an Intel HEX file, one per line, starting at a chosen record and optionally
 * stopping after a count. RunRecords binds RecordsArgs to the command's options and checks --from
 * and --count while the file is loaded. It then walks the loaded document's record chain from the
 * starting node, formatting each node with RecordLine.
 */
#include <cstdio>

#include "app/update_doc.h"
#include "cli/command.h"
#include "firmware/hex_file.h"

namespace {
int RunRecords(CliContext& ctx, const std::vector<std::string>& args);

struct RecordsArgs {
  std::string file;
  std::optional<std::string> from;
  std::optional<std::string> count;
  void Declare(CommandOptions& o) {
    o.Argument("FILE", file, "the firmware file (Intel HEX)");
    o.Value("--from", "N", from, "start at record N, counted from 1 (default 1)");
    o.Value("--count", "M", count, "list at most M records (default: all to the end of the file)");
  }
};
}  // namespace

extern const CliCommand kRecordsCommand;
const CliCommand kRecordsCommand = {"records",
                                    "one line per record: number, type, length, offset, checksum, data bytes",
                                    &DeclareArgs<RecordsArgs>, &RunRecords};

namespace {

// The fields as the record view shows them, tab-separated.
std::string RecordLine(const OVHexFile& node) {
  const OVHexRec& rec = *node.GetRecord();
  const char* name = RecordTypeName(rec.m_nType);
  char type[32];
  if (name == nullptr) std::snprintf(type, sizeof type, "Type 0x%02X", rec.m_nType);
  char fields[64];
  // The fields are the index, the type name (or "Type 0x.." for a type RecordTypeName does not
  // name), the length, the offset and the checksum, each followed by a tab, so the data bytes come
  // after the last tab.
  std::snprintf(fields, sizeof fields, "%d\t%s\t0x%02X\t0x%04X\t0x%02X\t", node.m_nIndex, name != nullptr ? name : type,
                rec.m_nLength, rec.m_wOffset, rec.m_nChecksum);
  std::string line = fields;
  // m_strData is cut into two-character groups joined by single spaces, so "0A1B2C" prints as "0A
  // 1B 2C"; an odd trailing character forms a group of one.
  for (size_t i = 0; i < rec.m_strData.size(); i += 2) {
    if (i > 0) line += ' ';
    line += rec.m_strData.substr(i, 2);
  }
  return line;
}

int RunRecords(CliContext& ctx, const std::vector<std::string>& args) {
  CommandOptions options(kRecordsCommand.name);
  const RecordsArgs& a = options.Bind<RecordsArgs>();
  long long from = 1;
  long long count = -1;  // all
  const auto checkOptions = [&]() -> std::string {
    // The lambda both checks and stores: a successful ParseCount writes straight into from and
    // count, so they keep 1 and -1 only when the option is absent.
    if (a.from && (!ParseCount(*a.from, from) || from < 1)) return "--from needs a record number of 1 or more";
    if (a.count && !ParseCount(*a.count, count)) return "--count needs a number of records";
    return {};
  };
  if (const int status = LoadFileArgument(ctx, kRecordsCommand, options, args, a.file, checkOptions);
      status != kExitOk)
    return status;
  // A count of -1 means no --count was given; the record total is enough because the loop also
  // stops at the end of the chain, so 10 records with --from 8 print 8, 9 and 10. --count 0 prints
  // nothing.
  if (count < 0) count = ctx.doc.GetRecordCount();
  // from is at least 1 here, so only a start past the last record is refused, as a usage error
  // rather than an empty listing.
  if (from > ctx.doc.GetRecordCount())
    return UsageError(ctx, kRecordsCommand,
                      "record " + std::to_string(from) + " does not exist; the file has " +
                          std::to_string(ctx.doc.GetRecordCount()) + " records");
  const OVHexFile* node = ctx.doc.GetHexFile()->FindRecord(static_cast<int32_t>(from));
  for (long long i = 0; i < count && node != nullptr; ++i, node = node->GetNext()) ctx.out << RecordLine(*node) << "\n";
  return kExitOk;
}

}  // namespace
