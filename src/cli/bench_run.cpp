#include "cli/bench_run.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/disclaimer.h"
#include "app/update_doc.h"
#include "cli/bench_board.h"
#include "cli/device_process.h"
#include "cli/device_session.h"
#include "cli/interrupts.h"
#include "cli/prompt.h"
#include "cli/update_report.h"
#include "platform/system/program_folder.h"
#include "platform/system/terminal.h"
#include "platform/system/utf8_path.h"
#include "update/device_operation.h"
#include "update/dispatcher.h"
#include "update/update_messages.h"

// One child process per device rather than one thread per device: the
// document, its port, its worker and the host's boxes are built for one
// device at a time, and a process keeps each device's session whole and
// apart. A device whose run fails, hangs on a dead line or crashes takes its
// own process down and nothing else: the other devices' transfers go on, and
// the runner reports that device from its exit status.

namespace {

using nlohmann::json;

constexpr int kPumpMilliseconds = 100;

// The one-port run's command for one port. The disclaimer and the warning
// were answered for the whole run (kAgreedForRunVariable); --yes accepts the
// device information, whose OK stays disabled until its checks pass. Without
// a terminal the child answers the compatibility questions No, or Yes with
// --force, as any one-port run without a terminal does. --json: the runner
// reads the child's report.
std::vector<std::string> ChildArgs(const BenchRequest& request, const std::string& port) {
  std::vector<std::string> args = {"update", "--port", port, request.file, "--mode", request.mode, "--yes", "--json",
                                   "--patience", std::to_string(request.patience)};
  if (request.force) args.push_back("--force");
  if (request.serialOptional) args.push_back("--serial-optional");
  if (request.verbose) args.push_back("--verbose");
  if (request.serialFrom) args.insert(args.end(), {"--serial-from", *request.serialFrom});
  if (request.logDir) args.insert(args.end(), {"--log", *request.logDir});
  return args;
}

// The report of a device whose run stopped before its own report: the
// one-port run's object with what is known.
json StandInReport(const BenchRequest& request, const std::string& port, const std::string& outcome,
                   const std::string& reason, int status) {
  UpdateReport report;
  report.port = port;
  report.file = std::filesystem::path(request.file).filename().string();
  report.mode = request.mode;
  report.outcome = outcome;
  report.reason = reason;
  report.status = status;
  return UpdateReportJson(report);
}

struct Device {
  DeviceLine line;
  std::unique_ptr<DeviceProcess> process;
  std::string lastMessage;  // the child's last line on standard error
  bool reported = false;
};

// The child's own report, or a stand-in when it left none (it crashed, or its
// options were refused).
json ReportOf(const BenchRequest& request, Device& device) {
  DeviceProcess& process = *device.process;
  if (!process.StartError().empty())
    return StandInReport(request, device.line.port, "not started", process.StartError(), kExitFailed);
  const json report = json::parse(process.Out(), nullptr, false);
  if (report.is_object() && report.contains("outcome")) return report;
  const int status = process.ExitStatus();
  if (const std::string how = process.AbnormalEnd(); !how.empty())
    return StandInReport(request, device.line.port, "crashed", how, status);
  return StandInReport(request, device.line.port, "failed", device.lastMessage, status);
}

DeviceLineWidths Widths(const std::vector<Device>& devices) {
  std::vector<DeviceLine> lines;
  for (const Device& device : devices) lines.push_back(device.line);
  return WidthsFor(lines);
}

// Every port's object or line when the run stopped before any device.
int ReportEveryPort(CliContext& ctx, const BenchRequest& request, const std::string& outcome,
                    const std::string& reason, int status) {
  std::vector<DeviceLine> lines(request.ports.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    lines[i].port = request.ports[i];
    lines[i].state = outcome;
    lines[i].reason = reason;
  }
  const DeviceLineWidths widths = WidthsFor(lines);
  for (const DeviceLine& line : lines) {
    const std::string& port = line.port;
    if (request.json) {
      ctx.out << StandInReport(request, port, outcome, reason, status).dump(-1, ' ', false, json::error_handler_t::replace)
              << "\n";
    } else {
      ctx.out << DeviceLineText(line, widths) << "\n";
    }
  }
  return status;
}

}  // namespace

bool AgreedForRun() {
  const char* value = std::getenv(kAgreedForRunVariable);
  return value != nullptr && std::string(value) == "1";
}

