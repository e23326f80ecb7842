/*
 * Runs a full update against a device simulator, then checks that the simulator's memory holds
 * exactly the bytes the tool sent. RunDemo finds the firmware file (or the bundled sample) and the
 * simulator program, and loads the document. From the file's header it builds an identity that the
 * file fits, starts the simulator with it, and runs the update command on the simulator's port
 * with every question answered Yes. After the simulator stops, CompareImages checks its report of
 * programmed blocks against the document's memory maps. With --print-simulator-args only the
 * simulator's options are printed and nothing is started.
 */
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "app/update_doc.h"
#include "cli/command.h"
#include "cli/exit_status.h"
#include "cli/prompt.h"
#include "cli/simulator_process.h"
#include "firmware/mem_map.h"
#include "update/upload_frames.h"

namespace {
int RunDemo(CliContext& ctx, const std::vector<std::string>& args);

// Filled by the option parser; --line-baud is kept as text and checked in RunDemo, while --mode is
// passed on to the update as given.
struct DemoArgs {
  std::optional<std::string> file;
  std::optional<std::string> mode;
  std::optional<std::string> lineBaud;
  bool printSimulatorArgs = false;
  void Declare(CommandOptions& o) {
    o.OptionalArgument("FILE", file, "the firmware file (Intel HEX); the bundled device sample by default");
    o.Value("--mode", "device|console", mode, "which update button, as for update (default device)");
    o.Value("--line-baud", "RATE", lineBaud,
            "pace the simulated line at RATE bits per second, as a real line would be, instead of at full speed");
    o.Flag("--print-simulator-args", printSimulatorArgs,
           "print the simulator's options for FILE, one per line, instead of running the update "
           "(scripts/run starts the simulator with them for the desktop program)");
  }
};
}  // namespace

// Defined with the update command; RunDemo calls its run with an argument list it builds, so the
// demonstration goes through the same update path.
extern const CliCommand kUpdateCommand;
extern const CliCommand kDemoCommand;
const CliCommand kDemoCommand = {
    "demo", "Update a simulated device from FILE (the bundled device sample by default) and compare its image",
    &DeclareArgs<DemoArgs>, &RunDemo, true};

