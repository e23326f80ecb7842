#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/transfer_counters.h"
#include "app/update_doc.h"
#include "cli/bench_run.h"
#include "cli/command.h"
#include "cli/device_session.h"
#include "cli/exit_status.h"
#include "cli/interrupts.h"
#include "cli/log_tap.h"
#include "cli/prompt.h"
#include "platform/app/headless_host.h"
#include "serial/link_messages.h"
#include "update/dispatcher.h"

namespace {
int RunUpdateCommand(CliContext& ctx, const std::vector<std::string>& args);
}

extern const CliCommand kUpdateCommand;
const CliCommand kUpdateCommand = {
    "update",
    "--port PORT [--port PORT...] FILE [--mode device|console|matrix|unformatted] [--yes] [--force] "
    "[--serial NUMBER] [--serial-from LIST] [--log DIR] [--serial-optional] [--patience N] [--verbose] [--json]",
    "Update the device's firmware from FILE", &RunUpdateCommand, true};

namespace {

using nlohmann::json;

constexpr long long kDefaultPatience = 3;

struct ModeName {
  const char* name;
  int mode;
};
constexpr ModeName kModes[] = {{"device", kModeDevice},
                               {"console", kModeConsole},
                               {"matrix", kModeMatrix},
                               {"unformatted", kModeUnformatted}};

const char* TransferOutcomeText(OVTransferCounters::Outcome outcome) {
  switch (outcome) {
    case OVTransferCounters::Outcome::Completed: return "completed";
    case OVTransferCounters::Outcome::Terminated: return "terminated";
    case OVTransferCounters::Outcome::Running:
    case OVTransferCounters::Outcome::None: break;
  }
  return "terminated";
}

json TransferJson(const OVTransferCounters& counters) {
  json errors = json::object();
  for (const auto& [code, count] : counters.errors) {
    char name[3];
    std::snprintf(name, sizeof name, "%02X", code);
    errors[name] = count;
  }
  return {{"blocks_programmed", counters.blocksProgrammed},
          {"blocks_repeated", counters.blocksRepeated},
          {"frames_sent", counters.framesSent},
          {"frames_resent", counters.framesResent},
          {"errors", errors},
          {"verification_run", counters.verificationRun},
          {"verification_completed", counters.verificationCompleted},
          {"disconnected", counters.disconnected}};
}

// Waits on the UI thread, running the worker's calls, until the worker has ended.
void AwaitWorker(CliContext& ctx) {
  const auto ended = [&] { return ctx.doc.m_pWorker.load() == nullptr; };
  if (ctx.host != nullptr) {
    ctx.host->RunUntil(ended);
    return;
  }
  while (!ended()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// What `update` reports, as text or as one JSON object; what the operation
// did not reach stays null.
struct UpdateReport {
  std::string port;
  std::string file;
  std::string mode;
  std::string outcome;
  std::string reason;
  int status = kExitOk;
  json worker = nullptr;
  json baud = nullptr;
  json device = nullptr;
  json transfer = nullptr;
  json seconds = nullptr;
};

int Report(CliContext& ctx, bool asJson, const UpdateReport& r) {
  if (asJson) {
    const json report = {{"port", r.port},
                         {"file", r.file},
                         {"mode", r.mode},
                         {"outcome", r.outcome},
                         {"reason", ReasonJson(r.status, r.reason)},
                         {"exit_status", r.status},
                         {"worker", r.worker},
                         {"baud", r.baud},
                         {"device", r.device},
                         {"transfer", r.transfer},
                         {"seconds", r.seconds}};
    ctx.out << report.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    return r.status;
  }
  // A file or port that could not be opened has said so on the error stream.
  if (r.outcome == kOutcomeNoFile || r.outcome == kOutcomeNoPort) return r.status;
  if (!r.baud.is_null()) ctx.out << "Baud rate:        " << r.baud.get<uint32_t>() << "\n";
  if (!r.worker.is_null()) ctx.out << "Worker:           " << r.worker.get<std::string>() << "\n";
  ctx.out << "Outcome:          " << r.outcome << "\n";
  return r.status;
}

int RunUpdateCommand(CliContext& ctx, const std::vector<std::string>& args) {
  CliArgs parsed;
  std::string error;
  if (!ParseCliArgs(args, {"--yes", "--force", "--serial-optional", "--json", "--verbose"},
                    {"--port", "--mode", "--serial", "--patience", "--serial-from", "--log"}, parsed, error))
    return UsageError(ctx, kUpdateCommand, error);
  if (parsed.positional.size() != 1)
    return UsageError(ctx, kUpdateCommand, parsed.positional.empty() ? "missing FILE" : "one FILE only");
  if (parsed.values.count("--port") == 0 || parsed.values["--port"].empty())
    return UsageError(ctx, kUpdateCommand, "missing --port PORT");
  const std::string modeName = parsed.values.count("--mode") != 0 ? parsed.values["--mode"] : "device";
  int mode = -1;
  for (const ModeName& m : kModes)
    if (modeName == m.name) mode = m.mode;
  if (mode < 0) return UsageError(ctx, kUpdateCommand, "--mode takes device, console, matrix or unformatted");
  std::optional<std::string> serial;
  if (!SerialOption(parsed, serial, error)) return UsageError(ctx, kUpdateCommand, error);
  long long patience = kDefaultPatience;
  if (parsed.values.count("--patience") != 0 && !ParseCount(parsed.values["--patience"], patience))
    return UsageError(ctx, kUpdateCommand, "--patience takes a number of 0 or more");
  const bool asJson = parsed.flags.count("--json") != 0;
  if (const std::vector<std::string>& ports = parsed.everyValue["--port"]; ports.size() > 1) {
    // One number cannot go to several devices: --serial-from hands out one each.
    if (serial) return UsageError(ctx, kUpdateCommand, "--serial takes one device: with several ports use --serial-from");
    for (auto port = ports.begin(); port != ports.end(); ++port)
      if (std::find(ports.begin(), port, *port) != port) return UsageError(ctx, kUpdateCommand, "--port " + *port + " given twice");
    BenchRequest request;
    request.ports = ports;
    request.file = parsed.positional[0];
    request.mode = modeName;
    request.yes = parsed.flags.count("--yes") != 0;
    request.force = parsed.flags.count("--force") != 0;
    request.json = asJson;
    request.verbose = parsed.flags.count("--verbose") != 0;
    request.serialOptional = parsed.flags.count("--serial-optional") != 0;
    request.patience = patience;
    if (parsed.values.count("--serial-from") != 0) request.serialFrom = parsed.values["--serial-from"];
    if (parsed.values.count("--log") != 0) request.logDir = parsed.values["--log"];
    return RunBench(ctx, request);
  }

  UpdateReport report;
  report.port = parsed.values["--port"];
  report.mode = modeName;
  report.file = std::filesystem::path(parsed.positional[0]).filename().string();
  COVUpdateDoc& doc = ctx.doc;
  if (!LoadDocument(ctx, parsed.positional[0], &report.reason)) {
    report.outcome = kOutcomeNoFile;
    report.status = kExitNoFile;
    return Report(ctx, asJson, report);
  }
  report.file = doc.GetFileName();
  if (parsed.flags.count("--serial-optional") != 0) doc.m_bSerialOptional = 1;
  // From the open on, so that --verbose shows what the open logged.
  if (parsed.flags.count("--verbose") != 0) ctx.log.EchoTo(&ctx.err);
  if (const int status = OpenDevicePort(ctx, report.port, report.reason); status != kExitOk) {
    ctx.log.EchoTo(nullptr);
    report.outcome = kOutcomeNoPort;
    report.status = status;
    return Report(ctx, asJson, report);
  }

  // The compatibility questions are the operator's to answer: asked on a
  // terminal, and without one answered No unless --force answers them Yes.
  const bool terminal = ctx.prompter.Policy() == AnswerPolicy::Terminal;
  const AnswerPolicy compatibility =
      terminal ? AnswerPolicy::Terminal
               : (parsed.flags.count("--force") != 0 ? AnswerPolicy::AssumeYes : AnswerPolicy::DeclineAll);
  if (parsed.flags.count("--yes") != 0) ctx.prompter.SetPolicy(AnswerPolicy::AssumeYes);

  // Without a terminal a silent device is waited for --patience prompts, then
  // given up. An interrupt is the cancel the prompt asks about: its Yes.
  long long notResponding = 0;
  if (ctx.host != nullptr) {
    const bool agreedForRun = AgreedForRun();
    ctx.host->SetDefaultAnswer([&, agreedForRun](const platform::MessageBoxRequest& request) {
      // A device of a several-port run: answered once for all by the runner; an interrupt still declines.
      if (agreedForRun && !StopRequested() && IsDisclaimerOrWarning(request)) return AgreedAnswer(request);
      if (request.text != serial::kNotRespondingPrompt) return ctx.prompter.Answer(request);
      if (terminal && !StopRequested()) {
        const platform::Answer answer = ctx.prompter.Answer(request);
        return StopRequested() ? platform::Answer::Yes : answer;
      }
      const bool giveUp = StopRequested() || ++notResponding > patience;
      ctx.err << request.text << (giveUp ? " [y/N] yes\n" : " [y/N] no\n") << std::flush;
      return giveUp ? platform::Answer::Yes : platform::Answer::No;
    });
  }

  std::ostream& show = asJson ? ctx.err : ctx.out;
  const auto started = std::chrono::steady_clock::now();
  UpdateResult result;
  DeviceDialogRecord record;
  ctx.prompter.ForgetLastMessage();
  {
    DeviceDialogSession session(ctx, show, DeviceDialogAnswers{serial, true, compatibility});
    doc.RunUpdate(mode);
    result = doc.m_nLastResult;
    if (result == UpdateResult::WorkerStarted) AwaitWorker(ctx);
    record = session.Record();
    report.baud = AnsweredBaudJson(doc);
  }
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ctx.log.EchoTo(nullptr);
  if (ctx.host != nullptr)
    ctx.host->SetDefaultAnswer([&](const platform::MessageBoxRequest& request) { return ctx.prompter.Answer(request); });

  const bool transferred = result == UpdateResult::WorkerStarted;
  report.outcome = transferred ? TransferOutcomeText(doc.m_transfer.outcome) : OperationOutcomeText(result);
  report.status = UpdateExitStatus(result, doc.m_bFileRefused != 0, doc.m_transfer.outcome);
  report.reason = ctx.prompter.LastMessage();
  report.worker = transferred ? json(doc.m_strWorkerName) : json(nullptr);
  report.device = DeviceJson(doc, record);
  report.transfer = transferred ? TransferJson(doc.m_transfer) : json(nullptr);
  return Report(ctx, asJson, report);
}

}  // namespace