bool IsDisclaimerOrWarning(const platform::MessageBoxRequest& request) {
  return request.text == std::string(kUpdateDisclaimer) + kMsgLicenseQuestion || request.text == kMsgConfigurationWarning;
}

platform::Answer AgreedAnswer(const platform::MessageBoxRequest& request) {
  return request.buttons == platform::Buttons::YesNo ? platform::Answer::Yes : platform::Answer::Ok;
}

int RunBench(CliContext& ctx, const BenchRequest& request) {
  COVUpdateDoc& doc = ctx.doc;
  // As a one-port run does: the file loaded and tested before anything is asked.
  std::string reason;
  ctx.prompter.ForgetLastMessage();
  if (!LoadDocument(ctx, request.file, &reason)) return ReportEveryPort(ctx, request, kOutcomeNoFile, reason, kExitNoFile);
  if (const UpdateMode* mode = FindUpdateMode(request.mode); mode != nullptr && mode->sendsFile && RefusesBadFile(doc))
    return ReportEveryPort(ctx, request, "refused", ctx.prompter.LastMessage(), kExitRefused);

  // The disclaimer and the warning once for every device, with the texts and
  // answers of a one-port run.
  if (request.yes) ctx.prompter.SetPolicy(AnswerPolicy::AssumeYes);
  ctx.prompter.ForgetLastMessage();
  if (!BeginDeviceOperation(doc))
    return ReportEveryPort(ctx, request, "cancelled", ctx.prompter.LastMessage(), kExitDeclined);
  GiveControlsBack(doc);
  // Stopped right after the answers: no device is started only to be stopped.
  if (StopRequested()) return ReportEveryPort(ctx, request, "cancelled", kMsgUpdateCancelled, kExitDeclined);

  std::vector<Device> devices(request.ports.size());
  const std::string program = CliProgramPath();
  for (size_t i = 0; i < devices.size(); ++i) {
    devices[i].line.port = request.ports[i];
    devices[i].process = std::make_unique<DeviceProcess>(program, ChildArgs(request, request.ports[i]),
                                                         std::vector<std::string>{std::string(kAgreedForRunVariable) + "=1"});
  }
  std::vector<DeviceProcess*> processes;
  for (Device& device : devices) processes.push_back(device.process.get());

  // The lines redrawn in place only where the operator watches them.
  const bool terminal = &ctx.err == &std::cerr && platform::StandardErrorIsTerminal();
  BenchBoard board(ctx.err, terminal, platform::StandardErrorColumns());
  bool stopPassedOn = false;
  bool allCompleted = true;
  size_t reported = 0;
  while (reported < devices.size()) {
    DeviceProcess::Pump(processes, kPumpMilliseconds);
    // Each device ends through its own terminated path, and is waited for.
    if (StopRequested() && !stopPassedOn) {
      stopPassedOn = true;
      for (DeviceProcess* process : processes) process->Terminate();
    }
    bool changed = false;
    for (Device& device : devices) {
      for (const std::string& text : device.process->TakeProgressLines()) {
        if (const auto progress = ParseProgressStateLine(text)) ApplyProgress(device.line, *progress);
        changed = true;
      }
      for (const std::string& text : device.process->TakeErrorLines()) {
        ApplyErrorLine(device.line, text);
        if (!text.empty()) device.lastMessage = text;
        if (request.verbose) {
          board.Clear();
          ctx.err << device.line.port << ": " << text << "\n";
        }
        changed = true;
      }
      if (device.reported || !device.process->Ended()) continue;
      const json report = ReportOf(request, device);
      ApplyReport(device.line, report);
      allCompleted = allCompleted && report.value("exit_status", kExitFailed) == kExitOk;
      device.reported = true;
      ++reported;
      board.Clear();
      if (request.json)
        ctx.out << report.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
      else
        ctx.out << DeviceLineText(device.line, Widths(devices)) << "\n";
      ctx.out.flush();
      changed = true;
    }
    if (!changed || !board.Drawing()) continue;
    std::vector<std::string> running;
    const DeviceLineWidths widths = Widths(devices);
    for (const Device& device : devices)
      if (!device.reported) running.push_back(DeviceLineText(device.line, widths));
    board.Draw(running, false);
  }
  board.Clear();
  return allCompleted ? kExitOk : kExitNotAllCompleted;
}