namespace {

constexpr const char* kDemoSerialNumber = "DEMO0001";

// Reads a fixed-size field that need not end in a NUL: strnlen stops at size, so "1.2" followed by
// a NUL gives "1.2", and four characters without one give all four.
std::string Field(const char* text, size_t size) { return std::string(text, ::strnlen(text, size)); }

// A version the file's sorts after, so that the device takes the file as newer.
std::string OlderVersion(std::string version) {
  // A leading '?' marks an unknown version. For example "2.10" becomes "1.10", and an empty or
  // unknown version becomes "0".
  if (version.empty() || version[0] == '?') return "0";
  version[0] = version[0] > '0' ? static_cast<char>(version[0] - 1) : '0';
  return version;
}

// The simulator plays a device the file is meant for: its type, its first
// hardware version, an older firmware and the file's auxiliary versions.
std::vector<std::string> IdentityFor(const COVUpdateDoc& doc) {
  // The serial number is fixed. The type is passed only when it does not start with '?', and the
  // hardware only when the file lists a version.
  std::vector<std::string> args = {"--serial", kDemoSerialNumber};
  if (doc.m_szFileDeviceType[0] != '?') args.insert(args.end(), {"--type", Field(doc.m_szFileDeviceType, 4)});
  if (!doc.m_hwVersions.empty()) args.insert(args.end(), {"--hardware", doc.m_hwVersions.front()});
  args.insert(args.end(), {"--firmware", OlderVersion(Field(doc.m_szFileFirmware, 4))});
  std::string aux;
  // Takes at most 20 auxiliary versions, and no more than there are labels. The list ends at the
  // first empty or unknown one, so later ones are not sent; two versions are joined as
  // "0102,0200".
  for (size_t i = 0; i < doc.m_auxLabels.size() && i < 20; ++i) {
    if (doc.m_szFileAux[i][0] == 0 || doc.m_szFileAux[i][0] == '?') break;
    aux += (aux.empty() ? "" : ",") + Field(doc.m_szFileAux[i], 4);
  }
  if (!aux.empty()) args.insert(args.end(), {"--aux", aux});
  return args;
}

bool IsTwoPhaseWorker(const std::string& worker) {
  return worker == "SendConsoleAndDeviceFirmware" || worker == "SendLowSegmentsAndDeviceFirmware";
}

// Compares every block the simulator programmed last with the bytes the tool
// sent for it; the first difference is reported. True when all match.
bool CompareImages(CliContext& ctx, const SimulatorProcess& sim, const nlohmann::json& report) {
  const COVUpdateDoc& doc = ctx.doc;
  // Of every block, the last time it was programmed: from which image it came.
  std::map<std::pair<int, int>, const OVMemMap*> programmed;
  // Only blocks with result F4 count. A later entry for the same segment and block overwrites an
  // earlier one, so the last programming decides which image to compare. In the two-pass workers,
  // pass 2 or later means the second image, and an entry without a pass counts as pass 1.
  for (const nlohmann::json& block : report.value("blocks", nlohmann::json::array())) {
    if (block.value("result", "") != "F4") continue;
    const bool secondImage = IsTwoPhaseWorker(doc.m_strWorkerName) && block.value("pass", 1) >= 2;
    programmed[{block.value("segment", 0), block.value("block", 0)}] =
        secondImage ? doc.GetMemMap2() : doc.GetMemMap();
  }
  if (programmed.empty()) {
    ctx.out << "The simulated device programmed no block.\n";
    return false;
  }
  // Each segment is fetched from the simulator once; an empty value means the simulator had none.
  std::map<int, std::optional<std::vector<uint8_t>>> segments;
  for (const auto& [where, map] : programmed) {
    const auto [segment, block] = where;
    if (segments.count(segment) == 0) segments[segment] = sim.Segment(segment);
    const std::optional<std::vector<uint8_t>>& device = segments[segment];
    const OVSegment* sent = map != nullptr ? map->m_pSegments[static_cast<size_t>(segment & 0xFF)].get() : nullptr;
    // Block b needs (b + 1) * kBlockBytes bytes of the device's segment. A shorter segment, a null
    // map or a segment the map lacks ends the check as a failure.
    if (!device || device->size() < static_cast<size_t>((block + 1) * upload::kBlockBytes) || sent == nullptr) {
      ctx.out << "Block " << block + 1 << " of segment " << std::hex << std::uppercase << segment << std::dec
              << " cannot be compared: the tool or the device has no image of it.\n";
      return false;
    }
    // Offsets run across the whole segment, so the reported offset is segment-relative; blocks are
    // reported counting from 1.
    for (int i = block * upload::kBlockBytes; i < (block + 1) * upload::kBlockBytes; ++i) {
      if ((*device)[static_cast<size_t>(i)] == sent->m_data[i]) continue;
      char line[160];
      std::snprintf(line, sizeof line,
                    "Block %d of segment %02X differs: at offset %04X the device holds %02X, the tool sent %02X.\n",
                    block + 1, segment, i, (*device)[static_cast<size_t>(i)], sent->m_data[i]);
      ctx.out << line;
      return false;
    }
  }
  ctx.out << "The simulated device's image matches the image sent, byte for byte (" << programmed.size()
          << (programmed.size() == 1 ? " block).\n" : " blocks).\n");
  return true;
}

int RunDemo(CliContext& ctx, const std::vector<std::string>& args) {
  CommandOptions options(kDemoCommand.name);
  const DemoArgs& a = options.Bind<DemoArgs>();
  if (const int status = ParseArgs(ctx, kDemoCommand, options, args); status != kExitOk) return status;
  // baud stays 0 without --line-baud, so no rate is passed to the simulator; an explicit rate of 0
  // is refused.
  long long baud = 0;
  if (a.lineBaud && (!ParseCount(*a.lineBaud, baud) || baud == 0))
    return UsageError(ctx, kDemoCommand, "--line-baud takes a rate above 0");
  const std::string file = a.file ? *a.file : FindSampleFile("device.hex");
  if (file.empty()) {
    ctx.err << "talvexupdate-cli: the bundled sample device.hex was not found; name a FILE\n";
    return kExitNoFile;
  }
  const bool printOnly = a.printSimulatorArgs;
  // Printing the options needs no simulator program, so it works where none is found.
  const std::string simulator = printOnly ? std::string() : FindSimulatorProgram();
  if (simulator.empty() && !printOnly) {
    ctx.err << "talvexupdate-cli: " << SimulatorMissingText() << "\n";
    return kExitNoDevice;
  }
  if (!LoadDocument(ctx, file)) return kExitNoFile;

  std::vector<std::string> simArgs = IdentityFor(ctx.doc);
  // The restart's chatter ends the reads after each restart frame early.
  simArgs.insert(simArgs.end(), {"--restart-chatter", "2"});
  if (baud > 0) simArgs.insert(simArgs.end(), {"--line-baud", std::to_string(baud)});
  // The desktop demonstration (scripts/run) starts the simulator itself, as this device.
  if (printOnly) {
    for (const std::string& arg : simArgs) ctx.out << arg << "\n";
    return kExitOk;
  }
  SimulatorProcess sim(simulator, simArgs);
  if (sim.PtyPath().empty()) {
    ctx.err << "talvexupdate-cli: the device simulator did not start\n";
    return kExitNoDevice;
  }
  // The program is named, since it may come from the environment, the installation or the build tree.
  ctx.out << "Simulated device on " << sim.PtyPath() << ": " << simulator;
  for (const std::string& arg : simArgs) ctx.out << " " << arg;
  ctx.out << "\n" << std::flush;

  // Every question is answered as an operator who goes ahead would.
  ctx.prompter.SetPolicy(AnswerPolicy::AssumeYes);
  // The update runs in this process on the same context, against the simulator's port, with --yes
  // and --force.
  std::vector<std::string> update = {"--port", sim.PtyPath(), file, "--yes", "--force"};
  if (a.mode) update.insert(update.end(), {"--mode", *a.mode});
  const int status = kUpdateCommand.run(ctx, update);
  // The simulator is stopped before its report and segments are read. A failed update returns its
  // own status with no comparison.
  sim.Stop();
  if (status != kExitOk) return status;
  return CompareImages(ctx, sim, sim.Report()) ? kExitOk : kExitFailed;
}

}  // namespace
