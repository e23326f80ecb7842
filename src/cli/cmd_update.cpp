#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/transfer_counters.h"
#include "app/update_doc.h"
#include "cli/command.h"
#include "cli/console_form.h"
#include "cli/device_session.h"
#include "cli/exit_status.h"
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
    "--port PORT FILE [--mode device|console|matrix|unformatted] [--yes] [--force] [--serial NUMBER] "
    "[--serial-optional] [--patience N] [--verbose] [--json]",
    "Update the device's firmware from FILE", &RunUpdateCommand};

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

// Ctrl+C presses Cancel: the transfer ends through its own terminated path. A
// second one leaves at once.
std::atomic<bool>* g_cancelFlag = nullptr;
std::atomic<int> g_interrupts{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "touched by the signal handler");

void OnInterrupt(int) {
  if (g_interrupts.fetch_add(1) > 0) std::_Exit(128 + SIGINT);
  // Windows sets the handler back to the default before calling it.
  std::signal(SIGINT, OnInterrupt);
  if (g_cancelFlag != nullptr) g_cancelFlag->store(true);
}

class InterruptAsCancel {
 public:
  explicit InterruptAsCancel(std::atomic<bool>& cancel) {
    g_interrupts.store(0);
    g_cancelFlag = &cancel;
    m_previous = std::signal(SIGINT, OnInterrupt);
  }
  ~InterruptAsCancel() {
    std::signal(SIGINT, m_previous == SIG_ERR ? SIG_DFL : m_previous);
    g_cancelFlag = nullptr;
  }
  InterruptAsCancel(const InterruptAsCancel&) = delete;
  InterruptAsCancel& operator=(const InterruptAsCancel&) = delete;

  // A progress run begun after the interrupt clears the flag: set it again.
  static void Reassert(std::atomic<bool>& cancel) {
    if (g_interrupts.load() > 0) cancel.store(true);
  }

 private:
  void (*m_previous)(int) = SIG_DFL;
};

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
  const auto ended = [&] {
    InterruptAsCancel::Reassert(ctx.form.m_bCancel);
    return ctx.doc.m_pWorker.load() == nullptr;
  };
  if (ctx.host != nullptr) {
    ctx.host->RunUntil(ended);
    return;
  }
  while (!ended()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

int RunUpdateCommand(CliContext& ctx, const std::vector<std::string>& args) {
  CliArgs parsed;
  std::string error;
  if (!ParseCliArgs(args, {"--yes", "--force", "--serial-optional", "--json", "--verbose"},
                    {"--port", "--mode", "--serial", "--patience"}, parsed, error))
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

  COVUpdateDoc& doc = ctx.doc;
  if (!LoadDocument(ctx, parsed.positional[0])) return kExitNoFile;
  if (parsed.flags.count("--serial-optional") != 0) doc.m_bSerialOptional = 1;
  const std::string port = parsed.values["--port"];
  if (const int status = OpenDevicePort(ctx, port); status != kExitOk) return status;

  // The compatibility questions are the operator's to answer: asked on a
  // terminal, and without one answered No unless --force answers them Yes.
  const bool terminal = ctx.prompter.Policy() == AnswerPolicy::Terminal;
  const AnswerPolicy compatibility =
      terminal ? AnswerPolicy::Terminal
               : (parsed.flags.count("--force") != 0 ? AnswerPolicy::AssumeYes : AnswerPolicy::DeclineAll);
  if (parsed.flags.count("--yes") != 0) ctx.prompter.SetPolicy(AnswerPolicy::AssumeYes);

  // Without a terminal a silent device is waited for --patience prompts, then given up.
  long long notResponding = 0;
  if (ctx.host != nullptr) {
    ctx.host->SetDefaultAnswer([&](const platform::MessageBoxRequest& request) {
      if (terminal || request.text != serial::kNotRespondingPrompt) return ctx.prompter.Answer(request);
      const bool giveUp = ++notResponding > patience;
      ctx.err << request.text << (giveUp ? " [y/N] yes\n" : " [y/N] no\n") << std::flush;
      return giveUp ? platform::Answer::Yes : platform::Answer::No;
    });
  }
  if (parsed.flags.count("--verbose") != 0)
    doc.m_logView.SetLineListener([&](const std::string& line) { ctx.err << line << "\n" << std::flush; });

  std::ostream& show = asJson ? ctx.err : ctx.out;
  const auto started = std::chrono::steady_clock::now();
  UpdateResult result;
  DeviceDialogRecord record;
  json baud;
  {
    InterruptAsCancel interrupt(ctx.form.m_bCancel);
    DeviceDialogSession session(ctx, show, DeviceDialogAnswers{serial, true, compatibility});
    doc.RunUpdate(mode);
    result = doc.m_nLastResult;
    if (result == UpdateResult::WorkerStarted) AwaitWorker(ctx);
    record = session.Record();
    baud = AnsweredBaudJson(doc);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  doc.m_logView.SetLineListener(nullptr);
  if (ctx.host != nullptr)
    ctx.host->SetDefaultAnswer([&](const platform::MessageBoxRequest& request) { return ctx.prompter.Answer(request); });

  const bool transferred = result == UpdateResult::WorkerStarted;
  const char* outcome = transferred ? TransferOutcomeText(doc.m_transfer.outcome) : OperationOutcomeText(result);
  const int status = UpdateExitStatus(result, doc.m_bFileRefused != 0, doc.m_transfer.outcome);

  if (asJson) {
    json report = {{"port", port},
                   {"file", doc.GetFileName()},
                   {"mode", modeName},
                   {"outcome", outcome},
                   {"exit_status", status},
                   {"worker", transferred ? json(doc.m_strWorkerName) : json(nullptr)},
                   {"baud", baud},
                   {"device", DeviceJson(doc, record)},
                   {"transfer", transferred ? TransferJson(doc.m_transfer) : json(nullptr)},
                   {"seconds", seconds}};
    ctx.out << report.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    return status;
  }
  if (!baud.is_null()) ctx.out << "Baud rate:        " << baud.get<uint32_t>() << "\n";
  if (transferred) ctx.out << "Worker:           " << doc.m_strWorkerName << "\n";
  ctx.out << "Outcome:          " << outcome << "\n";
  return status;
}

}  // namespace
