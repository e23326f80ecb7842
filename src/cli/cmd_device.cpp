#include <cstring>
#include <nlohmann/json.hpp>

#include "app/update_doc.h"
#include "cli/command.h"
#include "cli/console_form.h"
#include "cli/device_dialog.h"
#include "cli/prompt.h"
#include "platform/app/headless_host.h"
#include "platform/serial/serial_port.h"
#include "res/resource_ids.h"
#include "serial/device_codes.h"
#include "serial/line_settings.h"
#include "ui/device_info_texts.h"
#include "ui/serial_number_dlg.h"
#include "update/dispatcher.h"

namespace {
int RunDevice(CliContext& ctx, const std::vector<std::string>& args);
}

extern const CliCommand kDeviceCommand;
const CliCommand kDeviceCommand = {
    "device", "--port PORT [--file FILE] [--yes] [--serial NUMBER] [--serial-optional] [--json]",
    "Check Device Information: read the device, program a serial number", &RunDevice};

namespace {

using nlohmann::json;

json StoredOrNull(const char* field, size_t size) {
  if (field[0] == '?') return nullptr;
  return std::string(field, ::strnlen(field, size));
}

const char* KindOf(uint8_t lead) {
  if (lead == devcode::kNoPacket) return "64k";
  if (lead == devcode::kShortPacket) return "short";
  return "full";
}

const char* OutcomeText(UpdateResult result) {
  switch (result) {
    case UpdateResult::DeviceChecked: return "device read";
    case UpdateResult::SerialProgrammed: return "serial number programmed";
    case UpdateResult::SerialFailed: return "serial number not programmed";
    case UpdateResult::ConnectionError: return "no device";
    case UpdateResult::Refused:
    case UpdateResult::NotSupported: return "refused";
    case UpdateResult::Cancelled:
    case UpdateResult::None: break;
    case UpdateResult::WorkerStarted: return "started";
  }
  return "cancelled";
}

// What the device reported; null when none answered.
json DeviceJson(const COVUpdateDoc& doc, const DeviceDialogRecord& dialog) {
  if (doc.m_nDeviceLead == 0) return nullptr;
  char lead[3];
  std::snprintf(lead, sizeof lead, "%02X", doc.m_nDeviceLead);
  json device = {{"kind", KindOf(doc.m_nDeviceLead)}, {"lead", lead}};
  const bool packet = doc.m_nDeviceLead != devcode::kNoPacket;
  device["serial_number"] = dialog.reportedSerialNumber ? json(*dialog.reportedSerialNumber) : json(nullptr);
  device["device_type"] = packet ? StoredOrNull(doc.m_szDevType, 4) : json(nullptr);
  device["device_type_name"] = packet ? json(TypeDisplayName(doc.m_szDevType)) : json(nullptr);
  device["hardware_version"] = packet ? StoredOrNull(doc.m_szDevHardware, 3) : json(nullptr);
  device["firmware_version"] = packet ? StoredOrNull(doc.m_szDevFirmware, 4) : json(nullptr);
  json aux = json::array();
  for (int i = 0; packet && i < doc.m_nDevAuxCount; ++i) aux.push_back(StoredOrNull(doc.m_szDevAux[i], 4));
  device["auxiliary_versions"] = aux;
  return device;
}

int RunDevice(CliContext& ctx, const std::vector<std::string>& args) {
  CliArgs parsed;
  std::string error;
  if (!ParseCliArgs(args, {"--yes", "--serial-optional", "--json"}, {"--port", "--file", "--serial"}, parsed, error))
    return UsageError(ctx, kDeviceCommand, error);
  if (!parsed.positional.empty()) return UsageError(ctx, kDeviceCommand, "unexpected argument " + parsed.positional[0]);
  if (parsed.values.count("--port") == 0 || parsed.values["--port"].empty())
    return UsageError(ctx, kDeviceCommand, "missing --port PORT");
  std::optional<std::string> serial;
  if (parsed.values.count("--serial") != 0) {
    serial = parsed.values["--serial"];
    const size_t length = serial->size();
    if (length < static_cast<size_t>(SerialNumberDlg::kMinSerialNumberChars) ||
        length > static_cast<size_t>(SerialNumberDlg::kSerialNumberChars))
      return UsageError(ctx, kDeviceCommand, "--serial takes 8 to 12 characters");
  }
  const bool asJson = parsed.flags.count("--json") != 0;
  const bool withFile = parsed.values.count("--file") != 0;
  if (parsed.flags.count("--yes") != 0) ctx.prompter.SetPolicy(AnswerPolicy::AssumeYes);

  COVUpdateDoc& doc = ctx.doc;
  if (withFile) {
    ctx.err.flush();
    if (!doc.OnOpenDocument(parsed.values["--file"])) return kExitNoFile;
  }
  if (parsed.flags.count("--serial-optional") != 0) doc.m_bSerialOptional = 1;

  const std::string port = parsed.values["--port"];
  if (const uint32_t code = doc.OpenPort(OVLineSettings{}, port); code != 0) {
    ctx.err << "talvexupdate-cli: cannot open the port " << port << ": " << platform::SystemErrorText(code) << "\n";
    return kExitNoDevice;
  }
  ctx.form.m_bPortActive = true;

  SerialNumberDlgPrompt prompt;
  doc.m_pDeviceInfoPrompt = &prompt;
  DeviceDialogRecord record;
  const DeviceDialogAnswers answers{serial, withFile};
  std::ostream& show = asJson ? ctx.err : ctx.out;
  if (ctx.host != nullptr) {
    ctx.host->SetDefaultModal([&](platform::Window& window) {
      if (window.Template().id == res::IDD_SERIAL_NUMBER)
        AnswerDeviceDialog(window, ctx.prompter, show, answers, record);
      else
        window.EndDialog(platform::kIdCancel);
    });
  }

  doc.RunUpdate(kModeDeviceInformation);
  const UpdateResult result = doc.m_nLastResult;
  const int status = ExitStatusFor(result, doc.m_bFileRefused != 0);
  const bool answered = doc.m_nDeviceLead != 0 && doc.m_pDCB;
  const nlohmann::json baud = answered ? nlohmann::json(doc.m_pDCB->baudRate) : nlohmann::json(nullptr);
  if (ctx.host != nullptr) ctx.host->SetDefaultModal(nullptr);
  doc.m_pDeviceInfoPrompt = nullptr;
  doc.ClosePort();

  if (asJson) {
    nlohmann::json report = {
        {"port", port},
        {"baud", baud},
        {"outcome", OutcomeText(result)},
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
                        {"hardware_versions", doc.m_hwVersions},
                        {"firmware_version", StoredOrNull(doc.m_szFileFirmware, 4)}};
      report["verdicts"] = record.shown ? nlohmann::json{{"device_type", VerdictText(record.verdicts[0])},
                                                         {"hardware", VerdictText(record.verdicts[1])},
                                                         {"firmware", VerdictText(record.verdicts[2])}}
                                        : nlohmann::json(nullptr);
    }
    // A device may name its codes in any bytes; they must not stop the report.
    ctx.out << report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return status;
  }
  if (doc.m_nDeviceLead == devcode::kNoPacket) ctx.out << "Device:           64k system (no information packet)\n";
  if (!baud.is_null()) ctx.out << "Baud rate:        " << baud.get<uint32_t>() << "\n";
  ctx.out << "Outcome:          " << OutcomeText(result) << "\n";
  return status;
}

}  // namespace
