// `update`: its arguments, their parse into a request, and the run they ask for
// (one device: update_run.h, reported by update_report.h; several: bench_run.h).
#include <algorithm>
#include <optional>
#include <variant>

#include "cli/bench_run.h"
#include "cli/command.h"
#include "cli/device_log_file.h"
#include "cli/device_session.h"
#include "cli/exit_status.h"
#include "cli/update_report.h"
#include "cli/update_request.h"
#include "cli/serial_list.h"
#include "cli/update_run.h"
#include "update/dispatcher.h"

namespace {
int RunUpdateCommand(CliContext& ctx, const std::vector<std::string>& args);

constexpr long long kDefaultPatience = 3;

struct UpdateArgs {
  std::vector<std::string> ports;
  std::string file;
  std::optional<std::string> mode;
  bool yes = false;
  bool force = false;
  std::optional<std::string> serial;
  std::optional<std::string> serialFrom;
  bool serialOptional = false;
  std::optional<std::string> patience;
  std::optional<std::string> logDir;
  bool verbose = false;
  bool json = false;
  void Declare(CommandOptions& o) {
    o.RequiredValues("--port", "PORT", ports,
                     "the serial port of the device: COM1 to COM4 (mapped as in the desktop program) or a device "
                     "path; given once for each device, several devices are updated at once");
    o.Argument("FILE", file, "the firmware file (Intel HEX)");
    o.Value("--mode", "device|console|matrix|unformatted", mode,
            "which update button: device (the default), console (Update Orvane II), matrix (Update Pellmar) or "
            "unformatted (Send Unformatted)");
    o.Flag("--yes", yes, kYesHelp);
    o.Flag("--force", force,
           "without a terminal, answer Yes to the compatibility questions too (a device or hardware that cannot be "
           "told, firmware that is not newer); a file not for the device or its hardware is refused all the same");
    o.Value("--serial", "NUMBER", serial, kSerialHelp);
    o.Value("--serial-from", "LIST", serialFrom,
            "serial numbers for devices that have none: a text file, one per line; a number's line becomes a "
            "comment once the device confirms it");
    o.Flag("--serial-optional", serialOptional, kSerialOptionalHelp);
    o.Value("--patience", "N", patience,
            "without a terminal, how many times to keep waiting when the device stops answering before cancelling "
            "(default 3, about a minute of silence)");
    o.Value("--log", "DIR", logDir, "each device's message log in its own file in DIR");
    o.Flag("--verbose", verbose, "print the message log's lines on standard error as they come");
    o.Flag("--json", json, kDeviceJsonHelp);
  }
};
}  // namespace

extern const CliCommand kUpdateCommand;
const CliCommand kUpdateCommand = {"update", "Update the device's firmware from FILE", &DeclareArgs<UpdateArgs>,
                                   &RunUpdateCommand, true};

namespace {

// One device's request, several devices' request, or the exit status of a usage error (its message shown).
using ParsedUpdate = std::variant<UpdateRequest, BenchRequest, int>;

ParsedUpdate ParseUpdate(CliContext& ctx, const std::vector<std::string>& args) {
  CommandOptions options(kUpdateCommand.name);
  const UpdateArgs& a = options.Bind<UpdateArgs>();
  if (const int status = ParseArgs(ctx, kUpdateCommand, options, args); status != kExitOk) return status;
  const auto usageError = [&](const std::string& problem) { return UsageError(ctx, kUpdateCommand, problem); };
  UpdateRequest request;
  request.modeName = a.mode.value_or("device");
  const UpdateMode* mode = FindUpdateMode(request.modeName);
  if (mode == nullptr) return usageError("--mode takes device, console, matrix or unformatted");
  request.mode = mode->number;
  if (const std::string problem = SerialOptionProblem(a.serial); !problem.empty()) return usageError(problem);
  request.patience = kDefaultPatience;
  if (a.patience && !ParseCount(*a.patience, request.patience))
    return usageError("--patience takes a number of 0 or more");
  // Two sources of one number would leave it open which a device gets.
  if (a.serial && a.serialFrom) return usageError("--serial and --serial-from exclude each other");
  if (a.serialFrom && a.serialFrom->empty()) return usageError("--serial-from needs a file name");
  if (a.logDir && a.logDir->empty()) return usageError("--log needs a folder");
  for (size_t i = 1; i < a.ports.size(); ++i) {
    if (std::find(a.ports.begin(), a.ports.begin() + static_cast<std::ptrdiff_t>(i), a.ports[i]) !=
        a.ports.begin() + static_cast<std::ptrdiff_t>(i))
      return usageError("--port " + a.ports[i] + " is given twice");
  }
  if (a.ports.size() > 1) {
    // One number cannot go to several devices.
    if (a.serial) return usageError("--serial takes one device's number: with several --port give --serial-from LIST");
    return BenchRequest{a.ports, a.file, request.modeName, a.yes, a.force, a.json, a.verbose, a.serialOptional,
                        request.patience, a.serialFrom, a.logDir};
  }
  request.port = a.ports.front();
  request.file = a.file;
  request.yes = a.yes;
  request.force = a.force;
  request.json = a.json;
  request.verbose = a.verbose;
  request.serialOptional = a.serialOptional;
  request.serial = a.serial;
  request.serialFrom = a.serialFrom;
  request.logDir = a.logDir;
  return request;
}

int RunUpdateCommand(CliContext& ctx, const std::vector<std::string>& args) {
  const ParsedUpdate parsed = ParseUpdate(ctx, args);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  if (const BenchRequest* bench = std::get_if<BenchRequest>(&parsed)) {
    // A bad list line is told once, before any question, not by every device's run.
    if (bench->serialFrom) {
      if (const std::string problem = SerialList(*bench->serialFrom).Check(); !problem.empty())
        return UsageError(ctx, kUpdateCommand, "--serial-from " + problem);
    }
    return RunBench(ctx, *bench);
  }
  const UpdateRequest& request = std::get<UpdateRequest>(parsed);
  // The list and the log are checked before the file is loaded, so that a
  // bad list line or an unusable folder stops the run before anything is sent.
  UpdateSideFiles files;
  if (request.serialFrom) {
    files.serials.emplace(*request.serialFrom);
    if (const std::string problem = files.serials->Check(); !problem.empty())
      return UsageError(ctx, kUpdateCommand, "--serial-from " + problem);
  }
  if (request.logDir) {
    std::string problem;
    // The log file is there before anything else happens, so that it holds the whole run.
    files.log = DeviceLogFile::Open(*request.logDir, request.port, problem);
    if (!files.log) return UsageError(ctx, kUpdateCommand, "--log " + problem);
  }
  return ReportUpdate(ctx, request.json, RunOneUpdate(ctx, request, files));
}

}  // namespace
