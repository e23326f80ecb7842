/*
 * Reads a device's information through the document's device-information operation and reports it;
 * with --file the report adds the file's column and the dialog's verdicts. RunDevice loads the
 * file if one is named, opens the port, and runs the operation inside a DeviceDialogSession, which
 * answers the dialog from the options and records what it showed. With --json one JSON object goes
 * to out and the dialog's text goes to err. A failure before the operation still prints a report
 * with the same keys, set to null.
 */
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/update_doc.h"
#include "cli/command.h"
#include "cli/console_form.h"
#include "cli/device_dialog.h"
#include "cli/device_session.h"
#include "cli/exit_status.h"
#include "cli/prompt.h"
#include "platform/serial/serial_port.h"
#include "platform/window/console_host.h"
#include "res/resource_ids.h"
#include "serial/device_codes.h"
#include "serial/line_settings.h"
#include "ui/device_info_texts.h"
#include "ui/serial_number_dlg.h"
#include "update/dispatcher.h"

namespace {
int RunDevice(CliContext& ctx, const std::vector<std::string>& args);

struct DeviceArgs {
  std::string port;
  std::optional<std::string> file;
  bool yes = false;
  std::optional<std::string> serial;
  bool serialOptional = false;
  bool json = false;
  void Declare(CommandOptions& o) {
    o.RequiredValue("--port", "PORT", port, kPortHelp);
    o.Value("--file", "FILE", file, "also show the file's column and the verdicts: device type, hardware, firmware");
    o.Flag("--yes", yes, kYesHelp);
    o.Value("--serial", "NUMBER", serial, kSerialHelp);
    o.Flag("--serial-optional", serialOptional, kSerialOptionalHelp);
    o.Flag("--json", json, kDeviceJsonHelp);
  }
};
}  // namespace

extern const CliCommand kDeviceCommand;
const CliCommand kDeviceCommand = {"device", "Check Device Information: read the device, program a serial number",
                                   &DeclareArgs<DeviceArgs>, &RunDevice, true};

namespace {

using nlohmann::json;

int RunDevice(CliContext& ctx, const std::vector<std::string>& args) {
  CommandOptions options(kDeviceCommand.name);
  const DeviceArgs& a = options.Bind<DeviceArgs>();
  if (const int status = ParseArgs(ctx, kDeviceCommand, options, args); status != kExitOk) return status;
  if (const std::string problem = SerialOptionProblem(a.serial); !problem.empty())
    return UsageError(ctx, kDeviceCommand, problem);
  const std::optional<std::string>& serial = a.serial;
  const bool asJson = a.json;
  const bool withFile = a.file.has_value();
  // Set before any question can be asked.
  if (a.yes) ctx.prompter.SetPolicy(AnswerPolicy::AssumeYes);

  COVUpdateDoc& doc = ctx.doc;
  const std::string& port = a.port;
  std::string reason;
  // reason is captured by reference, because LoadDocument or OpenDevicePort fill it before this
  // runs. In plain output only the status is returned.
  const auto unopened = [&](const char* outcome, int status) {
    if (!asJson) return status;
    nlohmann::json report = {{"port", port}, {"baud", nullptr}, {"outcome", outcome}, {"reason", reason},
                             {"exit_status", status}, {"device", nullptr}, {"programmed_serial_number", nullptr}};
    if (withFile) {
      report["file"] = {{"name", std::filesystem::path(*a.file).filename().string()},
                        {"device_type", nullptr}, {"device_type_name", nullptr}, {"hardware_versions", nullptr},
                        {"firmware_version", nullptr}};
      report["verdicts"] = nullptr;
    }
    ctx.out << report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return status;
  };
  // The file is loaded before the port is opened, so a file that fails to load never opens the
  // port.
  if (withFile && !LoadDocument(ctx, *a.file, &reason)) return unopened(kOutcomeNoFile, kExitNoFile);
  if (a.serialOptional) doc.m_bSerialOptional = 1;
  if (const int status = OpenDevicePort(ctx, port, reason); status != kExitOk) return unopened(kOutcomeNoPort, status);

  // With --json the dialog's text goes to err, so that out carries only the JSON.
  std::ostream& show = asJson ? ctx.err : ctx.out;
  UpdateResult result;
  DeviceDialogRecord record;
  nlohmann::json baud;
  // Cleared so that the reported reason comes from this run's message alone.
  ctx.prompter.ForgetLastMessage();
  {
    // The session lasts only as long as the operation; its record and the answered baud rate are
    // read before it ends.
    DeviceDialogSession session(ctx, show, DeviceDialogAnswers{serial, withFile, std::nullopt});
    RunUpdate(doc, kModeDeviceInformation);
    result = doc.m_nLastResult;
    record = session.Record();
    baud = AnsweredBaudJson(doc);
  }
  const int status = ExitStatusFor(result, doc.m_bFileRefused != 0);

  if (asJson) {
    // The serial number is reported only when the operation ended as SerialProgrammed and a number
    // was entered.
    nlohmann::json report = {
        {"port", port},
        {"baud", baud},
        {"outcome", OperationOutcomeText(result)},
        {"reason", ReasonJson(status, ctx.prompter.LastMessage())},
        {"exit_status", status},
        {"device", DeviceJson(doc, record)},
        {"programmed_serial_number", result == UpdateResult::SerialProgrammed && record.enteredSerialNumber
                                         ? nlohmann::json(*record.enteredSerialNumber)
                                         : nlohmann::json(nullptr)},
    };
    if (withFile) {
      report["file"] = {{"name", doc.GetFileName()},
                        {"device_type", StoredOrNull(doc.m_szFileDeviceType, 4)},
                        {"device_type_name", record.shown ? nlohmann::json(record.fileType) : nlohmann::json(nullptr)},
                        {"hardware_versions", HardwareVersionsJson(doc.m_hwVersions)},
                        {"firmware_version", StoredOrNull(doc.m_szFileFirmware, 4)}};
      // Verdicts 0, 1 and 2 are device type, hardware and firmware; all are null when the dialog
      // was not shown.
      report["verdicts"] = record.shown ? nlohmann::json{{"device_type", VerdictText(record.verdicts[0])},
                                                         {"hardware", VerdictText(record.verdicts[1])},
                                                         {"firmware", VerdictText(record.verdicts[2])}}
                                        : nlohmann::json(nullptr);
    }
    // A device may name its codes in any bytes; they must not stop the report.
    ctx.out << report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return status;
  }
  // Plain output adds only these lines. The no-packet line appears only when the device sent no
  // information packet.
  if (doc.m_nDeviceLead == devcode::kNoPacket) ctx.out << "Device:           64k system (no information packet)\n";
  if (!baud.is_null()) ctx.out << "Baud rate:        " << baud.get<uint32_t>() << "\n";
  ctx.out << "Outcome:          " << OperationOutcomeText(result) << "\n";
  return status;
}

}  // namespace
